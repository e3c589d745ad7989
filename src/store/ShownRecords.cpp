/*
 * Compares a record as a window showed it with the row the store holds now, field by field, after
 * cutting each text to the width the store keeps and dropping trailing blanks. refuseIfChanged
 * throws RecordChanged when the row changed, vanished or appeared, and its message lists the
 * values stored now. lockingRead gives the ending for the read of that row inside the writing
 * transaction.
 */
#include "store/ShownRecords.h"

#include "store/ServerStore.h"

namespace store {
namespace {

// A width of 0 or less keeps the whole text; with width 4, "AB12 x" becomes "AB12", and "A1  "
// becomes "A1".
QString comparedForm(const QString& text, int width)
{
    QString cut = width > 0 ? text.left(width) : text;
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

QString valuesText(const QList<RecordField>& fields, const QStringList& texts, const QStringList* shown)
{
    QStringList named;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString now = comparedForm(texts.value(i), fields[i].width);
        // With the shown texts given, fields that compare equal are left out, so the message names
        // only what changed; with none given, every field is named.
        if (shown && now == comparedForm(shown->value(i), fields[i].width))
            continue;
        named << fields[i].name + QStringLiteral(" \u201c") + now + QStringLiteral("\u201d");
    }
    return named.join(QStringLiteral(", "));
}

} // namespace

bool sameStoredText(const QString& a, const QString& b, int width)
{
    return comparedForm(a, width) == comparedForm(b, width);
}

// A missing entry reads as an empty text through value(i), so a shorter list equals one whose
// extra fields are blank.
bool sameRecord(const QList<RecordField>& fields, const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!sameStoredText(a.value(i), b.value(i), fields[i].width))
            return false;
    return true;
}

void refuseIfChanged(const QString& record, const QList<RecordField>& fields, const RecordTexts& shown,
                     const RecordTexts& current)
{
    // When both are none, nothing was shown and nothing is stored, and the write goes ahead.
    if (shown && current) {
        if (sameRecord(fields, *shown, *current))
            return;
        throw RecordChanged(QStringLiteral("%1 was changed at another workstation since it was shown. It now holds %2.")
                                .arg(record, valuesText(fields, *current, &*shown)));
    }
    if (shown)
        throw RecordChanged(
            QStringLiteral("%1 was changed or deleted at another workstation since it was shown; it is no longer stored.")
                .arg(record));
    if (current)
        throw RecordChanged(QStringLiteral("%1 was added at another workstation since the list was shown. It holds %2.")
                                .arg(record, valuesText(fields, *current, nullptr)));
}

QString lockingRead() { return isServer(Store::db()) ? QStringLiteral(" FOR UPDATE") : QString(); }

} // namespace store
