// Door labels in the built program, typed as a person types them: a label
// that would share its first 12 characters with another door, and an empty
// one, are refused with a message; the location and description typed stay,
// and the mended label saves them. The store file, read after the program
// has ended normally, holds exactly the doors that were meant.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString doorsTitle = QStringLiteral("Cylindra - Doors - Site 1");

// Save pressed in the doors window brings a message box, answered with
// Enter. The box bears the main window's title; X may give a later box the
// id of an earlier one, which the run then knows already: that box is
// waited for as a second visible window of the title.
bool refused(ProgramRun& run, qulonglong doors, qulonglong* box)
{
    run.press(doors, {"Return"});
    if (!waitUntil([&] { return run.visibleNow().count(title) >= 2; }))
        return false;
    if (const qulonglong fresh = run.waitForWindow(title, WindowKind::Dialog, 1000))
        *box = fresh;
    return *box && run.answer(*box);
}

} // namespace

class TestDoorsProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void refusedLabelsKeepTheTyping()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        // A door an older store kept with a label longer than 12 characters.
        QVERIFY(stores::exec(path, {"INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, "
                                    "DoorDescription, CutsLabel) "
                                    "VALUES (1, 10001, 'Conference Room 1', 'Upstairs', 'Teak', '            ')"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Assignments, Doors: the label box has the focus.
        const qulonglong doors = openFromMenu(run, main, {"alt+a", "d"}, doorsTitle);
        QVERIFY2(doors, "no doors window");

        // "Conference Room 2" cannot be told from Conference Room 1 in the lists.
        run.type(doors, "Conference Room 2");
        run.press(doors, {"Tab"});
        run.type(doors, "Hall");
        run.press(doors, {"Tab"});
        run.type(doors, "Oak");
        qulonglong box = 0;
        QVERIFY2(refused(run, doors, &box), "no message for a label over 12 characters");

        // The label is chosen in its box to be mended; location and
        // description are still what was typed.
        run.type(doors, "Conf Room 2");
        run.press(doors, {"Tab"});
        run.press(doors, {"Return"});
        // Saved, the boxes are emptied and the label box has the focus: an
        // empty label is refused too.
        run.press(doors, {"Tab"});
        run.type(doors, "Basement");
        QVERIFY2(refused(run, doors, &box), "no message for an empty label");

        run.press(doors, {"Escape"});
        QVERIFY2(run.waitUntilGone(doorsTitle), "the doors window stays");
        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));

        QCOMPARE(stores::column(path, "SELECT DoorLabel || '|' || DoorLocation || '|' || DoorDescription || '|' || "
                                      "CAST(Doorid AS INTEGER) FROM Doors ORDER BY rowid"),
                 QStringList({"Conference Room 1|Upstairs|Teak|10001", "Conf Room 2|Hall|Oak|10002"}));
    }
};

QTEST_GUILESS_MAIN(TestDoorsProgram)
#include "tst_doorsprogram.moc"
