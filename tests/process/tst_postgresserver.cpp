/*
 * Tests the PostgreSQL server helper that the server backend's store tests use, each test starting
 * a server of its own. The tests check that a created database keeps rows written through a
 * session, and that the server listens on its socket file and not on TCP and runs under a non-root
 * effective uid. They also check that the chosen durability shows in three server settings, that
 * sessions name a failing statement in their error text, and that the process and socket folder
 * disappear with the object. initTestCase skips the whole class when available() reports that no
 * server can be run.
 */
#include "PostgresServer.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The test run's own PostgreSQL server, which the store tests of the server
// backend stand on: reachable through its private socket only, run by an
// unprivileged account, and gone with the object.
class PostgresServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        // available() fills why with the reason, and QSKIP in initTestCase skips every test of
        // this class.
        if (!PostgresServer::available(&why))
            QSKIP(qPrintable(why));
    }

    void aDatabaseOnTheServerKeepsWhatIsWritten()
    {
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        // A name with a space must still be created and then reached by a session.
        QVERIFY2(server.createDatabase(QStringLiteral("kit one"), &why), qPrintable(why));
        {
            // The block ends the writer's session before the duplicate create below.
            const PostgresSession writer(server, QStringLiteral("kit one"));
            QVERIFY2(writer.isOpen(), qPrintable(writer.error()));
            QSqlQuery q(writer.db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT)")));
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)")));
            q.addBindValue(7);
            // A non-ASCII letter with double and single quotes, bound rather than spliced into the
            // statement, must come back unchanged.
            q.addBindValue(QStringLiteral("Ådne \"x\" '"));
            QVERIFY(q.exec());
            QVERIFY(q.exec(QStringLiteral("SELECT n, s FROM t")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 7);
            QCOMPARE(q.value(1).toString(), QStringLiteral("Ådne \"x\" '"));
        }
        // A second create of the same name must fail and report the reason through why.
        QVERIFY(!server.createDatabase(QStringLiteral("kit one"), &why)); // already there
        QVERIFY2(why.contains(QStringLiteral("already exists")), qPrintable(why));
    }

    void theServerListensOnItsSocketOnlyAndNotAsRoot()
    {
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        // An empty listen_addresses means no TCP listening, so the column holds one empty string.
        QCOMPARE(PostgresSession(server, QStringLiteral("postgres"))
                     .column(QStringLiteral("SHOW listen_addresses")),
                 QStringList{QString()});
        // The socket file is named after the port: port 5433 gives .s.PGSQL.5433 inside the socket
        // folder.
        QVERIFY(QFile::exists(server.socketFolder() + QStringLiteral("/.s.PGSQL.%1").arg(server.port())));

        QFile status(QStringLiteral("/proc/%1/status").arg(server.processId()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        QByteArray uidLine;
        // Keeps the last line that starts with "Uid:".
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Uid:"))
                uidLine = line;
        QVERIFY2(!uidLine.isEmpty(), "no Uid line");
        // After simplified(), a line such as "Uid:\t1000\t1000\t1000\t1000" splits into "Uid:",
        // real, effective, saved and fs, so index 2 is the effective uid, which must not be 0.
        const QList<QByteArray> ids = uidLine.simplified().split(' '); // Uid: real effective saved fs
        QVERIFY(ids.size() >= 3);
        QVERIFY2(ids.at(2) != "0", uidLine.constData());
    }

    // A test run's server gives up durability for speed; one that measures
    // what a shop would see keeps every setting the server ships with.
    void durabilityIsWhatWasAskedFor_data()
    {
        QTest::addColumn<PostgresServer::Durability>("durability");
        QTest::addColumn<QString>("expected"); // fsync, full_page_writes, synchronous_commit
        QTest::newRow("test run") << PostgresServer::Durability::TestRun << QStringLiteral("off off off");
        QTest::newRow("server defaults") << PostgresServer::Durability::ServerDefaults
                                         << QStringLiteral("on on on");
    }

    void durabilityIsWhatWasAskedFor()
    {
        QFETCH(PostgresServer::Durability, durability);
        QFETCH(QString, expected);
        PostgresServer server(durability);
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        QStringList seen;
        const PostgresSession session(server, QStringLiteral("postgres"));
        // Each SHOW gives one value, and joined with spaces they match the row's expected text,
        // for example "off off off".
        for (const char* setting : {"fsync", "full_page_writes", "synchronous_commit"})
            seen << session.column(QStringLiteral("SHOW ") + QLatin1String(setting));
        QCOMPARE(seen.join(QLatin1Char(' ')), expected);
    }

    // A session of the test's own sees what another session wrote and says
    // which statement failed and why; one that cannot connect says so from
    // every call, never as an empty answer a test could take for "no rows".
    void aSessionRunsStatementsAndSaysWhatFailed()
    {
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        QVERIFY2(server.createDatabase(QStringLiteral("shop"), &why), qPrintable(why));
        {
            const PostgresSession writer(server, QStringLiteral("shop"));
            // run() returns an empty string when all of its statements succeed.
            QCOMPARE(writer.run({QStringLiteral("CREATE TABLE t (s text)"),
                                 QStringLiteral("INSERT INTO t VALUES ('a'), ('b')")}),
                     QString());
            // The failing middle statement stops the list: 'c' stays written and 'd' is never
            // inserted, as the reader's a, b, c below shows.
            const QString failed = writer.run({QStringLiteral("INSERT INTO t VALUES ('c')"),
                                               QStringLiteral("INSERT INTO nowhere VALUES (1)"),
                                               QStringLiteral("INSERT INTO t VALUES ('d')")});
            // The failure text is the statement itself, then ": ", then the server's message.
            QVERIFY2(failed.startsWith(QStringLiteral("INSERT INTO nowhere VALUES (1): ")) &&
                         failed.contains(QStringLiteral("\"nowhere\" does not exist")),
                     qPrintable(failed));
        }
        const PostgresSession reader(server, QStringLiteral("shop"));
        QVERIFY2(reader.isOpen(), qPrintable(reader.error()));
        QCOMPARE(reader.column(QStringLiteral("SELECT s FROM t ORDER BY s")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // column() on a failing query returns the error as its single item rather than an empty
        // list.
        QVERIFY(reader.column(QStringLiteral("SELECT s FROM nowhere"))
                    .first()
                    .contains(QStringLiteral("nowhere")));

        const PostgresSession lost(server, QStringLiteral("no such shop"));
        QVERIFY(!lost.isOpen());
        QVERIFY2(lost.error().contains(QStringLiteral("\"no such shop\" does not exist")),
                 qPrintable(lost.error()));
        QVERIFY(lost.run({QStringLiteral("SELECT 1")}).startsWith(QStringLiteral("cannot connect: ")));
        // Without a connection, column() still gives exactly one item, the connection error.
        QCOMPARE(lost.column(QStringLiteral("SELECT 1")).size(), 1);
        QVERIFY(
            lost.column(QStringLiteral("SELECT 1")).first().startsWith(QStringLiteral("cannot connect: ")));
    }

    void theServerAndItsFolderGoWithTheObject()
    {
        QString folder;
        // The pid is kept so that /proc can be checked after the server object is gone.
        qint64 pid = 0;
        {
            PostgresServer server;
            QString why;
            QVERIFY2(server.start(&why), qPrintable(why));
            folder = server.socketFolder();
            pid = server.processId();
            QVERIFY(QFile::exists(folder));
        }
        // Leaving the block must have removed the socket folder and ended the process, so /proc
        // has no entry for the old pid.
        QVERIFY(!QFile::exists(folder));
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    }
};

QTEST_GUILESS_MAIN(PostgresServerTest)
#include "tst_postgresserver.moc"
