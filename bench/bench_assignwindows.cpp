// Speed of the departments, doors and key users windows on the largest
// system (seven pins, master 6543210, 26 965 patterns) with 5 000 labelled
// keys in 40 departments, 5 000 doors (4 000 assigned), 5 000 key users and
// 20 000 units with 20 000 holders. The main window is open on the system,
// as it is in the program. Measures, through the real windows (offscreen or
// on the display given):
//   - opening each window (building it, reading its lists, showing it),
//   - each window's lists read again after a change (its refresh alone),
//   - a whole change as a click makes it (store write, lists, main window).
//
//   QT_QPA_PLATFORM=offscreen cylindra-bench-assignwindows [--db URI | --server] [rounds]

#include "BenchKit.h"
#include "BenchWindows.h"

#include "assign/frmDepartments.h"
#include "assign/frmDoors.h"
#include "assign/frmKeyUsers.h"
#include "flow/WindowFlow.h"
#include "store/KeyUsers.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Form.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::department;
using bench::measure;

// Unloads a window (closed windows delete themselves) and lets the main
// window take its activation.
void unload(QWidget* w)
{
    // The window's deferred deletion is run at once, so it happens here rather than inside the
    // next timed step. Events are then processed so the main window settles before the next open.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens through the navigator as the program does, then takes the form from its slot. Callers use
// the result directly, so the window must actually open.
template <class T> T* open(ui::Window window)
{
    ui::navigator().open(window);
    return ui::FormSlot<T>::loaded();
}

// Only the row changes here. The window's own reaction to the new current row is the work the
// "choose a key" figures time.
void choose(QListWidget* list, int row)
{
    list->setCurrentRow(row);
}

} // namespace

int main(int argc, char** argv)
{
    // The store options are taken first, before QApplication and rounds() read the arguments.
    bench::takeStoreOptions(argc, argv);
    QApplication app(argc, argv);
    // If no count is given, the run uses 20 rounds.
    const int rounds = bench::rounds(argc, argv, 20);
    bench::QuietDialogs quiet;
    quiet.echo = true;
    bench::NoHelp noHelp;
    flow::install();
    // These services are set before any window opens, so message boxes and help raised by the
    // measured clicks go to the bench's objects.
    ui::services().dialogs = &quiet;
    ui::services().help = &noHelp;

    // The temporary folder holds the fresh store and is removed when main returns.
    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    const bench::System created = bench::createLargeSystem();
    const int n = created.number;
    bench::fillSite(n);
    std::printf("system: 7 pins, %lld patterns; %s; %d rounds\n", static_cast<long long>(created.patternRows),
                qPrintable(bench::siteSummary()), rounds);

    // The flags and the current system, page and position are set before the main window is opened
    // on system n.
    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.CreateSystem = rs.ReadPrintPinning = rs.IssueKeys = rs.AddEditProgramUsers = rs.AddEditKeyUsers =
        rs.AlterKeyInformation = rs.RunReports = true;
    rs.CurrentSystemNumber = n;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    // Every measure below works beside the main window, so the run stops with exit code 1 without
    // it.
    if (!ui::navigator().open(ui::Window::frmMain)) {
        std::fprintf(stderr, "the main window did not open\n");
        return 1;
    }
    // Lets the main window finish opening before the first timing.
    QCoreApplication::processEvents();

    // Departments.
    measure(
        "departments: open", rounds, [&](int) { open<frmDepartments>(ui::Window::frmDepartments); },
        [&](int) {
            // This second lambda runs untimed before each timed step. It unloads the last window
            // so every round opens a new one.
            if (auto* w = ui::FormSlot<frmDepartments>::loaded())
                unload(w);
        });
    // This window stays open for the refresh and change measures that follow, and is unloaded
    // after them.
    auto* dep = open<frmDepartments>(ui::Window::frmDepartments);
    measure("departments: list again (FillDepartmentList)", rounds, [&](int) { dep->FillDepartmentList(); });
    measure(
        "departments: rename 125 keys + users (Save)", rounds, [&](int) { dep->cmdSave->click(); },
        [&](int r) {
            // Renames alternate so each round finds the name the previous one left: round 0
            // renames DEPT 01 to DEPT 01 B, and round 1 renames it back. The 125 keys are 5 000
            // keys over 40 departments.
            const QString from = r % 2 ? QStringLiteral("DEPT 01 B") : QStringLiteral("DEPT 01");
            dep->lstDepartment->setCurrentItem(dep->lstDepartment->findItems(from, Qt::MatchExactly).first());
            dep->cmdRename->click();
            dep->txtRename->setText(r % 2 ? QStringLiteral("DEPT 01") : QStringLiteral("DEPT 01 B"));
        });
    // Each round deletes a different department, department(10 + r). With the cap of 30 rounds,
    // that is departments 10 to 39, all among the 40 the site holds.
    measure(
        "departments: delete 125 keys + users (Delete)", std::min(rounds, 30),
        [&](int) { dep->cmdDelete->click(); },
        [&](int r) {
            dep->lstDepartment->setCurrentItem(
                dep->lstDepartment->findItems(department(10 + r), Qt::MatchExactly).first());
        });
    unload(dep);

    // Doors. The first window after the main window turns the patterns view
    // from Key ID order to page order; later ones find it in page order. The
    // very first opening also builds what Qt builds once per program.
    measure("doors: open, the first in the program", 1, [&](int) { open<frmDoors>(ui::Window::frmDoors); });
    // Unloaded so the next measure starts with no doors window.
    unload(ui::FormSlot<frmDoors>::loaded());
    measure(
        "doors: open, first after the main window", rounds, [&](int) { open<frmDoors>(ui::Window::frmDoors); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmDoors>::loaded())
                unload(w);
            // Reopening the view in label order restores what the main window leaves. Each round
            // then pays for the turn to page order again.
            store::openPatternsView(n, store::PatternOrder::ByLabel);
        });
    // The view is not reset after this, so the plain openings below find it already in page order.
    unload(ui::FormSlot<frmDoors>::loaded());
    measure(
        "doors: open", rounds, [&](int) { open<frmDoors>(ui::Window::frmDoors); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmDoors>::loaded())
                unload(w);
        });
    auto* doors = open<frmDoors>(ui::Window::frmDoors);
    measure("doors: lists again (RefreshDoorLists)", rounds, [&](int) { doors->RefreshDoorLists(); });
    // The modulo keeps the row in range and spreads the choices: round 3 gives row 291 when the
    // list has more rows than that.
    measure("doors: choose a key (ShowAssignedDoors)", rounds,
            [&](int r) { choose(doors->lstKeyIDs, r * 97 % doors->lstKeyIDs->count()); });
    measure(
        "doors: save a new door (Save)", rounds, [&](int) { doors->cmdSave->click(); },
        [&](int r) {
            // A new label each round makes Save create a door. The delete rounds later remove
            // these doors by the same labels.
            doors->cmbDoorLabel->setEditText(QStringLiteral("New door %1").arg(r));
            doors->txtDoorLocation->setText(QStringLiteral("Yard"));
        });
    measure(
        "doors: save an existing door (Save)", rounds, [&](int) { doors->cmdSave->click(); },
        [&](int r) {
            // The same label each round makes Save update Door 2500. A different description each
            // round means each save has a change to write.
            doors->cmbDoorLabel->setEditText(QStringLiteral("Door 2500"));
            doors->txtDoorDescription->setText(QStringLiteral("Gate %1").arg(r));
        });
    measure(
        "doors: assign (Add To)", rounds, [&](int) { doors->cmdAssignTo->click(); },
        [&](int r) {
            // Different multipliers pick the key and the door independently of each other.
            choose(doors->lstKeyIDs, r * 31 % doors->lstKeyIDs->count());
            choose(doors->lstAllDoors, r * 53 % doors->lstAllDoors->count());
        });
    measure(
        "doors: remove (<< Remove)", rounds, [&](int) { doors->cmdRemoveFrom->click(); },
        [&](int r) {
            choose(doors->lstKeyIDs, r * 31 % doors->lstKeyIDs->count());
            // This picks the same key row as round r of Add To, and then the first door listed for
            // that key.
            choose(doors->lstKeyedDoors, 0);
        });
    measure(
        "doors: delete a door (Delete)", rounds, [&](int) { doors->cmdDelete->click(); },
        [&](int r) { doors->cmbDoorLabel->setEditText(QStringLiteral("New door %1").arg(r)); });
    unload(doors);

    // Key users.
    measure(
        "key users: open, first after the main window", rounds,
        [&](int) { open<frmKeyUsers>(ui::Window::frmKeyUsers); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmKeyUsers>::loaded())
                unload(w);
            // The view is reset as in the doors openings, so each round again turns the patterns
            // view to page order.
            store::openPatternsView(n, store::PatternOrder::ByLabel);
        });
    measure(
        "key users: open", rounds, [&](int) { open<frmKeyUsers>(ui::Window::frmKeyUsers); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmKeyUsers>::loaded())
                unload(w);
        });
    auto* users = open<frmKeyUsers>(ui::Window::frmKeyUsers);
    measure("key users: choose a key (ShowKeyUnits, ShowUnitUsers)", rounds,
            [&](int r) { choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count()); });
    // Refreshes alone, without a change in the store.
    measure("key users: lists again (departments, holders)", rounds, [&](int) {
        users->FillUserDepartments();
        users->ShowKeyHolders();
    });
    measure("key users: lists again (units, key users)", rounds, [&](int) {
        users->ShowKeyUnits();
        users->ShowUnitUsers();
    });
    measure(
        "key users: add a user (Add User)", rounds, [&](int) { users->cmdAddUser->click(); },
        [&](int r) {
            // Each round's user has a distinct last name, so Delete User can find round r's user
            // again.
            users->txtLastName->setText(QStringLiteral("Bench%1").arg(r));
            users->txtFirstName->setText(QStringLiteral("Ann"));
            users->cmbDepartment->setEditText(QStringLiteral("DEPT 02 NORTH"));
        });
    measure(
        "key users: issue a unit (Issue Unit)", rounds, [&](int) { users->cmdIssueKey->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            // Unit N<r> is issued on the key that round r picks. The Assign and Remove rounds pick
            // that same key.
            users->txtUnitID->setText(QStringLiteral("N%1").arg(r));
        });
    measure(
        "key users: give it to a person (Assign User)", rounds, [&](int) { users->cmdAssign->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            users->lstUnitID->setCurrentItem(
                users->lstUnitID->findItems(QStringLiteral("N%1").arg(r), Qt::MatchExactly).first());
            // The holder row comes from its own multiplier, modulo the holder count.
            choose(users->lstKeyHolders, r * 7 % users->lstKeyHolders->count());
        });
    measure(
        "key users: take it back (Remove User)", rounds, [&](int) { users->cmdRemove->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            // Takes the first user shown for round r's key.
            choose(users->lstKeyUsers, 0);
        });
    measure(
        "key users: delete a unit and holders (Delete Unit)", rounds,
        [&](int) { users->cmdDeleteUnit->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            // Deletes the first unit listed for round r's key.
            choose(users->lstUnitID, 0);
        });
    measure(
        "key users: delete a user (Delete User)", rounds, [&](int) { users->cmdDeleteUser->click(); },
        [&](int r) {
            // Finds the user added in round r by the start of the entry, which begins with the
            // last name.
            users->lstKeyHolders->setCurrentItem(
                users->lstKeyHolders->findItems(QStringLiteral("Bench%1").arg(r), Qt::MatchStartsWith)
                    .first());
        });
    unload(users);

    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    // The run state is cleared and the store closed only after every window is hidden.
    store::resetRunState();
    store::Store::close();
    return 0;
}
