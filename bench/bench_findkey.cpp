// Speed of the find window as a user meets it, on the largest system (seven
// pins, master 6543210, 26 965 patterns) with 5 000 labelled keys (each
// reserved in AllKeys) in 40 departments, 5 000 doors (4 000 assigned),
// 5 000 key users and 20 000 units with their holders. The real main window
// and find window run offscreen; every figure is one user action, from the
// click to the window showing its answer:
//   - opening the find window from the Search menu, first after the main
//     window (PatternsView turns from Key ID order to page order) and again,
//   - each search through its Go button, a key found (the main window
//     brought back on its page, the cell selected) or not (the message),
//   - the keys of a user, of a department and of everyone (20 000 lines),
//   - the grand master's door list in the main window (every labelled key
//     is one of its keys).
//
//   cylindra-bench-findkey [rounds]

#include "flow/WindowFlow.h"
#include "keying/SystemWriter.h"
#include "mainview/frmFindKey.h"
#include "mainview/PageCells.h"
#include "mainview/frmMain.h"
#include "store/KeyUsers.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Form.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QApplication>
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

// Processor time of this thread: what the call itself costs, without the
// time other programs on a busy machine hold the processor.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs body rounds times, each after an untimed setup when one is given,
// and prints min, median, p95 and max of the wall time and the median of the
// processor time.
void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void(int)>& setup = {})
{
    std::vector<double> v, cpu;
    for (int r = 0; r < rounds; ++r) {
        if (setup)
            setup(r);
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        body(r);
        cpu.push_back(threadCpuMs() - cpuStart);
        v.push_back(msSince(start));
    }
    std::sort(v.begin(), v.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-52s n=%-3zu min %7.2f  median %7.2f  p95 %7.2f  max %7.2f ms  cpu median %7.2f ms\n", what,
                v.size(), v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back(),
                cpu[cpu.size() / 2]);
}

// Message boxes would wait for a person; here they answer at once and are counted.
class QuietDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString&, const QString& text, ui::Buttons b, ui::Icon) override
    {
        last = text;
        return b == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    }
    QString last;
};

void exec(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

QString keyId(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); }
QString department(int i) { return QStringLiteral("DEPT %1").arg(i % 40, 2, 10, QLatin1Char('0')); }
QString holder(int i)
{
    return store::holderText(QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("First"),
                             department(i));
}
QString description(int i) { return QStringLiteral("Key %1 of the bench site").arg(i); }

// The records of the bench, written straight in one transaction. The grand
// master (position 108) gets the ID GM.
void fill(int n)
{
    QSqlDatabase db = store::Store::db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid, Cuts, PageNumber, Position FROM Patterns WHERE SystemNumber = ? "
                             "AND NOT Master ORDER BY rowid LIMIT 5000"));
    q.addBindValue(n);
    exec(q);
    struct Key {
        qint64 rowid;
        QString cuts;
        int page, position;
    };
    std::vector<Key> keys;
    while (q.next())
        keys.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?"));
    QSqlQuery reserve(db);
    reserve.prepare(QStringLiteral("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) "
                                   "VALUES (?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < keys.size(); ++i) {
        // As the main window writes a key's record: its fields filled with blanks.
        u.addBindValue(store::labelColumn(keyId(int(i))));
        u.addBindValue(store::fixedWidth(department(int(i)), mainview::DepartmentWidth));
        u.addBindValue(store::fixedWidth(description(int(i)), mainview::DescriptionWidth));
        u.addBindValue(keys[i].rowid);
        exec(u);
        // The register holds the cuts and mark the cuts field shows.
        reserve.addBindValue(n);
        reserve.addBindValue(store::labelColumn(keyId(int(i))));
        reserve.addBindValue(ScrambleText(UnscrambleText(keys[i].cuts).left(8)));
        reserve.addBindValue(keys[i].page);
        reserve.addBindValue(keys[i].position);
        exec(reserve);
    }
    QSqlQuery gm(db);
    gm.prepare(QStringLiteral("UPDATE Patterns SET Label = ? WHERE SystemNumber = ? AND Position = 108"));
    gm.addBindValue(store::labelColumn(QStringLiteral("GM")));
    gm.addBindValue(n);
    exec(gm);
    QSqlQuery d(db);
    d.prepare(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"));
    for (int i = 0; i < 41; ++i) {
        d.addBindValue(n);
        d.addBindValue(i < 40 ? department(i) : QStringLiteral("ALL STAFF"));
        exec(d);
    }
    QSqlQuery door(db);
    door.prepare(QStringLiteral("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                                "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 5000; ++i) {
        door.addBindValue(n);
        door.addBindValue(double(n) * 10000 + i + 1);
        door.addBindValue(QStringLiteral("Door %1").arg(i, 4, 10, QLatin1Char('0')));
        door.addBindValue(QStringLiteral("Building %1").arg(i / 100));
        door.addBindValue(QStringLiteral("Room %1").arg(i));
        door.addBindValue(store::labelColumn(i < 4000 ? keyId(i) : QString()));
        exec(door);
    }
    QSqlQuery user(db);
    user.prepare(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                                "VALUES (?, ?, ?, 'First', ?)"));
    for (int i = 0; i < 5000; ++i) {
        user.addBindValue(n);
        user.addBindValue(i + 1);
        user.addBindValue(QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0')));
        user.addBindValue(department(i));
        exec(user);
    }
    QSqlQuery unit(db);
    unit.prepare(QStringLiteral("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"));
    QSqlQuery held(db);
    held.prepare(QStringLiteral("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                                "VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < 20000; ++i) {
        const QString key = store::labelColumn(keyId(i % 5000));
        const QString id = QString::number(i / 5000 + 1);
        unit.addBindValue(n);
        unit.addBindValue(qint64(n) * 100000 + i + 1);
        unit.addBindValue(key);
        unit.addBindValue(id);
        exec(unit);
        held.addBindValue(n);
        held.addBindValue(i + 1);
        held.addBindValue(key);
        held.addBindValue(id);
        held.addBindValue(store::storedHolderText(holder((i * 7) % 5000)));
        exec(held);
    }
    db.commit();
}

QString lastKeyCuts(int n)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND Position < 104 "
                             "ORDER BY PageNumber DESC, Position DESC LIMIT 1"));
    q.addBindValue(n);
    exec(q);
    q.next();
    return UnscrambleText(q.value(0).toString()).left(7);
}

frmMain* mainWindow() { return ui::FormSlot<frmMain>::loaded(); }

// Opens the find window from the main window's Search menu.
frmFindKey* openFind()
{
    mainWindow()->mnuFind->trigger();
    frmFindKey* f = ui::FormSlot<frmFindKey>::loaded();
    if (!f || !f->isVisible()) {
        std::fprintf(stderr, "the find window did not open\n");
        std::exit(1);
    }
    return f;
}

// Closes a find window left open and lets it go.
void closeFind()
{
    if (frmFindKey* f = ui::FormSlot<frmFindKey>::loaded())
        f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Chooses the first entry that begins with text: descriptions are stored
// with the blanks that fill their field.
void choose(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchStartsWith);
    if (found.isEmpty()) {
        std::fprintf(stderr, "no entry %s\n", qPrintable(text));
        std::exit(1);
    }
    list->setCurrentItem(found.first());
}

void expectShown(int position)
{
    if (!mainWindow()->isVisible() || mainWindow()->selectedCell() != position) {
        std::fprintf(stderr, "the key was not shown at %d\n", position);
        std::exit(1);
    }
}

// Whether two cursors hold the same rows in the same order.
bool samePatterns(store::Recordset a, store::Recordset b)
{
    if (a.RecordCount() != b.RecordCount())
        return false;
    const QStringList fields = a.fieldNames();
    for (a.MoveFirst(), b.MoveFirst(); !a.Eof() && !b.Eof(); a.MoveNext(), b.MoveNext()) {
        if (a.rowid() != b.rowid())
            return false;
        for (const QString& f : fields)
            if (a.text(f) != b.text(f))
                return false;
    }
    return a.Eof() && b.Eof();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QuietDialogs quiet;
    ui::services().dialogs = &quiet;
    flow::install();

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
    std::printf("system: 7 pins, %lld patterns; 5000 labelled keys, 5000 doors, 5000 key users, "
                "20000 units and holders; %d rounds\n",
                static_cast<long long>(created.patternRows), rounds);

    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.ReadPrintPinning = rs.AlterKeyInformation = rs.AddEditProgramUsers = rs.CreateSystem = rs.RunReports =
        rs.IssueKeys = rs.AddEditKeyUsers = true;
    rs.CurrentSystemNumber = n;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    if (!ui::navigator().open(ui::Window::frmMain) || !mainWindow()) {
        std::fprintf(stderr, "the main window did not open\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // Opening the window.
    measure("open from the Search menu, first after the main window", rounds, [](int) { openFind(); },
            [n](int) {
                closeFind();
                store::openPatternsView(n, store::PatternOrder::ByLabel);
            });
    // The page order the window left behind must be the one a reading gives.
    if (!samePatterns(rs.PatternsView, store::queries::patternsByPage(n))) {
        std::fprintf(stderr, "the patterns view is not in the store's page order\n");
        return 1;
    }
    measure("open from the Search menu, again", rounds, [](int) { openFind(); }, [](int) { closeFind(); });
    closeFind();

    // The key searches through their Go buttons.
    frmFindKey* f = nullptr;
    auto openWith = [&f](QLineEdit* (*field)(frmFindKey*), const QString& text) {
        closeFind();
        f = openFind();
        field(f)->setText(text);
    };
    auto labelBox = [](frmFindKey* w) { return w->txtLabel; };
    auto cutsBox = [](frmFindKey* w) { return w->txtCuts; };
    // The main window's part of a jump alone.
    measure("main window alone: show a key (save, page, selection)", rounds,
            [&](int r) { mainWindow()->showKey(1 + r * 13 % 250, r % 2 ? 60 : 104); });
    measure("Key ID, found: main window on the key", rounds,
            [&](int) { f->cmdFindLable->click(); },
            [&](int r) { openWith(labelBox, keyId(4999 - r * 37)); });
    expectShown(rs.CurrentPosition);
    measure("Key ID, not found: the message", rounds, [&](int) { f->cmdFindLable->click(); },
            [&](int) { openWith(labelBox, QStringLiteral("NOSUCH%_'")); });
    measure("cuts, the master key: numerous pages, its cell", rounds, [&](int) { f->cmdFindCuts->click(); },
            [&](int) { openWith(cutsBox, QStringLiteral("6543210")); });
    expectShown(108);
    const QString last = lastKeyCuts(n);
    measure("cuts, the last key: main window on the key", rounds, [&](int) { f->cmdFindCuts->click(); },
            [&](int) { openWith(cutsBox, last); });
    measure("cuts, not found: the message", rounds, [&](int) { f->cmdFindCuts->click(); },
            [&](int) { openWith(cutsBox, QStringLiteral("9999999")); });
    measure("description: main window on the key", rounds, [&](int) { f->Command1->click(); },
            [&](int r) {
                closeFind();
                f = openFind();
                choose(f->lstDescriptions, description(4999 - r * 41));
            });
    closeFind();

    // The units of a user, a department, everyone.
    f = openFind();
    measure("keys of a user", rounds, [&](int r) { choose(f->lstUserList, holder(r * 13)); });
    measure("keys of a department (500 units)", rounds,
            [&](int r) { choose(f->lstDepartment, department(r)); });
    measure("keys of ALL STAFF (20000 units)", rounds,
            [&](int) { choose(f->lstDepartment, QStringLiteral("ALL STAFF")); },
            [&](int) { choose(f->lstDepartment, department(0)); });
    if (f->lstKeys->count() != 20000) {
        std::fprintf(stderr, "unexpected key list of %d entries\n", int(f->lstKeys->count()));
        return 1;
    }
    closeFind();

    // The grand master's door list in the main window.
    frmMain* w = mainWindow();
    w->SelectCell(108);
    measure("main window: the grand master's door list", rounds,
            [&](int) { w->cmdListDoors->click(); });
    std::printf("grand master's doors listed: %d\n", int(w->lstActiveDoors->count()));

    closeFind();
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::resetRunState();
    store::Store::close();
    return 0;
}
