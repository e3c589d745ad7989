/*
 * Sets up the Doors by Key selection window: its names, captions and help topic, a note under the
 * buttons, candidate rows from the system's labelled patterns, and a report built from the print
 * list. Of all the actions, only printing shows the hourglass.
 */
#include "reportwindows/frmDoorsList.h"

#include "reportwindows/KeyRows.h"
#include "ui/Controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

reportwindows::SelectionKind doorsKind()
{
    reportwindows::SelectionKind k;
    k.name = QStringLiteral("frmDoorsList");
    k.caption = QStringLiteral("Print Doors by Key ID");
    k.candidateHeading = QStringLiteral("All Key Patterns with Labels");
    k.candidateListName = QStringLiteral("lstAllKeys");
    k.printHeading = QStringLiteral("Print Chart");
    k.printListName = QStringLiteral("lstPrintKeys");
    k.reportTitle = QStringLiteral("Doors by Key");
    k.helpTopic = ui::HelpTopic::KeyIssueChart;
    // The lists keep the normal pointer; printing the doors of a master takes a while.
    k.busyPrint = true;
    return k;
}

} // namespace

// The lst members are the base's two lists under this form's own names. The note goes into extras
// before formLoad, so the first sizing makes room for its wrapped text.
frmDoorsList::frmDoorsList() : SelectionWindow(doorsKind())
{
    lstAllKeys = candidateList;
    lstPrintKeys = printList;
    lblNote = ui::label(this, QStringLiteral("lblNote"),
                        QStringLiteral("NOTE: When choosing Master Level Keys to print a doors list for the "
                                       "processing method will take a few minutes, depending on your "
                                       "computer's over all speed. Do not Panic!"));
    lblNote->setWordWrap(true);
    extras->addWidget(lblNote);
    formLoad();
}

std::vector<reports::Candidate> frmDoorsList::readRows()
{
    // Reads the patterns of the window's own system, not whichever system is open now.
    return reportwindows::keyCandidates(reports::KeyWindow::DoorsByKey,
                                        store::labelledPatterns(systemNumber()));
}

reports::ReportBody frmDoorsList::reportBody(const reports::ReportSystem& system,
                                             const reports::ReportHeading& heading)
{
    // The input is built now, in the print list's order, and captured by value in the returned
    // body.
    const reports::DoorsByKeyInput in = reports::doorsByKeyInput(system, heading, printEntries());
    return [in](reports::ReportPrinter& p) { reports::printDoorsByKey(p, in); };
}
