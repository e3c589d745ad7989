// The pin-size and pinning windows in the built program, run as a person
// runs it and driven from the keyboard alone: a brand typed for the open
// system gets its sizes (a period ends each), the pinning window opens on
// the selected key and, with no printer to be had, says so when asked to
// print; the sizes are in the store file after the program has ended.

#include "ProgramKit.h"

#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");

const QString sizesOfRows = QStringLiteral("SELECT Name || '=' || Bottom0 || ',' || Bottom1 || ',' || "
                                           "Bottom2 || ',' || Bottom3 || ',' || Bottom4 || '/' || "
                                           "Top1 || ',' || Top9 FROM Manufacturer ORDER BY rowid");

} // namespace

class TestPinsProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void sizesAndPinningFromTheKeyboard()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(stores::exec(path, {"UPDATE KeySystem SET LockBrand = 'Acme Locks'"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Assignments, Pin Sizes ("Cylindra - Pin Sizes") opens on the
        // system's brand. Tab leaves the brand field: the new brand is
        // added and the first size box takes the keys; a period after a
        // size moves on; Enter saves.
        const qulonglong sizes = openFromMenu(run, main, {"alt+a", "p"}, "Cylindra - Pin Sizes");
        QVERIFY2(sizes, "no pin-size window");
        run.press(sizes, {"Tab"});
        run.type(sizes, ".11.");
        run.type(sizes, ".12.");
        run.type(sizes, "1.5.");
        run.type(sizes, "n/a");
        run.press(sizes, {"Return"});
        waitUntil([&] { return stores::column(path, sizesOfRows).size() == 1; });
        QCOMPARE(stores::column(path, sizesOfRows), QStringList{"Acme Locks=.11,.12,1.5,n/a, / , "});

        // Pinning of the selected key (cell 0, a change key: no question).
        run.press(main, {"alt+p"});
        const qulonglong pinning = run.waitForWindow("Cylindra - Pinning Pattern - Site 1", WindowKind::Form);
        QVERIFY2(pinning, "no pinning window");
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            // No printer here: Print says so, and the window stays.
            run.press(pinning, {"alt+p"});
            const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
            QVERIFY2(box, "no message about the printer");
            QVERIFY(run.answer(box, "Return"));
        }
        run.press(pinning, {"Escape"});
        QVERIFY2(run.waitUntilGone("Cylindra - Pinning Pattern"), "the pinning window stays after Escape");

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
        QCOMPARE(stores::column(path, sizesOfRows), QStringList{"Acme Locks=.11,.12,1.5,n/a, / , "});
    }
};

QTEST_MAIN(TestPinsProgram)
#include "tst_pinsprogram.moc"
