// Two programs on one store file: a department that another program adds
// while the built program shows its departments window appears in that
// window's list with nobody touching it, and can be deleted from there.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");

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
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");
        const qulonglong departments =
            openFromMenu(run, main, {"alt+e", "d"}, "Cylindra - Departments - Site 1");
        QVERIFY2(departments, "no departments window");
        QVERIFY(run.settle(departments));

        // Another program (this test, through a connection of its own) adds one.
        QVERIFY(stores::exec(path, {"INSERT INTO Department (SystemNumber, Department) VALUES (1, 'STORES')"}));

        // While the list is empty, Down chooses nothing and Delete has nothing
        // to ask about, and neither reads the store. Once the window has read
        // the new list by itself, Down chooses STORES and Delete asks.
        QVERIFY2(waitUntil(
                     [&] {
                         run.press(departments, {"Down", "alt+d"});
                         run.settle(departments);
                         return run.visibleNow().count(title) >= 2;
                     },
                     30000),
                 "the department added by another program never showed in the list");
        const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
        QVERIFY2(box, "no question before the delete");
        QVERIFY(run.answer(box, "alt+y"));
        QVERIFY2(waitUntil([&] { return stores::column(path, "SELECT Department FROM Department").isEmpty(); }),
                 "the department chosen in the list was not deleted");
        run.press(departments, {"Escape"});

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
    }
};

QTEST_GUILESS_MAIN(TestOtherProgramWrites)
#include "tst_otherprogramwrites.moc"
