/*
 * Fills the shared selection window with the system's key users and prints the chosen ones as the
 * Keys by Users report. usersKind names the lists, captions and help topic. The constructor points
 * this window's list members at the base class's lists and then loads. readRows supplies the
 * candidates, and reportBody turns the print list into the printing step.
 */
#include "reportwindows/frmKeysbyUsers.h"

#include "reports/PrintList.h"
#include "store/ReportRows.h"

namespace {

reportwindows::SelectionKind usersKind()
{
    reportwindows::SelectionKind k;
    k.name = QStringLiteral("frmKeysbyUsers");
    k.caption = QStringLiteral("Cylindra - Key List by User");
    k.candidateHeading = QStringLiteral("All Key Users");
    k.candidateListName = QStringLiteral("lstAllUsers");
    k.printHeading = QStringLiteral("Print Chart");
    k.printListName = QStringLiteral("lstPrintUsers");
    k.reportTitle = QStringLiteral("Keys by Users");
    k.helpTopic = ui::HelpTopic::KeysByUsers;
    // This window and its report keep the normal pointer throughout.
    return k;
}

} // namespace

frmKeysbyUsers::frmKeysbyUsers() : SelectionWindow(usersKind())
{
    // These members are only other names for the base class's two lists, set before formLoad runs
    // so that they already point at them.
    lstAllUsers = candidateList;
    lstPrintUsers = printList;
    formLoad();
}

std::vector<reports::Candidate> frmKeysbyUsers::readRows()
{
    return reports::userCandidates(store::keyUserRows(systemNumber()));
}

reports::ReportBody frmKeysbyUsers::reportBody(const reports::ReportSystem& system,
                                               const reports::ReportHeading& heading)
{
    // The input is built now from the print list as it stands. The lambda captures it by value, so
    // edits to the list after this call do not change the report it prints.
    const reports::KeysByUsersInput in = reports::keysByUsersInput(system, heading, printEntries());
    return [in](reports::ReportPrinter& p) { reports::printKeysByUsers(p, in); };
}
