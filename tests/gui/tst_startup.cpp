/*
 * Tests the start-up path and the exit window. Each start-up test hands `flow::startUp` a store
 * location and then waits for the splash. It then checks which messages were captured by
 * GuiServices, whether the run ended, which window came next, and whether a refused store file
 * stayed unchanged. `cleanup` closes the store and resets the run state, so no open store or run
 * state carries over into the next test.
 */
#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/frmExit.h"
#include "access/frmFirst.h"
#include "access/frmStart.h"
#include "keying/SystemWriter.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "support/GuiTest.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the start-up and waits until the splash has handed over or the run ended.
void runStartUp(const store::StartStore& start, const GuiServices& services)
{
    // Start-up counts as decided when the end service has been called at least once or when
    // frmStart is no longer loaded. Either way, later checks see a settled state.
    flow::startUp(start);
    waitFor([&] { return services.end.count > 0 || !loadedWindow("frmStart"); });
}

void runStartUp(const QString& path, const GuiServices& services)
{
    // With the Default source, a refusal shows only the store's own text, as the bad-store test
    // expects for its first message.
    runStartUp(store::StartStore{path, store::StoreSource::Default}, services);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both values are static members, so zeroing them here shortens the splash for every
        // frmStart made later in this run.
        frmStart::frameInterval = 0;
        frmStart::finalPause = 0;
    }
    void cleanup()
    {
        // Closing the store and resetting the run state after each test stops FirstRun,
        // ProgramTitle and the current system from leaking into the next one.
        store::Store::close();
        store::resetRunState();
    }

    void badStoreEndsTheRunWithTwoMessages_data()
    {
        // Each row names a way the store can fail, together with the error text the store itself
        // reports as the first message.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("storeText");
        QTest::newRow("missing") << "missing" << "unable to open database file";
        QTest::newRow("not a database") << "text" << "file is not a database";
        QTest::newRow("no KeySystem table") << "noKeySystem" << "no such table: KeySystem";
    }
    void badStoreEndsTheRunWithTwoMessages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, storeText);
        QTemporaryDir dir;
        const QString path = dir.filePath("DemoSystem.db");
        // The "missing" row creates nothing, so the path names no file at all.
        if (kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("These are not the tables you are looking for.\n");
        } else if (kind == "noKeySystem") {
            copyDeliveredStore(dir.path());
            {
                // A separately named connection drops the table, so the program's own default
                // connection is not touched.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dropper");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec("DROP TABLE KeySystem"));
                db.close();
            }
            // The connection is removed only after the block has destroyed `db`. While a
            // QSqlDatabase handle is still alive, Qt reports the connection as still in use.
            QSqlDatabase::removeDatabase("dropper");
        }
        const QByteArray before = fileDigest(path);

        GuiServices services;
        runStartUp(path, services);

        // Order matters: the store's error comes first, then the general refusal.
        QCOMPARE(services.dialogs.texts(), QStringList({storeText, "Sorry - Cylindra could not be opened."}));
        QCOMPARE(services.end.count, 1);
        QVERIFY(!visibleWindow("frmLogon"));
        QVERIFY(!visibleWindow("frmFirst"));
        QVERIFY(!visibleWindow("frmStart"));
        QCOMPARE(QFile::exists(path), kind != "missing");
        QCOMPARE(fileDigest(path), before);
    }

    // A store remembered from an earlier start is refused as a named one is,
    // and the message says which store that was and how to open another:
    // the user named none this time. No password of a server is shown.
    void refusalOfARememberedStoreNamesIt_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        // Both paths lie under a folder that does not exist, so opening fails for the file and for
        // the server socket alike.
        const QString file = QDir::tempPath() + "/no-such-folder-here/shop.db";
        const QString server = QDir::tempPath() + "/no-such-folder-here";
        QTest::newRow("named file") << int(store::StoreSource::Named) << file << QString();
        QTest::newRow("remembered file") << int(store::StoreSource::Remembered) << file << file;
        // The expected text keeps the user name and host but drops the password from the URI.
        QTest::newRow("remembered server, password in the URI")
            << int(store::StoreSource::Remembered) << "postgresql://shop:s3cret@/keys?host=" + server
            << "postgresql://shop@/keys?host=" + server;
    }
    void refusalOfARememberedStoreNamesIt()
    {
        QFETCH(int, source);
        QFETCH(QString, location);
        QFETCH(QString, shown);
        GuiServices services;
        runStartUp(store::StartStore{location, store::StoreSource(source)}, services);

        const QStringList texts = services.dialogs.texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[1], QString("Sorry - Cylindra could not be opened."));
        QCOMPARE(services.end.count, 1);
        const QString note = "\n\nThis is the store Cylindra was last started with:\n" + shown +
                             "\nTo open another store, start Cylindra with --db and its location.";
        // An empty `shown` marks the named row: a store the user named needs no note about where
        // it came from.
        if (shown.isEmpty()) {
            QCOMPARE(texts[0], QString("unable to open database file"));
        } else {
            QVERIFY2(texts[0].endsWith(note), qPrintable(texts[0]));
            // Being longer than the note alone shows that the store's own error text comes before
            // it.
            QVERIFY(texts[0].size() > note.size()); // the store's own text comes first
        }
        // Checked on every row, including those that carry no password, so no row can leak one.
        QVERIFY(!texts[0].contains("s3cret"));
    }

    void emptyCompanyInfoLeadsToTheWelcome()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        GuiServices services;
        runStartUp(path, services);

        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(services.end.count, 0);
        // The delivered store has an empty CompanyInfo, which sets FirstRun and leaves the title
        // empty.
        QVERIFY(store::runState().FirstRun);
        QCOMPARE(store::runState().ProgramTitle, QString());
        auto* welcome = qobject_cast<frmFirst*>(visibleWindow("frmFirst"));
        QVERIFY(welcome);
        QCOMPARE(welcome->windowTitle(), QString("Running Cylindra for the First Time"));
        QVERIFY(welcome->lblText->text().contains("\"Administrator\""));
        QVERIFY(!visibleWindow("frmLogon"));

        QTest::mouseClick(welcome->cmdOK, Qt::LeftButton);
        // These are waited for rather than checked at once, because the hand-over from the welcome
        // window does not finish inside the click.
        QVERIFY(waitFor([] { return visibleWindow("frmCompanyInfo") != nullptr; }));
        QVERIFY(waitFor([] { return !loadedWindow("frmFirst"); }));
    }

    void filledCompanyInfoGoesToTheLogOn()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "filler");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // One row with a company name and blank remaining columns gives the title "Cylindra
            // for Acme Locks" below.
            QVERIFY(QSqlQuery(db).exec("INSERT INTO CompanyInfo VALUES ('Acme Locks', ' ', ' ', ' ')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("filler");

        GuiServices services;
        runStartUp(path, services);
        QVERIFY(services.dialogs.boxes.isEmpty());
        QVERIFY(!store::runState().FirstRun);
        QCOMPARE(store::runState().ProgramTitle, QString("Cylindra for Acme Locks"));
        QVERIFY(visibleWindow("frmLogon"));
        QVERIFY(!visibleWindow("frmFirst"));
    }

    void exitWindow()
    {
        FreshStore fs;
        GuiServices services;
        keying::CreationFields fields;
        fields.systemName = "North Campus";
        const keying::CreateResult created = keying::createSystem(fields);
        QVERIFY(created.ok);
        // The system and title are set directly, without going through start-up, so frmExit can
        // take its caption from ProgramTitle.
        store::runState().CurrentSystemNumber = created.systemNumber;
        store::runState().ProgramTitle = "Cylindra for Acme Locks";

        ui::navigator().open(ui::Window::frmExit);
        auto* exitWindow = qobject_cast<frmExit*>(visibleWindow("frmExit"));
        QVERIFY(exitWindow);
        QCOMPARE(exitWindow->windowTitle(), QString("Cylindra for Acme Locks"));
        QCOMPARE(exitWindow->lblExiting->text(), QString("Now Exiting Cylindra"));
        QTest::mouseClick(exitWindow->cmdCancel, Qt::LeftButton);
        QCOMPARE(services.end.count, 0);
        // The main window had closed: Cancel loads it anew on the same system.
        QWidget* main = visibleWindow("frmMain");
        QVERIFY(main);
        QVERIFY(main->findChild<QLabel*>("lblSystem"));
        QCOMPARE(main->findChild<QLabel*>("lblSystem")->text(), QString("North Campus"));
        QVERIFY(waitFor([] { return !loadedWindow("frmExit"); }));

        ui::navigator().open(ui::Window::frmExit);
        exitWindow = qobject_cast<frmExit*>(visibleWindow("frmExit"));
        QVERIFY(exitWindow);
        QTest::mouseClick(exitWindow->cmdOK, Qt::LeftButton);
        // OK ends the run, and the end service is counted exactly once.
        QCOMPARE(services.end.count, 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
