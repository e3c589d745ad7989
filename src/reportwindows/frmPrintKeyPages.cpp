/*
 * Fills the shared selection window with the system's labelled patterns, shaped for the Key Issue
 * window, and prints one Key Issue Chart per chosen key. The kind gives its own nothing-to-print
 * text and marks load, add, add all, remove and print as busy steps. readRows reads the patterns
 * fresh from the store, and reportBody hands the chosen entries to printKeyIssueChart.
 */
#include "reportwindows/frmPrintKeyPages.h"

#include "reportwindows/KeyRows.h"

namespace {

reportwindows::SelectionKind keyIssueKind()
{
    reportwindows::SelectionKind k;
    k.name = QStringLiteral("frmPrintKeyPages");
    k.caption = QStringLiteral("Cylindra - Print Key Issue Charts");
    k.candidateHeading = QStringLiteral("All Key Patterns with Labels");
    k.candidateListName = QStringLiteral("lstAllKeys");
    k.printHeading = QStringLiteral("Print Chart");
    k.printListName = QStringLiteral("lstPrintKeys");
    k.reportTitle = QStringLiteral("Key Issue Chart");
    // The report's text is a plain char string, read here as Latin-1.
    k.nothingToPrint = QString::fromLatin1(reports::keyIssueNothingText);
    k.helpTopic = ui::HelpTopic::KeyIssueChart;
    // The chained assignment sets all five flags true; busyPrint follows, and any flag not named
    // keeps what SelectionKind gives it.
    k.busyLoad = k.busyAddToButton = k.busyAddToDoubleClick = k.busyAddAll = k.busyRemove = true;
    k.busyPrint = true;
    return k;
}

} // namespace

frmPrintKeyPages::frmPrintKeyPages() : SelectionWindow(keyIssueKind())
{
    lstAllKeys = candidateList;
    lstPrintKeys = printList;
    formLoad();
}

std::vector<reports::Candidate> frmPrintKeyPages::readRows()
{
    return reportwindows::keyCandidates(reports::KeyWindow::KeyIssue,
                                        store::labelledPatterns(systemNumber()));
}

reports::ReportBody frmPrintKeyPages::reportBody(const reports::ReportSystem& system,
                                                 const reports::ReportHeading& heading)
{
    // As in the other windows, the input is taken from the print list now and copied into the
    // lambda, which prints it later.
    const reports::KeyIssueInput in = reports::keyIssueInput(system, heading, printEntries());
    return [in](reports::ReportPrinter& p) { reports::printKeyIssueChart(p, in); };
}
