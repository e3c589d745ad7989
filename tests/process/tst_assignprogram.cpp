// The departments, doors and key users windows in the built program, run
// as a person runs it and driven from the keyboard alone: a department
// renamed, a door saved and a key user added, each found in the store file
// after the program has ended normally.

#include "ProgramKit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");

} // namespace

class TestAssignProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void keyboardOnlyChangesReachTheStore()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(
            stores::exec(path, {"UPDATE Patterns SET Label = 'A1          ', Department = 'Sales' "
                                "WHERE SystemNumber = 1 AND PageNumber = 1 AND Position = 0",
                                "INSERT INTO Department (SystemNumber, Department) VALUES (1, 'SALES')"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Edit, Departments: the first name is chosen; Enter renames, Enter
        // saves, Escape closes.
        const qulonglong departments =
            openFromMenu(run, main, {"alt+e", "d"}, "Cylindra - Departments - Site 1");
        QVERIFY2(departments, "no departments window");
        run.press(departments, {"Return"});
        run.type(departments, "Stores");
        run.press(departments, {"Return"});
        QVERIFY2(waitUntil([&] {
                     return stores::column(path, "SELECT Department FROM Department") == QStringList{"STORES"};
                 }),
                 "the renamed department never reached the store");
        run.press(departments, {"Escape"});

        // Assignments, Doors: the label box has the focus; Enter saves.
        const qulonglong doors = openFromMenu(run, main, {"alt+a", "d"}, "Cylindra - Doors - Site 1");
        QVERIFY2(doors, "no doors window");
        run.type(doors, "101");
        run.press(doors, {"Tab"});
        run.type(doors, "Main building");
        run.press(doors, {"Tab"});
        run.type(doors, "Front door");
        run.press(doors, {"Return"});
        QVERIFY2(waitUntil([&] { return stores::column(path, "SELECT DoorLabel FROM Doors") == QStringList{"101"}; }),
                 "the door never reached the store");
        run.press(doors, {"Escape"});

        // Assignments, Key Users: the last name box has the focus; Enter adds.
        const qulonglong users = openFromMenu(run, main, {"alt+a", "k"}, "Cylindra - Key Users - Site 1");
        QVERIFY2(users, "no key users window");
        run.type(users, "Smith");
        run.press(users, {"Tab"});
        run.type(users, "Ann");
        run.press(users, {"Tab"});
        run.type(users, "stores");
        run.press(users, {"Return"});
        QVERIFY2(
            waitUntil([&] { return stores::column(path, "SELECT Lastname FROM KeyUsers") == QStringList{"Smith"}; }),
            "the key user never reached the store");
        run.press(users, {"Escape"});

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));

        QCOMPARE(stores::column(path, "SELECT Department FROM Department"), QStringList{"STORES"});
        QCOMPARE(stores::column(path, "SELECT trim(Department) FROM Patterns WHERE Label = 'A1          '"),
                 QStringList{"STORES"});
        QCOMPARE(stores::column(path,
                                "SELECT DoorLabel || '|' || DoorLocation || '|' || DoorDescription || '|' || "
                                "CAST(Doorid AS INTEGER) FROM Doors"),
                 QStringList{"101|Main building|Front door|10001"});
        QCOMPARE(stores::column(path,
                                "SELECT Lastname || '|' || Firstname || '|' || Department || '|' || UserID "
                                "FROM KeyUsers"),
                 QStringList{"Smith|Ann|STORES|1"});
    }
};

QTEST_GUILESS_MAIN(TestAssignProgram)
#include "tst_assignprogram.moc"
