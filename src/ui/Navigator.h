#pragma once

#include "ui/HelpTopics.h"

#include <QString>

// How one window asks for another. A window never includes another window's
// header: it names the window it wants and the navigator (src/flow, the one
// place that knows every window) loads and shows it.
namespace ui {

// Every window a window may ask for, named after its form. KeyListChart is
// the Key List Chart, which prints at once and has no window of its own.
enum class Window {
    frmFirst,
    frmCompanyInfo,
    frmLogon,
    frmOpenFile,
    frmCreateFile,
    frmMain,
    frmExit,
    frmPermissions,
    frmLogoff,
    frmManufacturer,
    frmPinningChart,
    frmDepartments,
    frmDoors,
    frmKeyUsers,
    frmFindKey,
    frmPrintKeyPages,
    frmPrintPinning,
    frmDoorsList,
    frmKeysbyUsers,
    KeyListChart,
    frmAbout,
    frmLicense,
    // The Key List Chart shown in the print preview before it is printed.
    KeyListChartPreview,
    // A new password after a log-on with the delivered one.
    frmChangePassword,
    // What losing a unit puts at risk, before it is recorded (openReportLost).
    frmReportLost,
    // The key ledger's answers: histories, the leaver's list, overdue and lost units.
    frmHistory,
};

// The form name of a window, which is also its objectName ("frmDoors").
QString windowName(Window window);

// Who opens the company window decides where saving it leads.
enum class CompanyInfoFrom {
    FirstRun,   // the welcome window: saving leads on to the log-on
    MainWindow, // Edit, Company Info: the stored company is shown, saving returns to the main window
};

// What other windows read from and tell the main window while it is loaded.
// The main window implements it; windows reach it through
// navigator().mainWindow().
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // The header texts as the window shows them (reports, the pinning window).
    struct Header {
        QString systemName;
        QString address;
        QString lockBrand;
        QString numberOfPins;
        QString increment;
        QString safety;
    };
    virtual Header header() const = 0;

    // The key the record fields show: the cell selected last, the page it
    // was selected on, its cuts and safety mark as the page view holds them
    // (also for a user who sees asterisks), and the three fields as typed.
    struct SelectedKey {
        int position = 0;
        int page = 0;
        QString cellCuts;
        QString keyId;
        QString department;
        QString description;
        // False for a position without a pattern. The cut text alone cannot
        // tell: the empty-cell marker is also the text of a real seven-pin
        // key 0000000.
        bool holdsPattern = true;
    };
    virtual SelectedKey selectedKey() const = 0;

    // The cuts and mark the page view holds for a cell of the page shown
    // (0 to 108; the empty-cell marker where there is no pattern). The
    // system's master key is in cell 101 + PinCount.
    virtual QString cellCuts(int cell) const = 0;
    // Whether a cell of the page shown holds a pattern.
    virtual bool holdsPattern(int cell) const { return cellCuts(cell) != QStringLiteral("0000000 "); }

    // Turns to page and selects the cell at position, as when the user comes
    // back to the main window (a search found a key there); the window is
    // shown and brought forward.
    virtual void showKey(int page, int position) = 0;

    // A department was renamed in the store: the cells holding the old name
    // take the new one, and the department box, when it shows the old name,
    // shows the new one (an edit of the selected key, which then carries it).
    virtual void departmentRenamed(const QString& oldName, const QString& newName) = 0;
    // A department was deleted in the store: the cells holding it and the
    // department box, when it shows it, are blanked (not an edit: the store
    // already holds the blank).
    virtual void departmentDeleted(const QString& name) = 0;

    // Records the help topic of a help call on the main window's Help button.
    virtual void setHelpTopic(int topic) = 0;
};

class Navigator {
public:
    virtual ~Navigator() = default;

    // Loads the window when it is not loaded and brings it forward; a loaded
    // window is shown as it was left. Returns whether it is shown: the
    // catalogue may hand over to the creation window at once (no system in
    // the store), and a main window whose system cannot be read says why and
    // gives way to the catalogue. A window not built yet shows a stand-in.
    virtual bool open(Window window) = 0;
    // The company window: open(frmCompanyInfo) is the same as from the main window.
    virtual void openCompanyInfo(CompanyInfoFrom from) = 0;
    // The pin sizes of the lock brands, on the given brand (the creation
    // window's brand rule added it a moment ago); empty: as the window
    // chooses.
    virtual void openPinSizes(const QString& brand) = 0;
    // The window that has the account that logged on choose a new password
    // (its number) before the run goes on.
    virtual void openChangePassword(int accountId) = 0;
    // Hides a loaded window, keeping it loaded (a search hides the main window).
    virtual void hide(Window window) = 0;
    // The loaded main window, or nullptr.
    virtual MainWindowLink* mainWindow() = 0;
    // The main window is about to leave its system (File, Open or New):
    // every window bound to a system (ui/SystemWindow.h) is closed, each one
    // holding typed text after asking. False when the user keeps such a
    // window: nothing is closed and the main window stays on its system.
    virtual bool leaveSystem() { return true; }
    // The Report Lost window on a unit of a key of a system.
    virtual void openReportLost(int /*systemNumber*/, const QString& /*keyCaption*/, const QString& /*unitId*/) {}
};

// The navigator in force: the one in services() when set, else the
// program's own (registered by the flow library).
Navigator& navigator();
// Registers the program's own navigator, the one in force unless services()
// names another.
void setProgramNavigator(Navigator* navigator);
Navigator* programNavigator();

// The help call every window makes: the help file with the force-file
// command, with the caller's topic recorded on the main window's Help button
// when the main window is loaded. Failures are ignored.
void helpCall(int topic);
void helpCall(HelpTopic topic);

} // namespace ui
