#pragma once

#include "reports/Reports.h"
#include "store/Ledger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The key ledger's answers as printed reports and as CSV text: the history
// of a unit, a person, a Key ID or a department; the units a person holds
// now (the leaver's list, signed on paper); the units overdue on a day; the
// lost units. Like the five reports they take the rows they print and read
// neither the store nor the clock.
namespace reports {

// An event's time as people read it: the stored UTC time in local time,
// "2026-03-05 15:07". A text that is no time stays as it is.
QString eventTimeText(const QString& utcTime);
// An event kind as the reports name it: "Issued", "Lost", ...
QString eventKindText(store::EventKind kind);

// The titles of the answers.
QString unitHistoryTitle(const QString& keyId, const QString& unitId);
QString personHistoryTitle(const QString& name);
QString keyHistoryTitle(const QString& keyId);
QString departmentHistoryTitle(const QString& department);
QString heldUnitsTitle(const QString& name);
QString overdueTitle(const QDate& day);
QString lostUnitsTitle();

// Events in the order given, two lines each: when, what, which unit, whose;
// then who recorded it, the due date and the note.
struct HistoryInput {
    ReportHeading heading;
    QString title;
    QList<store::KeyEvent> events;
    // Printed as the report's last line when not empty.
    QString anchorLine;
};
void printHistory(ReportPrinter& printer, const HistoryInput& input);

// Units on record, one line each. The leaver's list ends with lines for the
// holder's and the key office's signatures and the date, also when the
// person holds nothing.
struct UnitListInput {
    ReportHeading heading;
    QString title;
    QList<store::UnitOnRecord> units;
    bool forSigning = false;
    QString holder; // whose list is signed
    QString anchorLine;
};
void printUnitList(ReportPrinter& printer, const UnitListInput& input);

// An answer as a table: what the window shows and the CSV file holds.
struct LedgerTable {
    QStringList columns;
    QList<QStringList> rows;
};
LedgerTable eventTable(const QList<store::KeyEvent>& events);
LedgerTable unitTable(const QList<store::UnitOnRecord>& units);

// The table as CSV: a header row, then a row for each row, lines ending in
// CR LF. Every cell passes store::spreadsheetSafe; a cell holding a comma,
// a quote or a line break is quoted.
QString csvText(const LedgerTable& table);

} // namespace reports
