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
//   QT_QPA_PLATFORM=offscreen cylindra-bench-assignwindows [rounds]

#include "assign/frmDepartments.h"
#include "assign/frmDoors.h"
#include "assign/frmKeyUsers.h"
#include "flow/WindowFlow.h"
#include "keying/SystemWriter.h"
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
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this thread: the figure that other programs on a busy
// machine do not inflate.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Runs body rounds times (after `before`, untimed) and prints the wall
// time's median, p95 and max and the processor time's median.
void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void(int)>& before = {})
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int r = 0; r < rounds; ++r) {
        if (before)
            before(r);
        const double cpuStart = threadCpuMs();
        const auto start = Clock::now();
        body(r);
        wall.push_back(msSince(start));
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-52s n=%-3zu median %7.2f  p95 %7.2f  max %7.2f ms   cpu median %7.2f ms\n", what,
                wall.size(), wall[wall.size() / 2], wall[std::min(wall.size() - 1, wall.size() * 95 / 100)],
                wall.back(), cpu[cpu.size() / 2]);
}

class QuietDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString&, const QString& text, ui::Buttons b, ui::Icon) override
    {
        if (b == ui::Buttons::OK)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return b == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    }
};

class NoHelp final : public ui::HelpService {
public:
    void showHelp(const QString&, ui::HelpCommand, int) override {}
};

void exec(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

QString keyId(int i)
{
    return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString department(int i)
{
    return QStringLiteral("DEPT %1").arg(i % 40, 2, 10, QLatin1Char('0'));
}
QString lastname(int i)
{
    return QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The records of the bench, written straight in one transaction.
void fill(int n)
{
    QSqlDatabase db = store::Store::db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT rowid FROM Patterns WHERE SystemNumber = ? AND NOT Master ORDER BY rowid "
                       "LIMIT 5000"));
    q.addBindValue(n);
    exec(q);
    std::vector<qint64> rows;
    while (q.next())
        rows.push_back(q.value(0).toLongLong());
    auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery s(db);
        s.prepare(sql);
        for (const QVariant& v : values)
            s.addBindValue(v);
        exec(s);
    };
    for (size_t i = 0; i < rows.size(); ++i)
        run(QStringLiteral("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?"),
            {store::labelColumn(keyId(int(i))), department(int(i)),
             QStringLiteral("Key %1 of the site").arg(i), rows[i]});
    for (int i = 0; i < 40; ++i)
        run(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"),
            {n, department(i)});
    for (int i = 0; i < 5000; ++i) {
        run(QStringLiteral(
                "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)"),
            {n, double(n) * 10000 + i + 1, QStringLiteral("Door %1").arg(i, 4, 10, QLatin1Char('0')),
             QStringLiteral("Building %1").arg(i / 100), QStringLiteral("Room %1").arg(i),
             store::labelColumn(i < 4000 ? keyId(i) : QString())});
        run(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                           "VALUES (?, ?, ?, 'First', ?)"),
            {n, i + 1, lastname(i), department(i)});
    }
    for (int i = 0; i < 20000; ++i) {
        const QString key = store::labelColumn(keyId(i % 5000));
        const QString unit = QString::number(i / 5000 + 1);
        run(QStringLiteral(
                "INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"),
            {n, qint64(n) * 100000 + i + 1, key, unit});
        const int who = (i * 7) % 5000;
        run(QStringLiteral("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {n, i + 1, key, unit,
             store::storedHolderText(
                 store::holderText(lastname(who), QStringLiteral("First"), department(who)))});
    }
    db.commit();
}

// Unloads a window (closed windows delete themselves) and lets the main
// window take its activation.
void unload(QWidget* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T> T* open(ui::Window window)
{
    ui::navigator().open(window);
    return ui::FormSlot<T>::loaded();
}

void choose(QListWidget* list, int row)
{
    list->setCurrentRow(row);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QuietDialogs quiet;
    NoHelp noHelp;
    flow::install();
    ui::services().dialogs = &quiet;
    ui::services().help = &noHelp;

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DemoSystem.db"));
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", CYL_DELIVERED_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!store::Store::open(path, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    const keying::CreateResult created = keying::createSystem(fields);
    if (!created.ok) {
        std::fprintf(stderr, "cannot create the system: %s\n", qPrintable(created.error));
        return 1;
    }
    const int n = created.systemNumber;
    fill(n);
    std::printf(
        "system: 7 pins, %lld patterns; 5000 labelled keys, 40 departments, 5000 doors, 5000 key users, "
        "20000 units and holders; %d rounds\n",
        static_cast<long long>(created.patternRows), rounds);

    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.CreateSystem = rs.ReadPrintPinning = rs.IssueKeys = rs.AddEditProgramUsers = rs.AddEditKeyUsers =
        rs.AlterKeyInformation = rs.RunReports = true;
    rs.CurrentSystemNumber = n;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    if (!ui::navigator().open(ui::Window::frmMain)) {
        std::fprintf(stderr, "the main window did not open\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // Departments.
    measure(
        "departments: open", rounds, [&](int) { open<frmDepartments>(ui::Window::frmDepartments); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmDepartments>::loaded())
                unload(w);
        });
    auto* dep = open<frmDepartments>(ui::Window::frmDepartments);
    measure("departments: list again (FillDepartmentList)", rounds, [&](int) { dep->FillDepartmentList(); });
    measure(
        "departments: rename 125 keys + users (Save)", rounds, [&](int) { dep->cmdSave->click(); },
        [&](int r) {
            const QString from = r % 2 ? QStringLiteral("DEPT 01 B") : QStringLiteral("DEPT 01");
            dep->lstDepartment->setCurrentItem(dep->lstDepartment->findItems(from, Qt::MatchExactly).first());
            dep->cmdRename->click();
            dep->txtRename->setText(r % 2 ? QStringLiteral("DEPT 01") : QStringLiteral("DEPT 01 B"));
        });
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
    unload(ui::FormSlot<frmDoors>::loaded());
    measure(
        "doors: open, first after the main window", rounds, [&](int) { open<frmDoors>(ui::Window::frmDoors); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmDoors>::loaded())
                unload(w);
            store::openPatternsView(n, store::PatternOrder::ByLabel);
        });
    unload(ui::FormSlot<frmDoors>::loaded());
    measure(
        "doors: open", rounds, [&](int) { open<frmDoors>(ui::Window::frmDoors); },
        [&](int) {
            if (auto* w = ui::FormSlot<frmDoors>::loaded())
                unload(w);
        });
    auto* doors = open<frmDoors>(ui::Window::frmDoors);
    measure("doors: lists again (RefreshDoorLists)", rounds, [&](int) { doors->RefreshDoorLists(); });
    measure("doors: choose a key (ShowAssignedDoors)", rounds,
            [&](int r) { choose(doors->lstKeyIDs, r * 97 % doors->lstKeyIDs->count()); });
    measure(
        "doors: save a new door (Save)", rounds, [&](int) { doors->cmdSave->click(); },
        [&](int r) {
            doors->cmbDoorLabel->setEditText(QStringLiteral("New door %1").arg(r));
            doors->txtDoorLocation->setText(QStringLiteral("Yard"));
        });
    measure(
        "doors: save an existing door (Save)", rounds, [&](int) { doors->cmdSave->click(); },
        [&](int r) {
            doors->cmbDoorLabel->setEditText(QStringLiteral("Door 2500"));
            doors->txtDoorDescription->setText(QStringLiteral("Gate %1").arg(r));
        });
    measure(
        "doors: assign (Add To)", rounds, [&](int) { doors->cmdAssignTo->click(); },
        [&](int r) {
            choose(doors->lstKeyIDs, r * 31 % doors->lstKeyIDs->count());
            choose(doors->lstAllDoors, r * 53 % doors->lstAllDoors->count());
        });
    measure(
        "doors: remove (<< Remove)", rounds, [&](int) { doors->cmdRemoveFrom->click(); },
        [&](int r) {
            choose(doors->lstKeyIDs, r * 31 % doors->lstKeyIDs->count());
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
            users->txtLastName->setText(QStringLiteral("Bench%1").arg(r));
            users->txtFirstName->setText(QStringLiteral("Ann"));
            users->cmbDepartment->setEditText(QStringLiteral("DEPT 02 NORTH"));
        });
    measure(
        "key users: issue a unit (Issue Unit)", rounds, [&](int) { users->cmdIssueKey->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            users->txtUnitID->setText(QStringLiteral("N%1").arg(r));
        });
    measure(
        "key users: give it to a person (Assign User)", rounds, [&](int) { users->cmdAssign->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            users->lstUnitID->setCurrentItem(
                users->lstUnitID->findItems(QStringLiteral("N%1").arg(r), Qt::MatchExactly).first());
            choose(users->lstKeyHolders, r * 7 % users->lstKeyHolders->count());
        });
    measure(
        "key users: take it back (Remove User)", rounds, [&](int) { users->cmdRemove->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            choose(users->lstKeyUsers, 0);
        });
    measure(
        "key users: delete a unit and holders (Delete Unit)", rounds,
        [&](int) { users->cmdDeleteUnit->click(); },
        [&](int r) {
            choose(users->lstKeyIDs, r * 101 % users->lstKeyIDs->count());
            choose(users->lstUnitID, 0);
        });
    measure(
        "key users: delete a user (Delete User)", rounds, [&](int) { users->cmdDeleteUser->click(); },
        [&](int r) {
            users->lstKeyHolders->setCurrentItem(
                users->lstKeyHolders->findItems(QStringLiteral("Bench%1").arg(r), Qt::MatchStartsWith)
                    .first());
        });
    unload(users);

    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    store::resetRunState();
    store::Store::close();
    return 0;
}
