/*
 * Text rules shared by the store, in which a surrogate pair counts as one character and widths,
 * cuts and padding are measured in those characters. Other helpers mask control characters, cut at
 * double blanks, format numbers and read a leading number.
 */
#include "store/TextRules.h"

namespace store {

namespace {

bool pairAt(const QString& text, qsizetype i)
{
    // An unpaired surrogate, including a high one at the end of the text, counts as one character.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

// The UTF-16 length of the first `count` characters of text (all of it when shorter).
qsizetype unitsOf(const QString& text, qsizetype count)
{
    qsizetype i = 0;
    // For "a", then a pair, then "b", with count 2, the loop takes 1 unit and then 2, and returns
    // 3.
    for (qsizetype taken = 0; taken < count && i < text.size(); ++taken)
        i += pairAt(text, i) ? 2 : 1;
    return i;
}

} // namespace

qsizetype characterCount(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i += pairAt(text, i) ? 2 : 1)
        ++n;
    return n;
}

QString leftCharacters(const QString& text, qsizetype count)
{
    return text.left(unitsOf(text, count));
}

QString fixedWidth(const QString& text, int width)
{
    const qsizetype n = characterCount(text);
    if (n >= width)
        return text.left(unitsOf(text, width));
    return text + QString(width - n, QLatin1Char(' '));
}

QString controlsShown(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        // Each UTF-16 unit is tested on its own: codes below 0x20 and 0x7f catch C0 and DEL, and
        // the Other_Control category also catches C1.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return shown;
}

QString shownText(const QString& text, qsizetype limit)
{
    // The text is cut before it is masked, and "..." is added only when something was cut off.
    const qsizetype units = unitsOf(text, limit);
    QString shown = controlsShown(text.left(units));
    if (units < text.size())
        shown += QStringLiteral("...");
    return shown;
}

QString labelColumn(const QString& label) { return fixedWidth(label, 12); }

int doubleSpacePosition(const QString& text, int n)
{
    for (int i = 1; i <= n; ++i) {
        // Positions are 1-based. For "AB  C" with n 10, position 3 starts a double blank; for "AB"
        // with n 5, position 3 lies past the end.
        if (i > text.size() || text.mid(i - 1, 2) == QLatin1String("  "))
            return i;
    }
    return 0;
}

QString CutAtDoubleSpace(const QString& text, int n)
{
    const int i = doubleSpacePosition(text, n);
    // "AB  C" gives position 3 and so returns "AB ", keeping one blank.
    return text.left(i ? i : n + 1);
}

bool SameDepartment(const QString& a, const QString& b)
{
    return fixedWidth(a.toUpper(), 34) == fixedWidth(b.toUpper(), 34);
}

QString holderText(const QString& lastname, const QString& firstname, const QString& department)
{
    return lastname + QLatin1Char(' ') + firstname + QStringLiteral(" - ") + department;
}

QString numberText(qint64 n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype len = text.size();
    while (i < len && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < len && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    // Only ASCII digits count, so "1e5" reads as 1, and a sign or point with no digits gives 0.
    while (i < len && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < len && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < len && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // The span is converted from the sign onward: "  -6.4x" gives "-6.4", which is -6.4.
    return text.mid(start, i - start).toDouble();
}

QString programTitle(const QString& companyName)
{
    return QStringLiteral("Cylindra for ") + companyName;
}

} // namespace store
