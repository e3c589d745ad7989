// Two built programs on one store file, both in their doors window on the
// door 101: the second to save a location typed for it is refused with a
// message instead of writing over the first one's save. The store file,
// read after both programs have ended normally, holds the first save.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString doorsTitle = QStringLiteral("Cylindra - Doors - Site 1");

// Opens the doors window and types a location for the door 101, which the
// label box shows once it is left.
qulonglong typeLocation(ProgramRun& run, qulonglong main, const QString& location)
{
    const qulonglong doors = openFromMenu(run, main, {"alt+a", "d"}, doorsTitle);
    if (!doors)
        return 0;
    run.type(doors, "101");
    run.press(doors, {"Tab"});
    run.type(doors, location);
    return doors;
}

} // namespace

class TestChangedElsewhereProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void theSecondSaveOfADoorIsRefused()
    {
        QTemporaryDir folder;
        QTemporaryDir otherFolder;
        const QString path = stores::withCompany(folder.path(), 1);
        stores::withCompany(otherFolder.path(), 1);
        QVERIFY(stores::exec(path, {"INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, "
                                    "DoorDescription, CutsLabel) "
                                    "VALUES (1, 10001, '101', 'Main building', 'Front door', '            ')"}));
        const QString doorRows = QStringLiteral("SELECT DoorLabel || '|' || DoorLocation || '|' || DoorDescription "
                                                "FROM Doors ORDER BY rowid");

        ProgramRun first(display, folder.path());
        QVERIFY(first.started());
        const qulonglong firstMain = openMainWindow(first, title);
        QVERIFY2(firstMain, "no main window of the first program");
        const qulonglong firstDoors = typeLocation(first, firstMain, "Annex");
        QVERIFY2(firstDoors, "no doors window in the first program");

        // The second program, on the first one's store file, saves first.
        ProgramRun second(display, otherFolder.path(), {}, {"--db", path});
        QVERIFY(second.started());
        const qulonglong secondMain = openMainWindow(second, title);
        QVERIFY2(secondMain, "no main window of the second program");
        const qulonglong secondDoors = typeLocation(second, secondMain, "Workshop");
        QVERIFY2(secondDoors, "no doors window in the second program");
        second.press(secondDoors, {"Return"});
        QVERIFY2(waitUntil([&] {
                     return stores::column(path, doorRows) == QStringList{"101|Workshop|Front door"};
                 }),
                 "the second program's save never reached the store");

        // The first program's save finds the door changed since it was shown.
        first.press(firstDoors, {"Return"});
        QVERIFY2(waitUntil([&] { return first.visibleNow().count(title) >= 2; }),
                 "the first program saved without a word");
        const qulonglong box = first.waitForWindow(title, WindowKind::Dialog, 1000);
        QVERIFY2(box, "the message of the refusal is no dialog");
        QVERIFY(first.answer(box));
        QCOMPARE(stores::column(path, doorRows), QStringList{"101|Workshop|Front door"});

        for (auto [run, doors, main] : {std::tuple<ProgramRun*, qulonglong, qulonglong>{&first, firstDoors, firstMain},
                                        {&second, secondDoors, secondMain}}) {
            run->press(doors, {"Escape"});
            QVERIFY2(run->waitUntilGone(doorsTitle), "a doors window stays");
            const QString ending = exitFromMainWindow(*run, main, title);
            QVERIFY2(ending.isEmpty(), qPrintable(ending));
        }
        QCOMPARE(stores::column(path, doorRows), QStringList{"101|Workshop|Front door"});
    }
};

QTEST_GUILESS_MAIN(TestChangedElsewhereProgram)
#include "tst_changedelsewhereprogram.moc"
