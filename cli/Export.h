#pragma once

#include <QJsonObject>
#include <QString>

// The rows that `cylindra-cli export` writes, in CSV or JSON.
namespace cli {

struct ExportRow {
    int page = 0;
    int position = 0;
    QString level;
    bool master = false;
    QString cuts;
    QString mark;
    QString keyId;
    QString department;
    QString description;
};

// A Patterns row as stored (cut text scrambled, texts blank-filled) turned
// into what the export shows: the first `pins` cut digits, the safety mark,
// the master level of the position, and the texts without their blanks.
ExportRow exportRow(const QString& storedCuts, int page, int position, bool master, const QString& label,
                    const QString& department, const QString& description, int pins);

// The CSV header line and one line per row, each ended by CR LF.
QString csvHeader();
QString csvLine(const ExportRow& row);
// One field: quoted when it holds a comma, a quote or a line break, with
// quotes doubled.
QString csvField(const QString& text);

QJsonObject jsonRow(const ExportRow& row);

} // namespace cli
