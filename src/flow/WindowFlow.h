#pragma once

#include "store/LastStore.h"

#include <QString>

// The program's window flow: the navigator every window asks for another
// window (ui/Navigator.h), and the start of the run.
namespace flow {

// Makes the window flow the program's navigator (once; later calls do nothing).
void install();

// Start-up: installs the flow and the inactivity watch, then the splash,
// the store, and the welcome or the log-on window.
void startUp(const store::StartStore& start);
// The same with the store at storePath, in the program's own place.
void startUp(const QString& storePath);

} // namespace flow
