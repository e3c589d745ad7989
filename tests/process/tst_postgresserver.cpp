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
        if (!PostgresServer::available(&why))
            QSKIP(qPrintable(why));
    }

    void aDatabaseOnTheServerKeepsWhatIsWritten()
    {
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        QVERIFY2(server.createDatabase(QStringLiteral("kit one"), &why), qPrintable(why));
        {
            QVERIFY2(server.connect(QStringLiteral("w"), QStringLiteral("kit one"), &why), qPrintable(why));
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("w")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT)")));
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)")));
            q.addBindValue(7);
            q.addBindValue(QStringLiteral("Ådne \"x\" '"));
            QVERIFY(q.exec());
            QVERIFY(q.exec(QStringLiteral("SELECT n, s FROM t")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 7);
            QCOMPARE(q.value(1).toString(), QStringLiteral("Ådne \"x\" '"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("w"));
        QVERIFY(!server.createDatabase(QStringLiteral("kit one"), &why)); // already there
        QVERIFY2(why.contains(QStringLiteral("already exists")), qPrintable(why));
    }

    void theServerListensOnItsSocketOnlyAndNotAsRoot()
    {
        PostgresServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        {
            QVERIFY2(server.connect(QStringLiteral("c"), QStringLiteral("postgres"), &why), qPrintable(why));
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("c")));
            QVERIFY(q.exec(QStringLiteral("SHOW listen_addresses")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("c"));
        QVERIFY(QFile::exists(server.socketFolder() + QStringLiteral("/.s.PGSQL.%1").arg(server.port())));

        QFile status(QStringLiteral("/proc/%1/status").arg(server.processId()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        QByteArray uidLine;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Uid:"))
                uidLine = line;
        QVERIFY2(!uidLine.isEmpty(), "no Uid line");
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
        {
            QVERIFY2(server.connect(QStringLiteral("d"), QStringLiteral("postgres"), &why), qPrintable(why));
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("d")));
            for (const char* setting : {"fsync", "full_page_writes", "synchronous_commit"}) {
                QVERIFY(q.exec(QStringLiteral("SHOW ") + QLatin1String(setting)));
                QVERIFY(q.next());
                seen << q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("d"));
        QCOMPARE(seen.join(QLatin1Char(' ')), expected);
    }

    void theServerAndItsFolderGoWithTheObject()
    {
        QString folder;
        qint64 pid = 0;
        {
            PostgresServer server;
            QString why;
            QVERIFY2(server.start(&why), qPrintable(why));
            folder = server.socketFolder();
            pid = server.processId();
            QVERIFY(QFile::exists(folder));
        }
        QVERIFY(!QFile::exists(folder));
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    }
};

QTEST_GUILESS_MAIN(PostgresServerTest)
#include "tst_postgresserver.moc"
