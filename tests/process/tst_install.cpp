// The installed program: `cmake --install` into a temporary prefix that is
// then made read-only, and the installed program run by a user with an empty
// home folder. The store appears in the user's data folder, the program
// reaches its welcome window and finds its help, and a second run finds the
// same store (the company saved in the first run leads straight to log-on).

#include "ProgramKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

namespace {

const QString welcomeTitle = QStringLiteral("Running Cylindra for the First Time");
const QString companyTitle = QStringLiteral("Cylindra - Your Company Info");
const QString logOnTitle = QStringLiteral("Cylindra   Log On");

// Makes a folder tree read-only for this account, root included (immutable
// where the file system allows it), and writable again when it goes.
class ReadOnlyTree {
public:
    explicit ReadOnlyTree(const QString& root) : root(root)
    {
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), root});
        immutable = QProcess::execute(QStringLiteral("chattr"),
                                      {QStringLiteral("-R"), QStringLiteral("+i"), root}) == 0;
    }
    ~ReadOnlyTree()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("-i"), root});
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root});
    }
    // Whether a new file can still be made in folder.
    static bool canCreateIn(const QString& folder)
    {
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.remove();
        return true;
    }

private:
    QString root;
    bool immutable = false;
};

// Presses F1 in a window and waits for the help window.
bool helpOpens(ProgramRun& run, qulonglong window)
{
    run.press(window, {"F1"});
    return waitUntil([&] {
        for (const QString& name : run.visibleNow())
            if (name.startsWith(QLatin1String("Cylindra Help")))
                return true;
        return false;
    });
}

} // namespace

class TestInstall : public ProgramTest {
    Q_OBJECT
private slots:
    void installedReadOnlyKeepsTheStoreInTheDataFolder()
    {
        QTemporaryDir work;
        const QString prefix = work.filePath("prefix");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CYL_CMAKE),
                      {"--install", QStringLiteral(CYL_BUILD_DIR), "--prefix", prefix});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        // Everything in its usual place under the prefix.
        const QDir p(prefix);
        for (const char* file :
             {"bin/cylindra", "bin/cylindra-cli", "share/cylindra/DemoSystem.db",
              "share/cylindra/help/Cylindra-help.html", "share/applications/cylindra.desktop",
              "share/icons/hicolor/scalable/apps/cylindra.svg"})
            QVERIFY2(QFileInfo(p.filePath(file)).isFile(), file);
        QVERIFY(QFileInfo(p.filePath("bin/cylindra")).isExecutable());
        QSettings desktop(p.filePath("share/applications/cylindra.desktop"), QSettings::IniFormat);
        QCOMPARE(desktop.value("Desktop Entry/Exec").toString(), QStringLiteral("cylindra"));
        QCOMPARE(desktop.value("Desktop Entry/Icon").toString(), QStringLiteral("cylindra"));

        const QString delivered = p.filePath("share/cylindra/DemoSystem.db");
        const QByteArray deliveredHash = contentHash(delivered);
        ReadOnlyTree readOnly(prefix);
        if (ReadOnlyTree::canCreateIn(p.filePath("share/cylindra")) ||
            ReadOnlyTree::canCreateIn(p.filePath("bin")))
            QSKIP("this account writes read-only folders (root on a file system without chattr): nothing to "
                  "test");

        // A user with an empty home folder.
        const QString home = work.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env;
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        const QString dataStore = home + "/.local/share/Cylindra/DemoSystem.db";
        const QString program = p.filePath("bin/cylindra");

        {
            ProgramRun run(display, home, env, program);
            QVERIFY(run.started());
            const qulonglong welcome = run.waitForWindow(welcomeTitle, WindowKind::Form);
            QVERIFY2(welcome, qPrintable(run.output()));
            QVERIFY(QFileInfo(dataStore).isFile());
            QVERIFY(QFileInfo(dataStore).permissions() & QFile::WriteOwner);
            // The help lies in the prefix, and the installed program finds it.
            QVERIFY(helpOpens(run, welcome));
            run.press(welcome, {"Return"});
            const qulonglong company = run.waitForWindow(companyTitle, WindowKind::Form);
            QVERIFY(company);
            run.type(company, "Hill Street Locksmiths");
            run.press(company, {"alt+s"});
            const qulonglong logOn = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY2(logOn, qPrintable(run.output()));
            run.press(logOn, {"alt+x"});
            QVERIFY(run.waitForEnd(15000));
            QCOMPARE(run.exitCode(), 0);
        }
        const QByteArray afterFirst = contentHash(dataStore);
        QVERIFY(afterFirst != deliveredHash); // the company was saved there

        // The second run finds that store: it knows the company and goes
        // straight to the log-on.
        {
            ProgramRun run(display, home, env, program);
            QVERIFY(run.started());
            const qulonglong logOn = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY2(logOn, qPrintable(run.output()));
            for (const SeenWindow& w : run.windowsSeen())
                QVERIFY2(w.name != welcomeTitle, "the second run started afresh");
            run.press(logOn, {"alt+x"});
            QVERIFY(run.waitForEnd(15000));
        }
        QCOMPARE(contentHash(dataStore), afterFirst);
        QCOMPARE(QDir(home + "/.local/share/Cylindra").entryList(QDir::Files), QStringList{"DemoSystem.db"});
        QCOMPARE(contentHash(delivered), deliveredHash);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
