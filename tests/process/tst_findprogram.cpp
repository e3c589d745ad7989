// The find window in the built program, driven from the keyboard as a
// person would: a Key ID that is not there brings the message and leaves
// the main window hidden; one that is there brings the main window back and
// closes the find window; Escape leaves it for the main window.

#include "ProgramKit.h"

#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString findTitle = QStringLiteral("Cylindra - Find Key or User - Site 1");

// Waits until the program's visible windows are those expected to be (and
// not those expected not to be) visible.
bool waitForVisible(ProgramRun& run, const QStringList& shown, const QStringList& hidden, int timeoutMs = 10000)
{
    return waitUntil(
        [&] {
            const QStringList now = run.visibleNow();
            bool ok = true;
            for (const QString& name : shown)
                ok = ok && now.contains(name);
            for (const QString& name : hidden)
                ok = ok && !now.contains(name);
            return ok;
        },
        timeoutMs);
}

} // namespace

class TestFindProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void findAKeyFromTheKeyboard()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(stores::exec(path, {"UPDATE Patterns SET Label = 'A1          ' WHERE SystemNumber = 1 "
                                    "AND PageNumber = 3 AND Position = 7"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        // Search, a Key ID that is not there: the message, over the find
        // window alone.
        run.press(main, {"alt+s"});
        qulonglong find = run.waitForWindow(findTitle, WindowKind::Form);
        QVERIFY2(find, "no find window");
        run.type(find, "a1");
        run.press(find, {"Return"});
        const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
        QVERIFY2(box, "no message for a Key ID that is not there");
        QVERIFY(run.answer(box));
        QVERIFY2(waitForVisible(run, {findTitle}, {title}), qPrintable(run.visibleNow().join(", ")));

        // The Key ID that is there: the main window comes back, the find window goes.
        run.press(find, {"ctrl+a"});
        run.type(find, "A1");
        run.press(find, {"Return"});
        QVERIFY2(waitForVisible(run, {title}, {findTitle}), qPrintable(run.visibleNow().join(", ")));

        // Escape leaves a new find window for the main window.
        run.press(main, {"alt+s"});
        find = run.waitForWindow(findTitle, WindowKind::Form);
        QVERIFY2(find, "no second find window");
        run.press(find, {"Escape"});
        QVERIFY2(waitForVisible(run, {title}, {findTitle}), qPrintable(run.visibleNow().join(", ")));
        QVERIFY(run.started());
        QVERIFY(!run.crashed());
    }
};

QTEST_GUILESS_MAIN(TestFindProgram)
#include "tst_findprogram.moc"
