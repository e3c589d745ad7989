#pragma once

#include <QString>

// The flow of windows from start-up to the end of the run. Each entry loads
// its window when needed and shows it; a window already loaded is shown as
// it was left.
namespace flow {

// Start-up: splash, store, then the welcome or the log-on window.
void startUp(const QString& storePath);
void showFirstRun();
// The company window. On the first run it leads on to the log-on. From the
// main window's Edit, Company Info, the caller first sets FirstRun = false
// (the window then shows the stored company) and CompanyInfoFromMain = true
// (saving then returns to the main window).
void showCompanyInfo();
void showLogon();
// The catalogue. When the store holds no system it hands over to the
// creation window at once.
void showCatalogue();
void showCreateFile();
void showMain();
void showExit();
// The program accounts, from the main window's Edit, Permissions.
void showPermissions();

} // namespace flow
