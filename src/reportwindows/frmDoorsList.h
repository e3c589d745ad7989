#pragma once

#include "reportwindows/SelectionWindow.h"

// Chooses the keys whose doors to print: a change key's own doors, a
// master's those of every labelled key it operates.
class frmDoorsList : public reportwindows::SelectionWindow {
    Q_OBJECT
public:
    frmDoorsList();

    QListWidget* lstAllKeys;
    QListWidget* lstPrintKeys;
    QLabel* lblNote;

protected:
    std::vector<reports::Candidate> readRows() override;
    reports::ReportBody reportBody(const reports::ReportSystem& system,
                                   const reports::ReportHeading& heading) override;
};
