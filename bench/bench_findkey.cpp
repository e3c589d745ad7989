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
//   cylindra-bench-findkey [--db URI | --server] [rounds]

#include "BenchKit.h"
#include "BenchWindows.h"

#include "flow/WindowFlow.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::department;
using bench::description;
using bench::holder;
using bench::keyId;
using bench::measure;

frmMain* mainWindow() { return ui::FormSlot<frmMain>::loaded(); }

// Opens the find window from the main window's Search menu.
frmFindKey* openFind()
{
    mainWindow()->controls().mnuFind->trigger();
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
    bench::takeStoreOptions(argc, argv);
    QApplication app(argc, argv);
    const int rounds = bench::rounds(argc, argv, 20);
    bench::QuietDialogs quiet;
    ui::services().dialogs = &quiet;
    flow::install();

    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    const bench::System created = bench::createLargeSystem();
    const int n = created.number;
    bench::SiteOptions site;
    site.reserveKeys = true;
    site.grandMasterAndAllStaff = true;
    site.departmentWidth = mainview::DepartmentWidth;
    site.descriptionWidth = mainview::DescriptionWidth;
    bench::fillSite(n, site);
    std::printf("system: 7 pins, %lld patterns; %s; %d rounds\n", static_cast<long long>(created.patternRows),
                qPrintable(bench::siteSummary()), rounds);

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
    const QString last = bench::lastKeyCuts(n);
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
            [&](int) { w->controls().cmdListDoors->click(); });
    std::printf("grand master's doors listed: %d\n", int(w->controls().lstActiveDoors->count()));

    closeFind();
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::resetRunState();
    store::Store::close();
    return 0;
}
