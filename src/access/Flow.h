#pragma once

#include <QString>

// The flow of windows from start-up to the end of the run. Each entry loads
// its window when needed and shows it.
namespace flow {

// Start-up: splash, store, then the welcome or the log-on window.
void startUp(const QString& storePath);
void showFirstRun();
void showCompanyInfo();
void showLogon();
void showCatalogue();
void showCreateFile();
void showMain();
void showExit();

} // namespace flow
