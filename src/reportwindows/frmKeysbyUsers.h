#pragma once

#include "reportwindows/SelectionWindow.h"

// Chooses the key users whose units to print, one ruled row per unit held.
class frmKeysbyUsers : public reportwindows::SelectionWindow {
    Q_OBJECT
public:
    frmKeysbyUsers();

    QListWidget* lstAllUsers;
    QListWidget* lstPrintUsers;

protected:
    std::vector<reports::Candidate> readRows() override;
    reports::ReportBody reportBody(const reports::ReportSystem& system,
                                   const reports::ReportHeading& heading) override;
};
