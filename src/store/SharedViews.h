#pragma once

#include "store/PageRows.h"

// Opening the run state's shared views. The newest opening of a view serves
// every window; PatternsView also carries the order it was opened in, which
// decides how later windows meet its rows (the page view's drawing, the
// jump from the All Key IDs list).
namespace store {

// Opens PatternsView on a system's patterns in the given order and records
// that order in the run state. Throws StoreError.
void openPatternsView(int systemNumber, PatternOrder order);

// The views each window opens when it loads, PatternsView by page for all
// three. Throws StoreError.
void openDoorsViews(int systemNumber);    // KeySystemView, PatternsView, DoorsView
void openKeyUsersViews(int systemNumber); // also UsertoUnitView (stored order), DepartmentView,
                                          // KeyUsersView, KeyUnitView
void openFindKeyViews(int systemNumber);  // the same set as the Key Users window

// Views that a write may leave behind the store.
enum SharedView : unsigned {
    PatternsShared = 1u << 0,
    DoorsShared = 1u << 1,
    DepartmentShared = 1u << 2,
    KeyUsersShared = 1u << 3,
    KeyUnitShared = 1u << 4,
};

// Opens again, with the query and order they have, those of the given views
// that are open while systemNumber is the open system, so that every window
// reading them afterwards sees a change just written (as a cursor sees the
// changes made through it). UsertoUnitView is not among them: every reader
// opens it afresh in the order it needs. Throws StoreError.
void reopenOpenViews(int systemNumber, unsigned views);

} // namespace store
