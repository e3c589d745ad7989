// The watcher of other programs' writes: a commit made through another
// connection to the same file is announced as a change of every kind of
// record of an unknown system; the run's own writes, another connection's
// reads and its rolled-back work are not; the timer looks by itself; and a
// closed store is no longer watched. The same on a PostgreSQL server, where
// every committed write transaction notifies the other sessions and the
// run's own notifications come back to it and are passed over.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include "store/ChangeWatcher.h"
#include "store/Changes.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

using store::RecordKinds;

namespace {

// A second connection to the store file, as another program on the same
// file has.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qFatal("the second connection did not open");
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    void exec(const QString& statement) const
    {
        QSqlQuery q(db());
        if (!q.exec(statement))
            qFatal("the second connection failed: %s", qPrintable(statement));
    }

private:
    const QString name = QStringLiteral("other-program");
};

const QString addDepartment = QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (1, 'STORES')");

// Whether the watcher's notice (unknown system, every kind) is among those
// delivered since the spy began.
bool heardOtherProgram(const QSignalSpy& spy)
{
    for (const QList<QVariant>& args : spy) {
        if (args.at(0).toInt() == store::anySystem &&
            args.at(1).value<RecordKinds>() == store::everyRecordKind)
            return true;
    }
    return false;
}

// Long enough that the timer never looks during a case that looks itself.
constexpr int neverDuringTheCase = 3600 * 1000;

// A store in a new database on the kit's server, opened as the run's store
// for the lifetime of the object.
class ServerSite {
public:
    ServerSite(PostgresServer& server, const QString& database) : server(server), database(database)
    {
        QString why;
        if (!server.openNewStore(database, &why))
            qFatal("cannot make the store: %s", qPrintable(why));
    }
    ~ServerSite() { store::Store::close(); }
    ServerSite(const ServerSite&) = delete;
    ServerSite& operator=(const ServerSite&) = delete;

    QString uri() const { return server.uri(database); }
    void reopen() const
    {
        QString error;
        if (!store::Store::open(uri(), &error))
            qFatal("cannot open the server store: %s", qPrintable(error));
    }

    PostgresServer& server;
    const QString database;
};

// A session of its own on the same database, as another workstation has.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const ServerSite& site) : session(site.server, site.database)
    {
        if (!session.isOpen())
            qFatal("the other workstation did not connect: %s", qPrintable(session.error()));
    }

    QSqlDatabase db() const { return session.db(); }
    void exec(const QString& statement) const
    {
        const QString failed = session.run({statement});
        if (!failed.isEmpty())
            qFatal("the other workstation failed: %s", qPrintable(failed));
    }
    // A write as another Cylindra commits one.
    void addDepartment() const
    {
        exec(QStringLiteral("BEGIN"));
        exec(::addDepartment);
        exec(QStringLiteral("NOTIFY ") + QLatin1String(store::changeChannel));
        exec(QStringLiteral("COMMIT"));
    }

private:
    PostgresSession session;
};

// Looks until a look finds another program's change, without the event
// loop (which would hand the notification to the driver's signal instead);
// whether one did before the deadline.
bool looksUntilFound(store::ChangeWatcher& watcher)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (watcher.look())
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}

} // namespace

class TestChangeWatcher : public QObject {
    Q_OBJECT

    // Started by the first case on a server.
    PostgresOnDemand server;
    int databases = 0;

    QString newDatabase() { return QStringLiteral("watch%1").arg(++databases); }

private slots:
    void initTestCase() { qRegisterMetaType<store::RecordKinds>(); }
    void cleanupTestCase() { server.stop(); }
    // A notice a case left pending goes out before the next case listens.
    void init() { QCoreApplication::sendPostedEvents(); }

    void looksFindOnlyOtherProgramsCommits_data()
    {
        using Act = std::function<void(OtherProgram&)>;
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("announced");
        QTest::newRow("nothing happened") << Act([](OtherProgram&) {}) << false;
        QTest::newRow("another program adds a department") << Act([](OtherProgram& other) {
            other.exec(addDepartment);
        }) << true;
        QTest::newRow("another program only reads") << Act([](OtherProgram& other) {
            other.exec(QStringLiteral("SELECT count(*) FROM Department"));
        }) << false;
        QTest::newRow("another program's work rolled back") << Act([](OtherProgram& other) {
            QVERIFY(other.db().transaction());
            other.exec(addDepartment);
            QVERIFY(other.db().rollback());
        }) << false;
        // The run's own commit leaves data_version on its connection as it is.
        QTest::newRow("the run's own write") << Act([](OtherProgram&) {
            store::SaveDoor(1, "101", "Hall", "Front");
        }) << false;
        QTest::newRow("the run's own write, then another program's") << Act([](OtherProgram& other) {
            store::SaveDoor(1, "101", "Hall", "Front");
            other.exec(addDepartment);
        }) << true;
    }
    void looksFindOnlyOtherProgramsCommits()
    {
        QFETCH(std::function<void(OtherProgram&)>, act);
        QFETCH(bool, announced);
        FreshStore fs;
        QCOMPARE(createSystem(fivePins()), 1);
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);

        act(other);
        QCOMPARE(watcher.look(), announced);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(heardOtherProgram(spy), announced);
        // One change is announced once.
        QVERIFY(!watcher.look());
    }

    // A look while another program holds the file for its write finds
    // nothing and loses nothing: the commit is announced by the next look.
    void aBusyFileIsLookedAtAgain()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        other.exec(addDepartment);
        QVERIFY(!watcher.look());
        other.exec(QStringLiteral("COMMIT"));
        QVERIFY(watcher.look());
    }

    // A commit made before the watch began is not news.
    void startsFromTheStoreAsItIs()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        other.exec(addDepartment);
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QVERIFY(!watcher.look());
    }

    // Nobody asks: the timer looks, and the notice goes out.
    void theTimerLooksByItself()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(20);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);
        other.exec(addDepartment);
        QTRY_VERIFY_WITH_TIMEOUT(heardOtherProgram(spy), 10000);
    }

    // Closing the store stops the run's watcher; a store opened again is
    // watched from where it stands, with nothing announced for the change
    // of connection.
    void closingTheStoreStopsTheWatch()
    {
        FreshStore fs;
        store::ChangeWatcher& watcher = store::otherPrograms();
        watcher.start(neverDuringTheCase);
        QVERIFY(watcher.isWatching());
        store::Store::close();
        QVERIFY(!watcher.isWatching());
        QVERIFY(!watcher.look());

        QString error;
        QVERIFY2(store::Store::open(fs.path(), &error), qPrintable(error));
        watcher.start(neverDuringTheCase);
        QVERIFY(!watcher.look());
        OtherProgram other(fs.path());
        other.exec(addDepartment);
        QVERIFY(watcher.look());
        store::Store::close();
    }

    // On a server: the run's own commit comes back to its connection as a
    // notification (the server sends a session's own before it reports the
    // commit done) and is passed over; another workstation's is announced,
    // once, by a look that runs no event loop.
    void serverLooksFindOnlyOtherWorkstationsCommits()
    {
        PostgresServer* pg = server.get();
        if (!pg)
            QSKIP(qPrintable(server.why()));
        ServerSite site(*pg, newDatabase());
        OtherWorkstation other(site);
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);

        store::addKeyUser(1, "Smith", "John", "SALES");
        QVERIFY(!watcher.look());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!heardOtherProgram(spy));
        QCOMPARE(spy.size(), 1); // the write's own notice, as on a file

        other.addDepartment();
        QVERIFY2(looksUntilFound(watcher), "another workstation's commit was never found");
        QCoreApplication::sendPostedEvents();
        QVERIFY(heardOtherProgram(spy));
        QVERIFY(!watcher.look());
    }

    // With the event loop running and no look at all: the run's own write
    // gives its own notice only, and a write of another program
    // (cylindra-cli making a system on the same database) reaches the run
    // and is announced once.
    void serverNoticesArriveWhileTheRunIsIdle()
    {
        PostgresServer* pg = server.get();
        if (!pg)
            QSKIP(qPrintable(server.why()));
        ServerSite site(*pg, newDatabase());
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);

        store::addKeyUser(1, "Smith", "John", "SALES");
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(!heardOtherProgram(spy));

        QProcess cli;
        cli.start(cliPath(), {"create", "--db", site.uri(), "--name", "Annex", "--pins", "5", "--master", "65432"});
        QVERIFY(cli.waitForFinished(120000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(heardOtherProgram(spy), 20000);
        QCOMPARE(spy.size(), 2);
        QVERIFY(!watcher.look());
    }

    // What another session hears of the run's writes: one notification for
    // each committed transaction, none for one rolled back. The session
    // waits for a marker the run sends after the case's writes; the server
    // hands a session's notifications on in the order they were committed,
    // so any the case sent have arrived by then.
    void serverCommitsNotifyOtherSessions_data()
    {
        QTest::addColumn<std::function<void()>>("act");
        QTest::addColumn<int>("heard");
        QTest::newRow("one write") << std::function<void()>([] { store::addKeyUser(1, "Smith", "John", "SALES"); })
                                   << 1;
        QTest::newRow("two writes") << std::function<void()>([] {
            store::addKeyUser(1, "Smith", "John", "SALES");
            store::SaveDoor(1, "101", "Hall", "Front");
        }) << 2;
        QTest::newRow("a write rolled back") << std::function<void()>([] {
            store::Transaction transaction;
            sql(addDepartment);
        }) << 0;
        // The server refuses the commit itself (a deferred check fails):
        // what the transaction sent is dropped with it.
        QTest::newRow("a commit the server refuses") << std::function<void()>([] {
            QSqlQuery q(store::Store::db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE once (n INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)")));
            store::Transaction transaction;
            sql(QStringLiteral("INSERT INTO once VALUES (1), (1)"));
            QVERIFY_THROWS_EXCEPTION(store::StoreError, transaction.commit());
        }) << 0;
    }
    void serverCommitsNotifyOtherSessions()
    {
        QFETCH(std::function<void()>, act);
        QFETCH(int, heard);
        PostgresServer* pg = server.get();
        if (!pg)
            QSKIP(qPrintable(server.why()));
        ServerSite site(*pg, newDatabase());
        OtherWorkstation other(site);
        const QString channel = QLatin1String(store::changeChannel);
        QVERIFY(other.db().driver()->subscribeToNotification(channel));
        QSignalSpy notes(other.db().driver(), &QSqlDriver::notification);

        act();
        QSqlQuery marker(store::Store::db());
        QVERIFY(marker.exec(QStringLiteral("NOTIFY %1, 'marker'").arg(channel)));
        const auto payloads = [&notes] {
            QStringList seen;
            for (const QList<QVariant>& args : notes)
                seen << args.at(2).toString();
            return seen;
        };
        QTRY_VERIFY_WITH_TIMEOUT(payloads().contains("marker"), 20000);
        QCOMPARE(payloads(), QStringList(heard, QString()) << "marker");
    }

    // Closing the store ends the listening; a store opened again is
    // listened to afresh.
    void serverClosingTheStoreStopsTheWatch()
    {
        PostgresServer* pg = server.get();
        if (!pg)
            QSKIP(qPrintable(server.why()));
        ServerSite site(*pg, newDatabase());
        store::ChangeWatcher& watcher = store::otherPrograms();
        watcher.start(neverDuringTheCase);
        QCOMPARE(store::Store::db().driver()->subscribedToNotifications(),
                 QStringList{QLatin1String(store::changeChannel)});
        {
            OtherWorkstation other(site);
            store::Store::close();
            QVERIFY(!watcher.isWatching());
            other.addDepartment();
            QVERIFY(!watcher.look());
        }

        site.reopen();
        watcher.start(neverDuringTheCase);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);
        OtherWorkstation other(site);
        other.addDepartment();
        QTRY_VERIFY_WITH_TIMEOUT(heardOtherProgram(spy), 20000);
        watcher.stop();
        QCOMPARE(store::Store::db().driver()->subscribedToNotifications(), QStringList{});
    }
};

QTEST_MAIN(TestChangeWatcher)
#include "tst_changewatcher.moc"
