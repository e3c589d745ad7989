#pragma once

#include "reports/Reports.h"
#include "store/ReportRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Gathers from the open store what each report prints. A window hands over
// its print list; the command line builds one from its options.
// Every function throws store::StoreError on failure.
namespace reports {

// The open system as the reports name it.
struct ReportSystem {
    int number = 0;
    store::ReportSystemRow row;
    int pinCount = 0;
    QString masterCuts; // the master key's first pinCount cuts
};
std::optional<ReportSystem> reportSystem(int systemNumber);

// "Cylindra for " and the stored company name.
QString programTitleFromStore();

KeyIssueInput keyIssueInput(const ReportSystem& system, const ReportHeading& heading,
                            const QStringList& printList);
KeyListInput keyListInput(const ReportSystem& system, const ReportHeading& heading);
// The pin sizes are those of the brand's last row of that name.
PinningInput pinningInput(const ReportSystem& system, const ReportHeading& heading,
                          const std::vector<PinningEntry>& selection, const QString& lockBrand);
DoorsByKeyInput doorsByKeyInput(const ReportSystem& system, const ReportHeading& heading,
                                const QStringList& printList);
KeysByUsersInput keysByUsersInput(const ReportSystem& system, const ReportHeading& heading,
                                  const QStringList& printList);

} // namespace reports
