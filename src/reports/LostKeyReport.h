#pragma once

#include "keying/LostKey.h"
#include "reports/ReportPrinter.h"
#include "reports/Reports.h"

#include <QString>
#include <QStringList>

// A lost unit's account on paper, and the texts the Report Lost window
// shows, so that the window and the page say the same.
namespace reports {

// "AA1 unit 3 (Change Key)"; the level left out when the key bears no pattern.
QString lostUnitText(const keying::LostKey& key);
// A door: its label, description and location, and the key it is assigned to.
QString lostDoorText(const store::DoorRow& door);
// "2 cylinders to re-pin" (one: "1 cylinder to re-pin").
QString repinText(int cylinders);
// An other unit: its UnitID, its holders or "not held", and "LOST" when it is.
QString otherUnitText(const keying::OtherUnit& unit);
// The replacement: its cuts, page and position, or why there is none.
QString replacementText(const keying::LostKey& key);
// The replacement's pins: "Bottom pins 010101  Top pins 644222"; empty when none.
QString replacementPinsText(const keying::LostKey& key);
// The holders of the lost unit, "; " between them, or "not held".
QString holdersText(const QStringList& holders);

// The header of the key ledger's pages (this account, the key receipt):
// the program title, the title and system name, the date, a rule; 6 lines.
void ledgerPageHeader(ReportPrinter& printer, const ReportHeading& heading, const QString& title);

struct LostKeyReportInput {
    ReportHeading heading;
    keying::LostKey key;
};
// The account of a unit of the open store's system, headed for a date.
// Throws store::StoreError.
LostKeyReportInput lostKeyReportInput(int systemNumber, const QString& keyCaption, const QString& unitId,
                                      const QDate& date);

// One document: the unit and its holders, the doors and the cylinders to
// re-pin, the other units, the replacement. 60 lines to a page; a page that
// follows repeats the header.
void printLostKeyReport(ReportPrinter& printer, const LostKeyReportInput& input);

} // namespace reports
