#pragma once

#include "store/PageRows.h"
#include "store/Recordset.h"
#include "store/Rights.h"

#include <QString>

namespace store {

// Values that live for one run and that several windows share. Nothing here
// is saved. Booleans start false, numbers 0, texts empty.
// The rights of the logged-on account are its Rights part (rs.CreateSystem, ...).
struct RunState : Rights {
    int CurrentSystemNumber = 0;
    // The name of the program account that logged on, as stored; the key
    // ledger records it with every event.
    QString AccountName;
    QString ProgramTitle;

    bool AutoLogoffEnabled = false;
    int InactivityCount = 0;

    // The store held no company at start-up (the first run).
    bool FirstRun = false;

    int CurrentPage = 0;
    int CurrentPosition = 0;
    int PinCount = 0;
    QString CurrentLockBrand;
    double DoorSequence = 0;

    // Shared views: the newest opening serves every window.
    Recordset KeySystemView;
    Recordset PatternsView;
    PatternOrder PatternsViewOrder = PatternOrder::ByLabel; // the order PatternsView was opened in
    Recordset DoorsView;
    Recordset DepartmentView;
    Recordset KeyUsersView;
    Recordset AllKeysView;
    Recordset KeyUnitView;
    Recordset UsertoUnitView;
    Recordset CompanyInfoView;
};

// The run's one state.
RunState& runState();
// Back to the values of a new run (tests start each case from here).
void resetRunState();

} // namespace store
