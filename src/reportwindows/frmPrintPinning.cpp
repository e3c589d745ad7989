/*
 * Chooses keys for the Pinning Chart and keeps its own PinningSelection beside the print list. The
 * base class asks admit before listing a row, and it calls removed, cleared and printListChanged
 * after edits, so the selection and the lblChosen count follow the list. readRows must run before
 * any admit, because admit indexes patterns and uses pinCount, and readRows sets both. The chart
 * prints the selection's entries in the order they were added, not the rows of the print list.
 */
#include "reportwindows/frmPrintPinning.h"

#include "reportwindows/KeyRows.h"
#include "store/TextRules.h"
#include "ui/Controls.h"
#include "ui/Services.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

reportwindows::SelectionKind pinningKind()
{
    reportwindows::SelectionKind k;
    k.name = QStringLiteral("frmPrintPinning");
    k.caption = QStringLiteral("Cylindra - Print Pinning Chart");
    k.candidateHeading = QStringLiteral("All Keyable Patterns with Labels");
    k.candidateListName = QStringLiteral("lstAllKeys");
    k.printHeading = QStringLiteral("Print Pinning");
    k.printListName = QStringLiteral("lstPrintKeys");
    k.reportTitle = QStringLiteral("Pinning Chart");
    k.helpTopic = ui::HelpTopic::Pinning;
    k.needsPinningRight = true;
    // Adding by button and Add All are not marked busy here, unlike the Key Issue window.
    k.busyLoad = k.busyAddToDoubleClick = k.busyRemove = k.busyPrint = true;
    return k;
}

} // namespace

frmPrintPinning::frmPrintPinning() : SelectionWindow(pinningKind())
{
    lstAllKeys = candidateList;
    lstPrintKeys = printList;
    // The count label goes into the base class's extras layout before formLoad runs.
    lblChosen = ui::valueLabel(this, QStringLiteral("lblChosen"), QStringLiteral("Keys chosen"));
    extras->addWidget(lblChosen);
    formLoad();
}

std::vector<reports::Candidate> frmPrintPinning::readRows()
{
    const std::optional<reports::ReportSystem> system = reports::reportSystem(systemNumber());
    // When the system has no report row, every entry is built with a pin count of 0.
    pinCount = system ? system->pinCount : 0;
    // patterns is kept in the same order as the candidates, so the row number the base class
    // passes to admit indexes it directly.
    patterns = store::labelledPatterns(systemNumber());
    return reportwindows::keyCandidates(reports::KeyWindow::Pinning, patterns);
}

bool frmPrintPinning::admit(int row, bool single)
{
    const store::LabelledPatternRow& p = patterns[size_t(row)];
    // Any add result other than Full lets the row be listed; only a full selection refuses it.
    if (selection.add(p.label, reports::pinningEntry(p, pinCount)) != reports::PinningSelection::Result::Full)
        return true;
    // A single add reports the refusal here. For Add All no message is shown here, and refusedFrom
    // gives the message instead.
    if (single)
        ui::message(reports::pinningFullText(p.label), ui::Buttons::OK, ui::Icon::Exclamation);
    return false;
}

void frmPrintPinning::refusedFrom(int row, int left)
{
    // The message gets the count passed in as left and the label of the refused row.
    ui::message(reports::pinningAddAllFullText(left, patterns[size_t(row)].label), ui::Buttons::OK,
                ui::Icon::Exclamation);
}

void frmPrintPinning::removed(const QString& keyText)
{
    // Add All may list a Key ID twice; the chart has it once, while it is listed.
    if (!printEntries().contains(keyText))
        selection.remove(keyText);
}

void frmPrintPinning::cleared()
{
    // Emptying the selection with the list keeps the count and the printed chart in step with it.
    selection.clear();
}

void frmPrintPinning::printListChanged()
{
    // The count is taken from the selection, not from the list, so a Key ID listed twice counts
    // once.
    lblChosen->setText(QStringLiteral("%1 of at most %2 keys chosen")
                           .arg(selection.size())
                           .arg(reports::PinningSelection::limit));
}

reports::ReportBody frmPrintPinning::reportBody(const reports::ReportSystem& system,
                                                const reports::ReportHeading& heading)
{
    // The brand comes from the system's own row, and the keys come in the order the selection
    // holds them.
    const reports::PinningInput in =
        reports::pinningInput(system, heading, selection.entries(), system.row.lockBrand);
    return [in](reports::ReportPrinter& p) { reports::printPinningChart(p, in); };
}
