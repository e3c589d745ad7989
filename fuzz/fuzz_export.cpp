// cylindra-cli's export of stored rows whose texts may hold anything: every
// CSV line reads back, field by field, as the row it was made from, and so
// does every JSON object.
//
// Input: three bytes (pin count, position, page and master flag), then the
// stored cut text, label, department and description separated by 0x1F
// (UTF-8).

#include "FuzzCheck.h"

#include "Export.h"
#include "store/CsvText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Reads CSV records as RFC 4180 writes them; none when the text is not
// well-formed CSV ending in CR LF.
std::optional<QList<QStringList>> readCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt;
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r')) {
                if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\n'))
                    return std::nullopt;
                field += text[i++];
            }
        }
        if (i < n && text[i] == QLatin1Char(',')) {
            record << field;
            field.clear();
            ++i;
        } else if (i + 1 < n && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records << record;
            record.clear();
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (!record.isEmpty() || !field.isEmpty())
        return std::nullopt;
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int pins = 5 + data[0] % 3;
    const int position = data[1] % 109;
    const int page = 1 + (data[2] >> 1);
    const bool master = data[2] & 1;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3)).split('\x1f');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };

    const cli::ExportRow row =
        cli::exportRow(part(0), page, position, master, part(1), part(2), part(3), pins);
    FUZZ_CHECK(row.cuts.toUcs4().size() <= pins && row.mark.toUcs4().size() <= 1, row.cuts);
    const QStringList expected{QString::number(page),
                               QString::number(position),
                               row.level,
                               master ? QStringLiteral("true") : QStringLiteral("false"),
                               row.cuts,
                               row.mark,
                               row.keyId,
                               row.department,
                               row.description};

    // The header and the line read back as exactly two records, the second
    // the row's fields, its typed texts guarded for spreadsheets.
    QStringList csvExpected = expected;
    for (int i = 6; i < 9; ++i)
        csvExpected[i] = store::spreadsheetSafe(expected[i]);
    const QString csv = cli::csvHeader() + cli::csvLine(row);
    const std::optional<QList<QStringList>> records = readCsv(csv);
    FUZZ_CHECK(records && records->size() == 2, csv);
    FUZZ_CHECK(records->at(0).size() == 9, csv);
    FUZZ_CHECK(records->at(1) == csvExpected, csv);
    // What goes out is UTF-8 that reads back as the same text.
    FUZZ_CHECK(QString::fromUtf8(csv.toUtf8()) == csv, csv);

    const QByteArray json = QJsonDocument(QJsonArray{cli::jsonRow(row)}).toJson(QJsonDocument::Indented);
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(json, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && back.isArray() && back.array().size() == 1,
               QString::fromUtf8(json));
    const QJsonObject object = back.array().first().toObject();
    FUZZ_CHECK(object.value("page").toInt() == page && object.value("position").toInt() == position &&
                   object.value("master").toBool() == master,
               QString::fromUtf8(json));
    const char* texts[] = {"level", "cuts", "mark", "key_id", "department", "description"};
    for (int i = 0; i < 6; ++i)
        FUZZ_CHECK(object.value(QLatin1String(texts[i])).toString() == expected[i == 0 ? 2 : 3 + i],
                   QString::fromUtf8(json));
    return 0;
}
