// The run's store on a PostgreSQL server whose connection breaks: the failure
// is told apart from other store errors, the store connects again to the same
// database with the run's state kept, a transaction cut off half-way
// leaves nothing behind, neither in the store nor in the cursors, and a
// commit whose answer is lost counts as made exactly when the server made it.

#include "PostgresServer.h"
#include "ServerLostKit.h"

#include "store/Changes.h"
#include "store/Doors.h"
#include "store/KeyRecords.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The statement's error, or none when it ran.
std::optional<store::StoreError> failureOf(const QString& statement)
{
    try {
        QSqlQuery q(store::Store::db());
        store::execOrThrow(q, statement);
    } catch (const store::StoreError& e) {
        return e;
    }
    return std::nullopt;
}

QVariant valueOf(const QString& statement)
{
    QSqlQuery q(store::Store::db());
    store::execOrThrow(q, statement);
    return q.next() ? q.value(0) : QVariant();
}

// Every row of a cursor, rowid and values, in its order.
QStringList rowsOf(store::Recordset& rs)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList fields{QString::number(rs.rowid())};
        for (const QString& f : rs.fieldNames())
            fields << rs.value(f).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

int doorsLabelled(int n, const QString& label)
{
    QSqlQuery q(store::Store::db());
    store::prepareOrThrow(q, QStringLiteral("SELECT count(*) FROM Doors WHERE SystemNumber = ? AND DoorLabel = ?"));
    q.addBindValue(n);
    q.addBindValue(label);
    store::execOrThrow(q);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestServerLost : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresServer> server;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<store::RecordKinds>();
        server = std::make_unique<PostgresServer>();
        START_POSTGRES_OR_SKIP(*server);
        // A standby that never comes: a session that asks for synchronous
        // commits waits, committed, until it is ended (CutAfterCommit).
        QString why;
        QVERIFY2(setStandby(*server, QStringLiteral("nobody"), &why), qPrintable(why));
    }
    void cleanup() { store::Store::close(); }
    void cleanupTestCase() { server.reset(); }

    // The connection's state after the failure decides: any statement on a
    // session the server ended is a lost connection; a statement the server
    // refuses on a sound one, or any failure on a file, is not.
    void failuresToldApart_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("sessionEnded");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("lost");
        QTest::newRow("session ended") << true << true << "SELECT 1" << true;
        QTest::newRow("bad statement, session ended") << true << true << "SELECT * FROM nowhere" << true;
        QTest::newRow("bad statement") << true << false << "SELECT * FROM nowhere" << false;
        QTest::newRow("bad statement on a file") << false << false << "SELECT * FROM nowhere" << false;
    }
    void failuresToldApart()
    {
        QFETCH(bool, onServer);
        QFETCH(bool, sessionEnded);
        QFETCH(QString, statement);
        QFETCH(bool, lost);
        std::unique_ptr<FreshStore> file;
        QString why;
        if (onServer) {
            const QString name = server->openNextStore();
            QVERIFY2(!sessionEnded || server->endSessions(name, &why), qPrintable(why));
        } else {
            file = std::make_unique<FreshStore>();
        }
        const std::optional<store::StoreError> failure = failureOf(statement);
        QVERIFY(failure);
        QCOMPARE(failure->connectionLost(), lost);
        QCOMPARE(store::Store::connectionLost(), lost);
        QVERIFY(store::Store::isOpen());
        if (lost) {
            // The server's own message, on one line.
            QVERIFY2(failure->description().contains(
                         QLatin1String("terminating connection due to administrator command")),
                     qPrintable(failure->description()));
            QVERIFY2(!failure->description().contains(QLatin1Char('\n')), qPrintable(failure->description()));
        }
    }

    // Connecting again fails, with the server's message, while the database
    // takes no connections, and every statement stays a lost connection;
    // once it takes them again the store is back with the run's state.
    void reconnectWaitsForTheServerAndKeepsTheRun()
    {
        const QString name = server->openNextStore();
        auto& rs = store::runState();
        rs.CurrentSystemNumber = 7;
        rs.AccountName = QStringLiteral("Ann");
        QString why;
        QVERIFY2(server->allowConnections(name, false, &why), qPrintable(why));
        QVERIFY2(server->endSessions(name, &why), qPrintable(why));

        QString problem;
        QVERIFY(!store::Store::reconnect(&problem));
        QVERIFY2(problem.contains(QLatin1String("not currently accepting connections")), qPrintable(problem));
        QVERIFY(store::Store::isOpen());
        QVERIFY(store::Store::connectionLost());
        const std::optional<store::StoreError> failure = failureOf(QStringLiteral("SELECT 1"));
        QVERIFY(failure);
        QVERIFY(failure->connectionLost());

        QVERIFY2(server->allowConnections(name, true, &why), qPrintable(why));
        QVERIFY2(store::Store::reconnect(&problem), qPrintable(problem));
        QVERIFY(!store::Store::connectionLost());
        QCOMPARE(valueOf(QStringLiteral("SELECT current_database()")).toString(), name);
        QCOMPARE(rs.CurrentSystemNumber, 7);
        QCOMPARE(rs.AccountName, QStringLiteral("Ann"));
    }

    // A key record's save writes AllKeys, then Patterns, then Department;
    // the server ends the session at the third write. Nothing of the first
    // two is in the store afterwards, the shared views they wrote through
    // hold what the store holds, and the same save made again once
    // connected again is written once.
    void transactionCutOffHalfWayLeavesNothingBehind()
    {
        const QString name = server->openNextStore();
        const int n = createSystem(QStringLiteral("Depot"));
        auto& rs = store::runState();
        rs.CurrentSystemNumber = n;
        rs.PatternsView = store::queries::patternsByLabel(n);
        rs.AllKeysView = store::queries::allKeys(n);
        rs.DepartmentView = store::queries::departments(n);
        const QStringList allKeysBefore = rowsOf(rs.AllKeysView);
        const QStringList patternsBefore = rowsOf(rs.PatternsView);
        const QStringList departmentsBefore = rowsOf(rs.DepartmentView);

        // The session ends itself at its first new department, after the
        // save's first two writes.
        QSqlQuery q(store::Store::db());
        for (const char* statement :
             {"CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$",
              "CREATE TRIGGER cut_off BEFORE INSERT ON department FOR EACH ROW EXECUTE FUNCTION "
              "end_session()"})
            QVERIFY2(q.exec(QString::fromLatin1(statement)), qPrintable(q.lastError().text()));

        store::KeyRecord record;
        record.systemNumber = n;
        record.pinCount = 5;
        record.page = 1;
        record.position = 3;
        record.cuts = QStringLiteral("10121 ");
        record.keyId = QStringLiteral("CUT1");
        record.department = QStringLiteral("Stores");
        record.description = QStringLiteral("back door");
        try {
            store::saveKeyRecord(record);
            QFAIL("the save went through a session the server ended");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.description()));
        }
        QCOMPARE(rowsOf(rs.AllKeysView), allKeysBefore);
        QCOMPARE(rowsOf(rs.PatternsView), patternsBefore);
        QCOMPARE(rowsOf(rs.DepartmentView), departmentsBefore);

        QString problem;
        QVERIFY2(store::Store::reconnect(&problem), qPrintable(problem));
        const auto count = [&](const QString& sql) {
            QSqlQuery c(store::Store::db());
            c.prepare(sql);
            c.addBindValue(n);
            store::execOrThrow(c);
            return c.next() ? c.value(0).toInt() : -1;
        };
        const QString reserved =
            QStringLiteral("SELECT count(*) FROM AllKeys WHERE SystemNumber = ? AND KeyID LIKE 'CUT1%'");
        const QString labelled =
            QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = ? AND Label LIKE 'CUT1%'");
        QCOMPARE(count(reserved), 0);
        QCOMPARE(count(labelled), 0);
        QCOMPARE(store::queries::departments(n).RecordCount(), int(departmentsBefore.size()));

        QVERIFY(valueOf(QStringLiteral("DROP TRIGGER cut_off ON department")).isNull());
        QVERIFY(store::saveKeyRecord(record).labelAvailable);
        QCOMPARE(count(reserved), 1);
        QVERIFY(count(labelled) > 0);
        store::Recordset fresh = store::queries::allKeys(n);
        QCOMPARE(rowsOf(rs.AllKeysView), rowsOf(fresh));
    }

    // The connection breaks after COMMIT was sent: after the server
    // committed (the session ended while waiting for its standby) or while
    // it committed (a deferred trigger ends the session, so the transaction
    // aborts). The server is asked at once, or, when it takes no connections
    // then, when the store connects again. A write the server made counts
    // as made, once, and is announced; one it did not make is a lost
    // connection, and making it again writes it once.
    void commitWhoseAnswerIsLost_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("committed, asked at once") << true << true;
        QTest::newRow("aborted, asked at once") << false << true;
        QTest::newRow("committed, asked when connected again") << true << false;
        QTest::newRow("aborted, asked when connected again") << false << false;
    }
    void commitWhoseAnswerIsLost()
    {
        QFETCH(bool, committed);
        QFETCH(bool, reachable);
        const QString name = server->openNextStore();
        const int n = createSystem(QStringLiteral("Depot"));
        const QString label = QStringLiteral("D-ONCE");
        QVERIFY(!store::Store::lostWriteCommitted());
        QCoreApplication::processEvents();
        QSignalSpy notices(&store::changeNotice(), &store::ChangeNotice::changed);

        QString why;
        std::unique_ptr<CutAfterCommit> cut;
        if (committed) {
            QVERIFY(valueOf(QStringLiteral("SET synchronous_commit = on")).isNull());
            QVERIFY(waitUntil([&] {
                return valueOf(QStringLiteral("SHOW synchronous_standby_names")).toString() == QLatin1String("nobody");
            }));
            cut = std::make_unique<CutAfterCommit>(*server, name);
        } else {
            QSqlQuery q(store::Store::db());
            for (const char* statement :
                 {"CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); "
                  "RETURN NULL; END $$",
                  "CREATE CONSTRAINT TRIGGER cut_at_commit AFTER INSERT ON doors DEFERRABLE INITIALLY DEFERRED "
                  "FOR EACH ROW EXECUTE FUNCTION end_session()"})
                QVERIFY2(q.exec(QString::fromLatin1(statement)), qPrintable(q.lastError().text()));
        }
        QVERIFY2(reachable || server->allowConnections(name, false, &why), qPrintable(why));

        std::optional<store::StoreError> failure;
        try {
            QVERIFY(store::SaveDoor(n, label, QStringLiteral("Hall"), QString()).added);
        } catch (const store::StoreError& e) {
            failure = e;
        }
        if (cut)
            QVERIFY2(cut->done(), qPrintable(cut->why));
        // Only a commit known to be made counts as made; the rest is a lost
        // connection, as when nothing was sent.
        QCOMPARE(!failure, committed && reachable);
        if (failure)
            QVERIFY2(failure->connectionLost(), qPrintable(failure->description()));
        QVERIFY(store::Store::connectionLost());
        QCOMPARE(store::Store::commitOutcomeUnknown(), !reachable);
        bool told = store::Store::lostWriteCommitted();
        QCOMPARE(told, committed && reachable);
        QVERIFY(!store::Store::lostWriteCommitted());

        QString problem;
        if (!reachable) {
            QVERIFY(!store::Store::reconnect(&problem));
            QVERIFY(store::Store::commitOutcomeUnknown());
            QVERIFY(!store::Store::lostWriteCommitted());
            QVERIFY2(server->allowConnections(name, true, &why), qPrintable(why));
        }
        QVERIFY2(store::Store::reconnect(&problem), qPrintable(problem));
        QVERIFY(!store::Store::commitOutcomeUnknown());
        told = told || store::Store::lostWriteCommitted();
        QCOMPARE(told, committed);
        QCOMPARE(doorsLabelled(n, label), committed ? 1 : 0);
        if (committed) {
            QTRY_VERIFY(!notices.isEmpty());
            QCOMPARE(notices.first().at(0).toInt(), n);
            QVERIFY(notices.first().at(1).value<store::RecordKinds>().testFlag(store::RecordKind::Doors));
        } else {
            QVERIFY(valueOf(QStringLiteral("DROP TRIGGER cut_at_commit ON doors")).isNull());
            QVERIFY(store::SaveDoor(n, label, QStringLiteral("Hall"), QString()).added);
            QCOMPARE(doorsLabelled(n, label), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerLost)
#include "tst_serverlost.moc"
