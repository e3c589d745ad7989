#pragma once

#include "reportwindows/SelectionWindow.h"
#include "store/ReportRows.h"

// Chooses the keys (never a master-level one) whose pinning to print, in
// blocks of three under the pin sizes of the system's brand. The keys print
// in the order they were added, at most 600 of them.
class frmPrintPinning : public reportwindows::SelectionWindow {
    Q_OBJECT
public:
    frmPrintPinning();

    QListWidget* lstAllKeys;
    QListWidget* lstPrintKeys;
    QLabel* lblChosen; // how many keys are chosen, of the most a chart takes

    // The chosen keys in the order they were added.
    const std::vector<reports::PinningEntry>& pinningSelection() const { return selection.entries(); }

protected:
    std::vector<reports::Candidate> readRows() override;
    bool admit(int row, bool single) override;
    void refusedFrom(int row, int left) override;
    void removed(const QString& keyText) override;
    void cleared() override;
    void printListChanged() override;
    reports::ReportBody reportBody(const reports::ReportSystem& system,
                                   const reports::ReportHeading& heading) override;

private:
    std::vector<store::LabelledPatternRow> patterns; // the source rows, in the same order
    int pinCount = 0;
    reports::PinningSelection selection;
};
