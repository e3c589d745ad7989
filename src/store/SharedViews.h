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

// The views the doors, key users and find windows open when they load:
// KeySystemView, PatternsView in page and position order, DoorsView, and
// for the key users and find windows also DepartmentView and KeyUsersView.
// PatternsView is read again only when it is not already open on this
// system in page order, and when it is open in Key ID order its rows are
// sorted into page order in memory where that gives exactly the rows and
// order a reading would: every write to the patterns goes through it or
// opens it again, so such a view already shows the store (a commit from
// another program is noticed and read). KeyUnitView and
// UsertoUnitView are left alone: these windows read units and holders
// straight from the store, and every other reader opens them itself, in
// the order it needs. Throws StoreError.
void openDoorsViews(int systemNumber);
void openKeyUsersViews(int systemNumber);
void openFindKeyViews(int systemNumber);

// Views that a write may leave behind the store.
enum SharedView : unsigned {
    PatternsShared = 1u << 0,
    DoorsShared = 1u << 1,
    DepartmentShared = 1u << 2,
    KeyUsersShared = 1u << 3,
};

// Opens again, with the query and order they have, those of the given views
// that are open while systemNumber is the open system, so that every window
// reading them afterwards sees a change just written (as a cursor sees the
// changes made through it). Throws StoreError.
void reopenOpenViews(int systemNumber, unsigned views);

} // namespace store
