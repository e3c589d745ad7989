#include "Export.h"

#include "keying/Layout.h"
#include "store/CsvText.h"
#include "store/Scramble.h"

#include <QStringList>

namespace cli {

namespace {

// The characters of text from position `from` (counted in characters), at
// most `count` of them. A character beyond 16 bits (a surrogate pair) counts
// as one and is never cut in two: half a pair is no text at all, and would
// reach the output as a replacement character.
QString characters(const QString& text, qsizetype from, qsizetype count)
{
    qsizetype start = 0;
    for (qsizetype skipped = 0; skipped < from && start < text.size(); ++skipped)
        start +=
            text.at(start).isHighSurrogate() && start + 1 < text.size() && text.at(start + 1).isLowSurrogate()
                ? 2
                : 1;
    qsizetype end = start;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return text.mid(start, end - start);
}

} // namespace

ExportRow exportRow(const QString& storedCuts, int page, int position, bool master, const QString& label,
                    const QString& department, const QString& description, int pins)
{
    const QString cutText = UnscrambleText(storedCuts);
    ExportRow row;
    row.page = page;
    row.position = position;
    row.level = keying::levelName(position, pins);
    row.master = master;
    row.cuts = characters(cutText, 0, pins);
    row.mark = characters(cutText, pins, 1).trimmed();
    row.keyId = label.trimmed();
    row.department = department.trimmed();
    row.description = description.trimmed();
    return row;
}

QString csvHeader()
{
    return QStringLiteral("page,position,level,master,cuts,mark,key_id,department,description\r\n");
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const ExportRow& row)
{
    return QStringList{
               QString::number(row.page), QString::number(row.position),
               csvField(row.level),       row.master ? QStringLiteral("true") : QStringLiteral("false"),
               csvField(row.cuts),        csvField(row.mark),
               // Typed texts could start a formula in a spreadsheet; cut digits cannot.
               csvField(store::spreadsheetSafe(row.keyId)), csvField(store::spreadsheetSafe(row.department)),
               csvField(store::spreadsheetSafe(row.description))}
               .join(QLatin1Char(',')) +
           QStringLiteral("\r\n");
}

QJsonObject jsonRow(const ExportRow& row)
{
    return QJsonObject{{"page", row.page},
                       {"position", row.position},
                       {"level", row.level},
                       {"master", row.master},
                       {"cuts", row.cuts},
                       {"mark", row.mark},
                       {"key_id", row.keyId},
                       {"department", row.department},
                       {"description", row.description}};
}

} // namespace cli
