// Two programs on one store: a department that another program adds while
// the built program shows its departments window appears in that window's
// list with nobody touching it, and can be deleted from there. On a file,
// and on a database of the kit's PostgreSQL server, where the other program
// is another workstation adding a key user of a new department.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include <QtTest>

#include <functional>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");

// The departments of the store on the server, read through a session of
// the test's own.
QStringList serverDepartments(const PostgresServer& server, const QString& database)
{
    return PostgresSession(server, database).column("SELECT Department FROM Department");
}

// Opens the departments window, lets `addStores` add STORES from another
// program, waits until the window's list shows it, and deletes it there.
void followAndDelete(ProgramRun& run, const std::function<void()>& addStores,
                     const std::function<QStringList()>& departments)
{
    const qulonglong main = openMainWindow(run, title);
    QVERIFY2(main, "no main window");
    const qulonglong window = openFromMenu(run, main, {"alt+e", "d"}, "Cylindra - Departments - Site 1");
    QVERIFY2(window, "no departments window");
    QVERIFY(run.settle(window));

    addStores();

    // While the list is empty, Down chooses nothing and Delete has nothing
    // to ask about, and neither reads the store. Once the window has read
    // the new list by itself, Down chooses STORES and Delete asks.
    QVERIFY2(waitUntil(
                 [&] {
                     run.press(window, {"Down", "alt+d"});
                     run.settle(window);
                     return run.visibleNow().count(title) >= 2;
                 },
                 30000),
             "the department added by another program never showed in the list");
    const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
    QVERIFY2(box, "no question before the delete");
    QVERIFY(run.answer(box, "alt+y"));
    QVERIFY2(waitUntil([&] { return departments().isEmpty(); }), "the department chosen in the list was not deleted");
    run.press(window, {"Escape"});

    const QString ending = exitFromMainWindow(run, main, title);
    QVERIFY2(ending.isEmpty(), qPrintable(ending));
}

} // namespace

class TestOtherProgramWrites : public ProgramTest {
    Q_OBJECT
private slots:
    void aListFollowsAnotherProgramsWrite()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QCOMPARE(stores::column(path, "SELECT Department FROM Department"), QStringList{});

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        followAndDelete(
            run,
            [&] {
                // Another program (this test, through a connection of its own) adds one.
                QVERIFY(stores::exec(path, {"INSERT INTO Department (SystemNumber, Department) VALUES (1, 'STORES')"}));
            },
            [&] { return stores::column(path, "SELECT Department FROM Department"); });
    }

    void aListFollowsAnotherWorkstationsWrite()
    {
        PostgresServer server;
        START_POSTGRES_OR_SKIP(server);
        QString why;
        QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
        QTemporaryDir folder;
        const QString file = stores::withCompany(folder.path(), 1);
        QProcess copy;
        copy.start(cliPath(), {"copy", "--from", file, "--to", server.uri("shop")});
        QVERIFY(copy.waitForFinished(120000));
        QVERIFY2(copy.exitCode() == 0, copy.readAllStandardError().constData());
        QCOMPARE(serverDepartments(server, "shop"), QStringList{});

        ProgramRun run(display, folder.path(), {}, {"--db", server.uri("shop")});
        QVERIFY(run.started());
        followAndDelete(
            run,
            [&] {
                QProcess other;
                other.start(QStringLiteral(CYL_ASSIGN_PROBE),
                            {server.uri("shop"), "add-user", "1", "Smith", "John", "STORES"});
                QVERIFY(other.waitForFinished(60000));
                QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
                QCOMPARE(serverDepartments(server, "shop"), QStringList{"STORES"});
            },
            [&] { return serverDepartments(server, "shop"); });
    }
};

QTEST_GUILESS_MAIN(TestOtherProgramWrites)
#include "tst_otherprogramwrites.moc"
