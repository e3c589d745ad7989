// Report Lost in the built program, driven from the keyboard alone: a unit
// of a key chosen in the key users window, the Report Lost window opened on
// it, a note typed and the loss recorded, found in the store file after the
// program has ended normally.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");

} // namespace

class TestLostProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void reportALostUnitFromTheKeyboard()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(stores::exec(
            path, {"UPDATE Patterns SET Label = 'A1          ', Department = 'SALES' "
                   "WHERE SystemNumber = 1 AND PageNumber = 1 AND Position = 0",
                   "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                   "VALUES (1, 1, 'Smith', 'Ann', 'SALES')",
                   "INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (1, 100001, 'A1          ', '7')",
                   "INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                   "VALUES (1, 1, 'A1          ', '7', 'Smith Ann - SALES')",
                   "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
                   "VALUES (1, 10001, '101', 'Main building', 'Front door', 'A1          ')"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Assignments, Key Users: from the last name box four tabs reach the
        // Key IDs, five more the units; Home and space choose the first of each.
        const qulonglong users = openFromMenu(run, main, {"alt+a", "k"}, "Cylindra - Key Users - Site 1");
        QVERIFY2(users, "no key users window");
        run.press(users, {"Tab", "Tab", "Tab", "Tab", "Home", "space"});
        run.press(users, {"Tab", "Tab", "Tab", "Tab", "Tab", "Home", "space"});
        run.press(users, {"alt+l"});
        const qulonglong lost = run.waitForWindow("Cylindra - Report Lost", WindowKind::Form);
        QVERIFY2(lost, qPrintable("no Report Lost window; seen: " + run.visibleNow().join(", ")));

        run.press(lost, {"alt+n"});
        run.type(lost, "left on the bus");
        run.press(lost, {"alt+l"});
        QVERIFY2(run.waitUntilGone("Cylindra - Report Lost"), "the Report Lost window stayed");
        QVERIFY2(waitUntil([&] {
                     return stores::column(path, "SELECT Kind || '|' || UnitID || '|' || Note FROM KeyEvents")
                            == QStringList{"lost|7|left on the bus"};
                 }),
                 "the loss never reached the store");
        run.press(users, {"Escape"});

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
        QCOMPARE(stores::column(path, "SELECT trim(KeyID) || '|' || Holder || '|' || Kind FROM KeyEvents"),
                 QStringList{"A1|Smith Ann|lost"});
        // The holder row stays: a lost unit is still the holder's until found or returned.
        QCOMPARE(stores::column(path, "SELECT UserID FROM UsertoUnit"), QStringList{"Smith Ann - SALES"});
    }
};

QTEST_GUILESS_MAIN(TestLostProgram)
#include "tst_lostprogram.moc"
