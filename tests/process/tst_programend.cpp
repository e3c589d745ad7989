// Every way the built program ends, each run as a person would run it: the
// process is gone within seconds with status 0, and nothing is written.

#include "ProgramKit.h"

#include <QDir>
#include <QtTest>

namespace {

const QString title = QStringLiteral("Cylindra for Acme");
const QString logOnTitle = QStringLiteral("Cylindra   Log On");

} // namespace

class TestProgramEnd : public ProgramTest {
    Q_OBJECT
private slots:
    void ends_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("systems");
        QTest::newRow("log-on Exit") << "logOnExit" << 0;
        QTest::newRow("log-on closed by its frame") << "logOnClosed" << 0;
        QTest::newRow("third failed log-on") << "threeFailures" << 0;
        QTest::newRow("catalogue closed by its frame") << "catalogueClosed" << 1;
        QTest::newRow("creation Cancel without a system") << "createCancel" << 0;
        QTest::newRow("exit window OK") << "exitWindow" << 1;
    }
    void ends()
    {
        QFETCH(QString, way);
        QFETCH(int, systems);
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), systems);
        const QByteArray before = contentHash(path);

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        if (way == "logOnExit") {
            const qulonglong window = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY(window);
            run.press(window, {"alt+x"});
        } else if (way == "logOnClosed") {
            const qulonglong window = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY(window);
            run.closeByFrame(window);
        } else if (way == "threeFailures") {
            const qulonglong window = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY(window);
            run.press(window, {"ctrl+a"});
            run.type(window, "Administrator");
            run.press(window, {"Tab"});
            for (int attempt = 1; attempt <= 3; ++attempt) {
                // The password box keeps the focus, its text selected.
                run.type(window, QString("wrong%1").arg(attempt));
                run.press(window, {"Return"});
                const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
                QVERIFY2(box, qPrintable(QString("no message after attempt %1").arg(attempt)));
                if (attempt < 3)
                    QVERIFY2(run.started(), "the program ended before the third attempt");
                QVERIFY(run.answer(box));
            }
        } else if (way == "catalogueClosed") {
            QVERIFY2(logOnAsAdministrator(run), "no log-on window");
            const qulonglong catalogue = run.waitForWindow("Cylindra - Open File", WindowKind::Form);
            QVERIFY(catalogue);
            run.closeByFrame(catalogue);
        } else if (way == "createCancel") {
            QVERIFY2(logOnAsAdministrator(run), "no log-on window");
            const qulonglong creation = run.waitForWindow("Cylindra - Create Master Key", WindowKind::Form);
            QVERIFY(creation);
            run.press(creation, {"alt+c"});
        } else if (way == "exitWindow") {
            const qulonglong main = openMainWindow(run, title);
            QVERIFY2(main, "no main window");
            run.press(main, {"alt+x"});
            const qulonglong exitWindow = run.waitForWindow(title, WindowKind::Form);
            QVERIFY2(exitWindow, "no exit window");
            run.press(exitWindow, {"alt+o"});
        }
        const QString ending = endsCleanly(run);
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
        QCOMPARE(contentHash(path), before);
    }

    // A system whose stored values cannot be read: the main window reports
    // the damage and the catalogue comes back; nothing is written, and the
    // run still ends normally.
    void damagedSystemReturnsToTheCatalogue()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        QVERIFY(stores::exec(path, {"UPDATE KeySystem SET NumberOfPins = NULL"}));
        const QByteArray before = contentHash(path);

        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        QVERIFY2(logOnAsAdministrator(run), "no log-on window");
        const qulonglong catalogue = run.waitForWindow("Cylindra - Open File", WindowKind::Form);
        QVERIFY(catalogue);
        run.press(catalogue, {"alt+o"});
        const qulonglong box = run.waitForWindow(title, WindowKind::Dialog);
        QVERIFY2(box, "no message about the damage");
        QVERIFY(run.answer(box));
        QTRY_COMPARE_WITH_TIMEOUT(run.visibleNow(), QStringList{"Cylindra - Open File"}, 10000);
        run.closeByFrame(catalogue);
        QVERIFY2(run.waitForEnd(10000), "the program lives on");
        QCOMPARE(run.exitCode(), 0);
        for (const SeenWindow& w : run.windowsSeen())
            QVERIFY2(w.name != title || w.dialog, "the main window was shown");
        QCOMPARE(contentHash(path), before);
    }

    // The inactivity log-off: seven quiet minutes in the main window, then a
    // two-minute count-down that ends the run. The program's clock runs a
    // hundred times faster here (libfaketime), so this takes seconds.
    void logOffCountDownEnds()
    {
        QString library;
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/faketime"}) {
            const QStringList found =
                QDir(QLatin1String(folder)).entryList({"libfaketimeMT.so*"}, QDir::Files);
            if (!found.isEmpty() && library.isEmpty())
                library = QDir(QLatin1String(folder)).filePath(found.first());
        }
        if (library.isEmpty())
            QSKIP("libfaketime is not installed (./scripts/deps installs faketime)");
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        const QByteArray before = contentHash(path);
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", library);
        env.insert("FAKETIME", "+0 x100");
        // The sanitizer build wants its runtime first; the preloaded clock is
        // harmless to it.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
        // No pointer over any window: mouse movement would cancel the log-off.
        xdotool(display, {"mousemove", "1599", "1199"});

        ProgramRun run(display, folder.path(), env);
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");
        // Text typed into the company window and left unsaved: closing that
        // window would ask about it, and no question may hold up the end.
        run.press(main, {"alt+e", "c"});
        const qulonglong company = run.waitForWindow("Cylindra - Your Company Info", WindowKind::Form);
        QVERIFY2(company, "no company window");
        run.type(company, "Harbour");
        QVERIFY2(run.waitForWindow("System Inactivity Detected", WindowKind::Any, 60000),
                 "no log-off window");
        const bool ended = run.waitForEnd(30000);
        if (!ended || run.exitCode() != 0)
            qWarning("%s", qPrintable(run.output()));
        QVERIFY2(ended, "the count-down did not end the program");
        QVERIFY(!run.crashed());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(contentHash(path), before);
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
