#pragma once

#include "keying/Pinning.h"
#include "reports/ReportPrinter.h"
#include "store/ReportRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The five printed reports. Each takes the printer and the rows it reads, in
// the order of the views they come from; none reads the store or the run
// state itself, so a window, the command line and a test print the same.
namespace reports {

// What every page header names.
struct ReportHeading {
    QString programTitle; // "Cylindra for " and the company name
    QString systemName;
    QDate date;
};

// One chart per chosen key that has issued units: its units in text order,
// each with the persons holding it, ruled, 28 rows to a page.
struct KeyIssueInput {
    ReportHeading heading;
    QStringList printList;                           // Key IDs as label columns, in the list's order
    std::vector<store::LabelledPatternRow> patterns; // patterns view order
    std::vector<store::KeyUnitRow> units;            // stored order
    std::vector<store::UnitHolderRow> holders;       // by key and unit
};
void printKeyIssueChart(ReportPrinter& printer, const KeyIssueInput& input);
// Why a Key Issue Chart of chosen keys prints nothing.
inline constexpr const char* keyIssueNothingText = "none of the chosen keys has any units issued";

// Every labelled key with its page, department and description, 26 to a page.
struct KeyListInput {
    ReportHeading heading;
    std::vector<store::LabelledPatternRow> patterns; // patterns view order by Key ID
};
void printKeyListChart(ReportPrinter& printer, const KeyListInput& input);

// One key of the pinning selection.
struct PinningEntry {
    QString description;
    QString keyIdCuts; // label column, "- ", the key's cuts
};
// Blocks of three keys with their top and bottom pin numbers, under the pin
// sizes of the system's brand, seven blocks to a page.
struct PinningInput {
    ReportHeading heading;
    std::vector<PinningEntry> selection; // in the order of adding
    int pinCount = 6;
    QString masterCuts;
    std::optional<keying::PinSizes> sizes; // none when no row has the brand
};
void printPinningChart(ReportPrinter& printer, const PinningInput& input);

// The doors each chosen key opens; for a master-level key those of every
// labelled key it operates.
struct DoorsByKeyInput {
    ReportHeading heading;
    QStringList printList;                           // label columns, in the list's order
    std::vector<store::LabelledPatternRow> patterns; // patterns view order
    std::vector<store::KeyRegisterRow> keyRegister;  // stored order
    std::vector<store::DoorRow> doors;               // stored order
    int pinCount = 6;
    QString masterCuts;
};
void printDoorsByKey(ReportPrinter& printer, const DoorsByKeyInput& input);

// The units the chosen key users hold, sorted by holder, 27 rows to a page.
struct KeysByUsersInput {
    ReportHeading heading;
    QStringList printList;                     // "Lastname Firstname" texts, in the list's order
    std::vector<store::UnitHolderRow> holders; // by holder
};
void printKeysByUsers(ReportPrinter& printer, const KeysByUsersInput& input);

} // namespace reports
