// Opening another system in the built program, driven from the keyboard: a
// window of the old system holding typed text asks first, and No (Enter)
// keeps it and the old system open; Yes closes it with the old system, and
// the window opened afterwards names the new system in its caption.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString catalogueTitle = QStringLiteral("Cylindra - Open File");

} // namespace

class TestSystemSwitchProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void windowsOfTheOldSystemGoWithIt()
    {
        QTemporaryDir folder;
        QVERIFY(!stores::withCompany(folder.path(), 2).isEmpty());
        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Search: the find window of Site 1, with a Key ID typed.
        const QString findOne = QStringLiteral("Cylindra - Find Key or User - Site 1");
        run.press(main, {"alt+s"});
        const qulonglong find = run.waitForWindow(findOne, WindowKind::Form);
        QVERIFY2(find, "no find window naming Site 1");
        run.type(find, "A1");

        // File, Open asks; Enter answers No and nothing changes.
        run.press(main, {"ctrl+o"});
        qulonglong question = run.waitForWindow(title, WindowKind::Dialog);
        QVERIFY2(question, "no question about the typed Key ID");
        QVERIFY(run.answer(question, "Return"));
        QVERIFY2(waitUntil([&] {
                     const QStringList shown = run.visibleNow();
                     return shown.contains(findOne) && shown.contains(title) && !shown.contains(catalogueTitle);
                 }),
                 qPrintable(run.visibleNow().join(", ")));

        // Yes: the find window goes with Site 1 and the catalogue shows.
        run.press(main, {"ctrl+o"});
        question = run.waitForWindow(title, WindowKind::Dialog);
        QVERIFY2(question, "no second question");
        QVERIFY(run.answer(question, "alt+y"));
        const qulonglong catalogue = run.waitForWindow(catalogueTitle, WindowKind::Form);
        QVERIFY2(catalogue, "no catalogue after Yes");
        QVERIFY2(run.waitUntilGone(findOne), qPrintable(run.visibleNow().join(", ")));

        // Site 2, the second entry; its find window names it.
        run.press(catalogue, {"Down", "alt+o"});
        main = run.waitForWindow(title, WindowKind::Form);
        QVERIFY2(main, "no main window on Site 2");
        run.press(main, {"alt+s"});
        const qulonglong findTwo = run.waitForWindow(QStringLiteral("Cylindra - Find Key or User - Site 2"),
                                                     WindowKind::Form);
        QVERIFY2(findTwo, "no find window naming Site 2");
        run.press(findTwo, {"Escape"});

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
    }
};

QTEST_GUILESS_MAIN(TestSystemSwitchProgram)
#include "tst_systemswitchprogram.moc"
