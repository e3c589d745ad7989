// The report selection windows and the Key List Chart in the built
// program, from the keyboard as a person would: the Print menu opens them,
// a print without a printer says so, the preview shows and goes with
// Escape, and Escape leaves the window for the main window.

#include "ProgramKit.h"

#include <QPrinterInfo>
#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString usersTitle = QStringLiteral("Cylindra - Key List by User");

// File, Print and the entry of that access key.
void printMenu(ProgramRun& run, qulonglong main, const QString& key)
{
    run.press(main, {"alt+f"});
    run.press(main, {"p"});
    run.press(main, {key});
}

} // namespace

class TestReportsProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void printMenuFromTheKeyboard()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(stores::exec(path,
                             {"UPDATE Patterns SET Label = 'A1          ', Description = 'Office' "
                              "WHERE SystemNumber = 1 AND PageNumber = 1 AND Position = 0",
                              "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                              "VALUES (1, 1, 'Smith', 'John', 'ADMIN')"}));

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        printMenu(run, main, "u");
        const qulonglong users = run.waitForWindow(usersTitle, WindowKind::Form);
        QVERIFY2(users, qPrintable("no Keys by Users window: " + run.visibleNow().join(", ")));
        run.press(users, {"alt+l"});
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            // No printer here: Print says so, and the window stays.
            run.press(users, {"alt+p"});
            const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
            QVERIFY2(box, "no message about the printer");
            QVERIFY(run.answer(box, "Return"));
            QVERIFY(run.visibleNow().contains(usersTitle));
        }
        run.press(users, {"alt+v"});
        const qulonglong preview = run.waitForWindow("Keys by Users");
        QVERIFY2(preview, qPrintable("no preview: " + run.visibleNow().join(", ")));
        run.press(preview, {"Escape"});
        QVERIFY2(run.waitUntilGone("Keys by Users"), "the preview stays");
        run.press(users, {"Escape"});
        QVERIFY2(run.waitUntilGone(usersTitle), "the window stays after Escape");
        QVERIFY(run.visibleNow().contains(title));

        // The Key List Chart's preview entry.
        printMenu(run, main, "v");
        const qulonglong list = run.waitForWindow("Key List Chart");
        QVERIFY2(list, qPrintable("no Key List Chart preview: " + run.visibleNow().join(", ")));
        run.press(list, {"Escape"});
        QVERIFY2(run.waitUntilGone("Key List Chart"), "the preview stays");

        const QString ending = exitFromMainWindow(run, main, title);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
    }
};

QTEST_MAIN(TestReportsProgram)
#include "tst_reportsprogram.moc"
