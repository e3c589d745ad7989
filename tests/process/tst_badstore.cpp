// The built program started on stores it cannot use: it shows the store's
// own message and "Sorry - Cylindra could not be opened.", and once both are
// answered the process is gone with a failure status, the store untouched.

#include "ProgramKit.h"

#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Each data row builds one kind of unusable DemoSystem.db in a temporary folder and runs the
// program there. The test expects two message boxes, exit code 1, an unchanged file, and no new
// entries in the folder.
class TestBadStore : public ProgramTest {
    Q_OBJECT
private slots:
    void failedStartEndsTheProcess_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("a page overwritten") << "overwritten";
        QTest::newRow("not SQLite") << "text";
        QTest::newRow("no tables") << "tableless";
        QTest::newRow("no CompanyInfo table") << "noCompanyInfo";
        QTest::newRow("locked") << "locked";
        QTest::newRow("read-only") << "readOnly";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a FIFO") << "fifo";
    }
    void failedStartEndsTheProcess()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath("DemoSystem.db");
        std::unique_ptr<ReadOnlyFile> readOnly;
        const QString lockName = "holder";
        // False where there is no ordinary file whose contents could be hashed before and after
        // the run.
        bool regular = true;
        if (kind == "missing") {
            regular = false;
        } else if (kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "truncated") {
            stores::withCompany(folder.path(), 2);
            // Cuts the file to a third of its size, for example 12288 bytes to 4096.
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 3));
        } else if (kind == "overwritten") {
            stores::withCompany(folder.path(), 2);
            overwritePage(path, 30, 88172645u);
        } else if (kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("Key systems, written down by hand.\n").repeated(200));
        } else if (kind == "tableless") {
            // Creating and then dropping a table leaves a valid SQLite file that has no tables.
            QVERIFY(stores::exec(path, {"CREATE TABLE t (x)", "DROP TABLE t"}));
        } else if (kind == "noCompanyInfo") {
            copyDeliveredStore(folder.path());
            QVERIFY(stores::exec(path, {"DROP TABLE CompanyInfo"}));
        } else if (kind == "locked") {
            // An ordinary store; the lock is taken just before the program starts.
            stores::withCompany(folder.path(), 0);
        } else if (kind == "readOnly") {
            stores::withCompany(folder.path(), 0);
            readOnly = std::make_unique<ReadOnlyFile>(path);
            if (!readOnly->made)
                QSKIP("this account can write any file here; the read-only case cannot be made");
        } else if (kind == "directory") {
            QVERIFY(QDir(folder.path()).mkdir("DemoSystem.db"));
            regular = false;
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            regular = false;
        }
        // Hashed before the lock is taken and before the program runs, so any write by either
        // would show up at the end.
        const QByteArray before = regular ? contentHash(path) : QByteArray();

        // Another program holds the store for longer than the program waits.
        std::optional<QSqlDatabase> holder;
        if (kind == "locked") {
            // The connection has a name of its own so it does not clash with the default
            // connection. BEGIN EXCLUSIVE shuts out both readers and writers until the ROLLBACK
            // below.
            holder = QSqlDatabase::addDatabase("QSQLITE", lockName);
            holder->setDatabaseName(path);
            QVERIFY(holder->open());
            QVERIFY(QSqlQuery(*holder).exec("BEGIN EXCLUSIVE"));
        }

        int dialogs = 0;
        bool ended = false;
        int exitCode = -1;
        QList<SeenWindow> windows;
        {
            ProgramRun run(display, folder.path());
            QVERIFY(run.started());
            dialogs = run.answerMessageBoxes(2);
            ended = run.waitForEnd(10000);
            exitCode = run.exitCode();
            windows = run.windowsSeen();
            // The program's output is printed only when the run went wrong, to help find the
            // cause.
            if (!ended || exitCode != 1)
                qWarning("%s", qPrintable(run.output()));
        }
        if (holder) {
            QSqlQuery(*holder).exec("ROLLBACK");
            holder->close();
            // The QSqlDatabase copy is released before removeDatabase, because Qt warns when a
            // connection that is still referenced is removed.
            holder.reset();
            QSqlDatabase::removeDatabase(lockName);
        }

        QCOMPARE(dialogs, 2);
        QVERIFY2(ended, "the program lives on after both messages");
        QCOMPARE(exitCode, 1);
        // Nothing but the two messages (and the splash, when the store opened
        // and failed only after it) was ever shown.
        for (const SeenWindow& w : windows) {
            QCOMPARE(w.name, QString("Cylindra"));
            // When the CompanyInfo table is missing, the store opens first and the splash appears,
            // so that case may show a window that is not a dialog.
            QVERIFY(w.dialog || kind == "noCompanyInfo");
        }
        if (regular)
            QCOMPARE(contentHash(path), before);
        QStringList expected{"cylindra"};
        if (kind != "missing")
            expected.prepend("DemoSystem.db");
        // Hidden and system entries are listed too, so any journal or lock file left behind fails
        // the test, and a missing store must not have been created.
        QCOMPARE(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            expected);
    }

    // Without a display the program says so and ends at once.
    void noDisplay()
    {
        QTemporaryDir folder;
        copyDeliveredStore(folder.path());
        QFile::copy(programPath(), folder.filePath("cylindra"));
        // The program is copied beside the store with only owner read and execute rights.
        QFile::setPermissions(folder.filePath("cylindra"), QFile::ReadOwner | QFile::ExeOwner);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM is removed as well, so no platform plugin is forced and the program has
        // to find that there is no display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        p.setProcessEnvironment(env);
        p.start(folder.filePath("cylindra"), {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(
            QString::fromLocal8Bit(p.readAllStandardError()),
            QString("cylindra: no display found (DISPLAY is not set); run it on a desktop or under Xvfb.\n"));
    }
};

// The test process itself needs no GUI; the program under test runs as a separate process.
QTEST_GUILESS_MAIN(TestBadStore)
#include "tst_badstore.moc"
