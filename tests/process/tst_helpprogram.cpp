// The help in the built program: on a first run the company window's Help
// opens the help at that window's section, Escape closes it, the Change
// Password window after a log-on with the delivered password opens its own,
// and then the creation window's Help opens its own section, whose Index finds
// a keyword.

#include "ProgramKit.h"

#include "support/TestStore.h"
#include "ui/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QString helpFile = QStringLiteral(CYL_HELP_FILE);

// The title the help viewer gives the section with this anchor.
QString sectionTitle(const QString& anchor)
{
    ui::HelpViewer::showHelp(helpFile, ui::HelpCommand::Contents, 0, {});
    ui::HelpViewer* v = ui::HelpViewer::instance();
    QString title;
    if (v) {
        for (const auto& s : v->sections())
            if (s.anchor == anchor)
                title = s.title;
        delete v;
    }
    return title;
}

// The program's visible help window, or 0.
qulonglong helpWindow(const VirtualDisplay& display, ProgramRun& run)
{
    return xdotool(display, {"search", "--all", "--onlyvisible", "--pid", QString::number(run.pid()), "--name",
                             "^Cylindra Help"})
        .section(QLatin1Char('\n'), 0, 0)
        .toULongLong();
}

} // namespace

class TestHelpProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void theProgramOpensHelpAtTheWindowThatAsks()
    {
        const QString companyTitle = sectionTitle(QStringLiteral("frmCompanyInfo"));
        const QString createTitle = sectionTitle(QStringLiteral("topic70"));
        const QString changeTitle = sectionTitle(QStringLiteral("frmChangePassword"));
        const QString ruleTitle = sectionTitle(QStringLiteral("pinningrule"));
        QVERIFY(!companyTitle.isEmpty() && !createTitle.isEmpty() && !changeTitle.isEmpty() &&
                !ruleTitle.isEmpty());

        // A copy of the program with its help and a fresh store.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("help/pictures")));
        const QDir helpDir = QFileInfo(helpFile).dir();
        QVERIFY(QFile::copy(helpFile, dir.filePath(QStringLiteral("help/Cylindra-help.html"))));
        for (const QString& p : QDir(helpDir.filePath(QStringLiteral("pictures"))).entryList(QDir::Files))
            QFile::copy(helpDir.filePath(QStringLiteral("pictures/") + p),
                        dir.filePath(QStringLiteral("help/pictures/") + p));
        copyDeliveredStore(dir.path());

        ProgramRun run(display, dir.path());
        QVERIFY(run.started());
        qulonglong help = 0;
        const auto helpShows = [&](const QString& section) {
            return waitUntil([&] {
                help = helpWindow(display, run);
                return help &&
                       xdotool(display, {"getwindowname", QString::number(help)}).trimmed() ==
                           QStringLiteral("Cylindra Help - ") + section;
            });
        };
        const auto helpTitle = [&] {
            return help ? xdotool(display, {"getwindowname", QString::number(help)}).trimmed()
                        : QStringLiteral("no help window");
        };

        // First run: welcome, then the company window, whose Help opens the
        // section named after it. The start shows the splash and checks the
        // store first; a loaded machine may take a while.
        const qulonglong welcome = run.waitForWindow("Running Cylindra for the First Time", WindowKind::Any, 60000);
        QVERIFY2(welcome, qPrintable("no welcome window; the program said: " + run.output()));
        run.press(welcome, {"Return"});
        const qulonglong company = run.waitForWindow("Cylindra - Your Company Info");
        QVERIFY2(company, "no company window");
        run.press(company, {"alt+h"});
        QVERIFY2(helpShows(companyTitle), qPrintable(helpTitle()));
        run.press(help, {"Escape"});
        QVERIFY2(waitUntil([&] { return helpWindow(display, run) == 0; }), "Escape did not close the help window");

        // Log on; with no key system yet the creation window follows, and its
        // Help opens topic 70.
        run.press(company, {"alt+s"});
        const qulonglong logOn = run.waitForWindow("Cylindra   Log On");
        QVERIFY2(logOn, "no log-on window");
        run.press(logOn, {"ctrl+a", "BackSpace"});
        run.type(logOn, "Administrator");
        run.press(logOn, {"Tab"});
        run.type(logOn, "vintrelo");
        run.press(logOn, {"Return"});
        // The delivered password: a new one first, and the window's Help
        // opens its own section.
        const qulonglong change = run.waitForWindow("Cylindra - Change Password");
        QVERIFY2(change, "no Change Password window after a log-on with the delivered password");
        QVERIFY2(!run.visibleNow().contains(QStringLiteral("Cylindra - Create Master Key")),
                 "the creation window came before the password was changed");
        run.press(change, {"F1"});
        QVERIFY2(helpShows(changeTitle), qPrintable(helpTitle()));
        run.press(help, {"Escape"});
        QVERIFY2(waitUntil([&] { return helpWindow(display, run) == 0; }), "Escape did not close the help window");
        // A new one, typed twice, lets the run go on.
        run.press(change, {"ctrl+a"});
        run.type(change, "hill-2026");
        run.press(change, {"Tab", "ctrl+a"});
        run.type(change, "hill-2026");
        run.press(change, {"Return"});
        const qulonglong create = run.waitForWindow("Cylindra - Create Master Key");
        QVERIFY2(create, "no creation window after the log-on");
        run.press(create, {"alt+h"});
        QVERIFY2(helpShows(createTitle), qPrintable(helpTitle()));

        // The index of the real window finds a keyword.
        run.press(help, {"alt+i"});
        run.type(help, "pinning rule");
        run.press(help, {"Return"});
        QVERIFY2(helpShows(ruleTitle), qPrintable(helpTitle()));
    }
};

QTEST_MAIN(TestHelpProgram)
#include "tst_helpprogram.moc"
