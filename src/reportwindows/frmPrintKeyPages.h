#pragma once

#include "reportwindows/SelectionWindow.h"

// Chooses the keys whose Key Issue Charts to print: each chart lists the
// units issued of a key and who holds them.
// The Key Issue Chart window (the name is its form's).
class frmPrintKeyPages : public reportwindows::SelectionWindow {
    Q_OBJECT
public:
    frmPrintKeyPages();

    QListWidget* lstAllKeys;
    QListWidget* lstPrintKeys;

protected:
    std::vector<reports::Candidate> readRows() override;
    reports::ReportBody reportBody(const reports::ReportSystem& system,
                                   const reports::ReportHeading& heading) override;
};
