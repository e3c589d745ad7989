// Eight writer processes at once on one store, an SQLite file and a database
// on the kit's PostgreSQL server: every number picked inside the writing
// transaction (systems, doors, key users, units, holder rows, ledger events,
// accounts) comes out distinct, no write is lost, and the change log's chain
// is whole. The writers are cylindra-cli where it has the command and
// assign_probe, which calls the same store functions as the windows, where
// it has not. On a store whose write lock another writer holds past the
// busy timeout, every kind of writer gives up, says so, and writes nothing.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include "store/KeyUsers.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int writers = 8;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

using Command = std::pair<QString, QStringList>;

// Starts every command at once, then waits for each to end.
QList<Run> runAtOnce(const QList<Command>& commands)
{
    QList<QProcess*> running;
    for (const auto& [program, args] : commands) {
        auto* p = new QProcess;
        p->start(program, args);
        running << p;
    }
    QList<Run> runs;
    for (QProcess* p : running) {
        Run r;
        if (p->waitForFinished(300000) && p->exitStatus() == QProcess::NormalExit)
            r = {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
                 QString::fromUtf8(p->readAllStandardError())};
        else
            r.err = QStringLiteral("did not end normally: ") + p->errorString();
        runs << r;
        delete p;
    }
    return runs;
}

QString probePath() { return QStringLiteral(CYL_ASSIGN_PROBE); }

// Key ID A1 as the key users window names it.
QString a1Caption() { return store::keyCaption(store::keyUsersKeyEntry("A1", "")); }

// The first column of every row of a query on the run's store.
QList<qint64> numbers(const QString& sql)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(sql))
        qFatal("cannot read %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QList<qint64> found;
    while (q.next())
        found << q.value(0).toLongLong();
    return found;
}

QList<qint64> duplicatesIn(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    QList<qint64> repeated;
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values[i] == values[i - 1] && !repeated.contains(values[i]))
            repeated << values[i];
    }
    return repeated;
}

QString listed(const QList<qint64>& values)
{
    QStringList texts;
    for (qint64 v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(' '));
}

void openStore(const QString& location, store::Store::Access access)
{
    QString error;
    if (!store::Store::open(location, &error, access))
        qFatal("cannot open the store: %s", qPrintable(error));
}

// What every case starts from: system 1 with Key ID A1 and `holders` key
// users "Holder Hi" (department HOLDERS), each with a unit "Hi" of A1 to be
// handed to them.
void prepare(const QString& location, int holders)
{
    openStore(location, store::Store::Access::ReadWrite);
    QCOMPARE(createSystem(fivePins(), "Site"), 1);
    QSqlQuery q(store::Store::db());
    QVERIFY(q.prepare("UPDATE Patterns SET Label = ? WHERE SystemNumber = 1 AND PageNumber = 1 AND Position = 0"));
    q.addBindValue(store::labelColumn("A1"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    for (int i = 0; i < holders; ++i) {
        store::addKeyUser(1, "Holder", QString("H%1").arg(i), "HOLDERS");
        QCOMPARE(store::issueUnit(1, a1Caption(), QString("H%1").arg(i)).outcome, store::IssueOutcome::Issued);
    }
    store::Store::close();
}

// Every kind of writer: how writer i of its kind is started on the store at
// db (prepared as above), the statement that reads every number of its kind
// afterwards, and how many of them the prepared store holds. A writer prints
// the number it got (holder rows print none).
struct Writer {
    QString what;
    std::function<Command(int)> command;
    QString stored;
    int before;
};

QList<Writer> writerKinds(const QString& db)
{
    const auto cli = [db](QStringList args) {
        args.insert(1, "--db");
        args.insert(2, db);
        return Command(cliPath(), args);
    };
    const auto probe = [db](const QStringList& args) { return Command(probePath(), QStringList{db} + args); };
    const QString a1 = a1Caption();
    return {
        {"systems",
         [=](int i) {
             return cli({"create", "--name", QString("Site %1").arg(i), "--pins", "5", "--master", "65432"});
         },
         "SELECT SystemID FROM KeySystem", 1},
        {"doors",
         [=](int i) {
             return probe({"save-door", "1", QString("D%1").arg(i), "Hall", "Front"});
         },
         "SELECT Doorid FROM Doors WHERE SystemNumber = 1", 0},
        {"key users",
         [=](int i) {
             return probe({"add-user", "1", "Writer", QString("W%1").arg(i), "SALES"});
         },
         "SELECT UserID FROM KeyUsers WHERE SystemNumber = 1", writers},
        {"units",
         [=](int i) {
             return probe({"add-unit", "1", a1, QString("U%1").arg(i)});
         },
         "SELECT UnitIDNumber FROM KeyUnit WHERE SystemNumber = 1", writers},
        {"holder rows",
         [=](int i) {
             return cli({"issue", "--system", "1", "--key", "A1", "--unit", QString("H%1").arg(i), "--to",
                         QString("Holder H%1").arg(i)});
         },
         "SELECT UTUID FROM UsertoUnit WHERE SystemNumber = 1", 0},
        {"accounts",
         [=](int i) {
             return probe({"add-account", "0", QString("writer%1").arg(i), "correct horse"});
         },
         "SELECT ProgramUserID FROM ProgramUsers", 1},
    };
}

// Both stores, each with what a writer kept waiting past the busy timeout
// says there.
void addBackends()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("SQLite file") << "file"
                                 << "database is locked";
    QTest::newRow("PostgreSQL server") << "server"
                                       << "canceling statement due to lock timeout";
}

} // namespace

class TestConcurrentWriters : public QObject {
    Q_OBJECT

    PostgresOnDemand server;
    int databases = 0;

    // A new store, prepared for `holders` holders: a copy of the delivered
    // file, or a new database on the kit's server made with cylindra-cli
    // init. Empty (with server.why() saying why) where this machine cannot run a
    // server.
    QString newStore(const QString& backend, const QTemporaryDir& folder, int holders)
    {
        const QString made = newEmptyStore(backend, folder);
        if (!made.isEmpty())
            prepare(made, holders);
        return made;
    }
    QString newEmptyStore(const QString& backend, const QTemporaryDir& folder)
    {
        if (backend == QLatin1String("file"))
            return copyDeliveredStore(folder.path());
        PostgresServer* pg = server.get();
        if (!pg)
            return {};
        const QString database = QStringLiteral("writers%1").arg(++databases);
        QString why;
        if (!pg->createDatabase(database, &why))
            qFatal("cannot create a database: %s", qPrintable(why));
        const QList<Run> init = runAtOnce({{cliPath(), {"init", "--db", pg->uri(database)}}});
        if (init[0].exitCode != 0)
            qFatal("init failed: %s", qPrintable(init[0].err));
        return pg->uri(database);
    }

private slots:
    void cleanupTestCase()
    {
        store::Store::close();
        server.stop();
    }

    void eightWritersGetDistinctNumbers_data() { addBackends(); }
    void eightWritersGetDistinctNumbers()
    {
        QFETCH(QString, backend);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString db = newStore(backend, folder, writers);
        if (db.isEmpty())
            QSKIP(qPrintable(server.why()));
        if (QTest::currentTestFailed())
            return;
        // One wave of eight writers at once for each kind.
        const QList<Writer> waves = writerKinds(db);

        // A writer either goes through or, kept waiting past the busy
        // timeout on a busy machine, gives up and says so: it claims
        // nothing, and it counts as no write. Any other outcome is a fault.
        QMap<QString, QList<qint64>> printed;
        QMap<QString, int> done;
        QMap<QString, int> gaveUp;
        for (const Writer& wave : waves) {
            QList<Command> commands;
            for (int i = 0; i < writers; ++i)
                commands << wave.command(i);
            const QList<Run> runs = runAtOnce(commands);
            for (int i = 0; i < writers; ++i) {
                const QString which = QString("%1, writer %2: %3").arg(wave.what).arg(i).arg(runs[i].err);
                if (runs[i].exitCode == 1 && runs[i].out.isEmpty() && runs[i].err.contains(refusal)) {
                    ++gaveUp[wave.what];
                    continue;
                }
                QVERIFY2(runs[i].exitCode == 0, qPrintable(which));
                ++done[wave.what];
                bool isNumber = false;
                const qint64 n = runs[i].out.trimmed().section(' ', -1).toLongLong(&isNumber);
                if (isNumber)
                    printed[wave.what] << n;
            }
            // The first writer to get the lock never waits.
            QVERIFY2(done.value(wave.what) >= 1, qPrintable(wave.what + ": every writer gave up"));
            if (gaveUp.value(wave.what))
                qInfo("%s: %d of %d writers gave up after the busy timeout", qPrintable(wave.what),
                      gaveUp.value(wave.what), writers);
        }

        openStore(db, store::Store::Access::ReadOnly);
        for (const Writer& wave : waves) {
            const QList<qint64> stored = numbers(wave.stored);
            QVERIFY2(duplicatesIn(stored).isEmpty(),
                     qPrintable(wave.what + " given twice: " + listed(duplicatesIn(stored))));
            QVERIFY2(stored.size() == wave.before + done.value(wave.what),
                     qPrintable(QString("%1: %2 stored, %3 done").arg(wave.what).arg(stored.size()).arg(
                         done.value(wave.what))));
            for (qint64 n : printed.value(wave.what))
                QVERIFY2(stored.contains(n), qPrintable(QString("%1: %2 said, not stored").arg(wave.what).arg(n)));
        }
        for (const QString& what : QStringList{"systems", "doors", "key users", "units", "accounts"})
            QVERIFY2(printed.value(what).size() == done.value(what) && duplicatesIn(printed.value(what)).isEmpty(),
                     qPrintable(what + ": " + listed(printed.value(what))));

        // Every system made whole, each under its own number.
        QCOMPARE(numbers("SELECT count(*) FROM Patterns GROUP BY SystemNumber ORDER BY SystemNumber"),
                 QList<qint64>(1 + done.value("systems"), 1685));
        // The department of the first key user who got through is added
        // once, not once per writer.
        QCOMPARE(numbers("SELECT count(*) FROM Department WHERE SystemNumber = 1 AND Department = 'SALES'"),
                 QList<qint64>{1});
        // A ledger event for each unit added and each one handed out.
        const QList<qint64> events = numbers("SELECT EventNumber FROM KeyEvents");
        QVERIFY2(duplicatesIn(events).isEmpty(), qPrintable(listed(duplicatesIn(events))));
        QCOMPARE(events.size(), writers + done.value("units") + done.value("holder rows"));
        const QList<qint64> entries = numbers("SELECT EntryNumber FROM ChangeLog");
        QVERIFY2(duplicatesIn(entries).isEmpty(), qPrintable(listed(duplicatesIn(entries))));
        store::Store::close();

        const QList<Run> verified = runAtOnce({{cliPath(), {"log", "--db", db, "--verify"}}});
        QCOMPARE(verified[0].exitCode, 0);
        QVERIFY2(verified[0].out.startsWith(QString("The change log is whole: %1 entries.\n").arg(entries.size())),
                 qPrintable(verified[0].out + verified[0].err));
    }

    // A writer of each kind, all started while another program holds the
    // store's write lock past the busy timeout: each waits, then fails with
    // the store's text, claims nothing on its output, and leaves the store
    // as it was.
    void writersThatGiveUpSaySo_data() { addBackends(); }
    void writersThatGiveUpSaySo()
    {
        QFETCH(QString, backend);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString db = newStore(backend, folder, 1);
        if (db.isEmpty())
            QSKIP(qPrintable(server.why()));
        if (QTest::currentTestFailed())
            return;
        // The first writer of each kind, the one holder's unit among them.
        QList<Command> commands;
        for (const Writer& kind : writerKinds(db))
            commands << kind.command(0);
        const QStringList tables{"KeySystem", "Patterns",  "Doors",     "KeyUsers", "Department",
                                 "KeyUnit",   "UsertoUnit", "KeyEvents", "ProgramUsers", "ChangeLog"};
        const auto counts = [&tables] {
            QList<qint64> found;
            for (const QString& table : tables)
                found << numbers("SELECT count(*) FROM " + table);
            return found;
        };
        const QByteArray fileBefore = backend == "file" ? contentHash(db) : QByteArray();
        openStore(db, store::Store::Access::ReadWrite);
        const QList<qint64> before = counts();
        QList<Run> runs;
        {
            // The run's own writer holds the lock while the others start.
            store::Transaction holding;
            runs = runAtOnce(commands);
        }
        const QList<qint64> after = counts();
        store::Store::close();
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const QString which = commands[i].second.join(' ');
            QVERIFY2(runs[i].exitCode == 1, qPrintable(which + ": " + QString::number(runs[i].exitCode)));
            QVERIFY2(runs[i].out.isEmpty(), qPrintable(which + ": " + runs[i].out));
            QVERIFY2(runs[i].err.contains(refusal), qPrintable(which + ": " + runs[i].err));
        }
        QCOMPARE(after, before);
        if (backend == "file")
            QCOMPARE(contentHash(db), fileBefore);
    }
};

QTEST_GUILESS_MAIN(TestConcurrentWriters)
#include "tst_concurrentwriters.moc"
