#include "store/TextRules.h"

namespace store {

QString fixedWidth(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text.leftJustified(width, QLatin1Char(' '));
}

QString labelColumn(const QString& label) { return fixedWidth(label, 12); }

int doubleSpacePosition(const QString& text, int n)
{
    for (int i = 1; i <= n; ++i) {
        if (i > text.size() || text.mid(i - 1, 2) == QLatin1String("  "))
            return i;
    }
    return 0;
}

QString CutAtDoubleSpace(const QString& text, int n)
{
    const int i = doubleSpacePosition(text, n);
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
    return text.mid(start, i - start).toDouble();
}

} // namespace store
