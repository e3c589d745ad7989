#pragma once

namespace ui {

// The busy pointer. Nestable: the normal pointer returns when every begin has
// its end. normalPointer() ends them all, for handlers that finish work
// another window began.
void beginBusy();
void endBusy();
void normalPointer();
int busyDepth();

class BusyPointer {
public:
    BusyPointer() { beginBusy(); }
    ~BusyPointer() { endBusy(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace ui
