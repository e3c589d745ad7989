// cylindra-cli run as several processes on one store, and on stores that
// are damaged or hold values no program wrote: writers queue, damage is
// refused, and a refused store is left byte for byte as it was.

#include "ProgramKit.h"

#include "support/TestStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// An exit code of -1 and empty streams remain when the process did not end normally within the
// wait. Such a run then fails its exit-code check instead of aborting the test executable.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts without waiting so that several processes can run at the same time. The caller owns the
// returned process and must hand it to finish, which deletes it.
QProcess* startCli(const QStringList& args)
{
    auto* p = new QProcess;
    p->start(cliPath(), args);
    return p;
}

// Waits at most 120 seconds. The process is deleted in every case, and QProcess kills one that is
// still running when it is destroyed.
Run finish(QProcess* p)
{
    Run r;
    if (p->waitForFinished(120000) && p->exitStatus() == QProcess::NormalExit)
        r = {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
             QString::fromUtf8(p->readAllStandardError())};
    delete p;
    return r;
}

Run cli(const QStringList& args)
{
    return finish(startCli(args));
}

// The master key of a system of n pins that passes the checks.
QString masterFor(int pins)
{
    // Traced: 5 pins gives "65432", 6 gives "654321" and 7 gives "6543210".
    return QStringLiteral("6543210").left(pins);
}

int rowsFor(int pins)
{
    // Any count other than 5 or 6 maps to the seven-pin total, so only 5, 6 and 7 are meant here.
    return pins == 5 ? 1685 : pins == 6 ? 6741 : 26965;
}

// Opens a read-only connection named "reader" on each call and returns the first column of the
// first row. The QVariant stays invalid if the open or the query fails. The inner block destroys
// db and q before removeDatabase, which needs the connection to be out of use.
QVariant scalar(const QString& path, const QString& sql)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reader");
        db.setDatabaseName(path);
        // Read-only, so the checks, including integrity_check, cannot change the file they
        // examine.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("reader");
    return v;
}

// Runs one statement on the file behind the program's back.
void tamper(const QString& path, const QString& sql)
{
    {
        // A writable connection with its own name, so it never clashes with "reader". Any failure
        // aborts the whole run through qFatal, and the inner block frees the handles before
        // removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(sql))
            qFatal("cannot tamper with %s", qPrintable(path));
        db.close();
    }
    QSqlDatabase::removeDatabase("tamper");
}

} // namespace

class TestCliStore : public QObject {
    Q_OBJECT
private slots:
    // Eight creations started at once: each waits for the write lock in turn,
    // so all succeed, with distinct numbers and every row of each system.
    void concurrentCreatesQueue()
    {
        // The stores start from copyDeliveredStore, a folder-local copy.
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const int pins[] = {5, 6, 5, 7, 5, 6, 5, 6};
        QList<QProcess*> running;
        // All eight processes are started before any is waited on, so their writes contend for the
        // same file.
        for (int i = 0; i < 8; ++i)
            running << startCli({"create", "--db", path, "--name", QString("Site %1").arg(i), "--pins",
                                 QString::number(pins[i]), "--master", masterFor(pins[i])});
        QList<Run> runs;
        for (QProcess* p : running)
            runs << finish(p);
        QSet<int> numbers;
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(runs[i].exitCode == 0, qPrintable(QString("run %1: %2").arg(i).arg(runs[i].err)));
            // stdout holds the new system's number. Each number is then used to check that
            // system's name and its row count for the pins it was given.
            const int number = runs[i].out.trimmed().toInt();
            numbers.insert(number);
            QCOMPARE(scalar(path, QString("SELECT SystemName FROM KeySystem WHERE SystemID = %1").arg(number))
                         .toString(),
                     QString("Site %1").arg(i));
            QCOMPARE(
                scalar(path, QString("SELECT count(*) FROM Patterns WHERE SystemNumber = %1").arg(number))
                    .toInt(),
                rowsFor(pins[i]));
        }
        // The set must be exactly 1 to 8, which allows no repeated and no skipped number.
        QCOMPARE(numbers, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(scalar(path, "SELECT count(*) FROM KeySystem").toInt(), 8);
        QCOMPARE(scalar(path, "PRAGMA integrity_check").toString(), QString("ok"));
    }

    // A writer kept waiting longer than the busy timeout gives up with the
    // store's text and leaves nothing behind.
    void writerBlockedTooLongFails()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = contentHash(path);
        Run r;
        qint64 waited = 0;
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            holder.setDatabaseName(path);
            QVERIFY(holder.open());
            // BEGIN IMMEDIATE takes the write lock on the file and holds it while the blocking cli
            // call below runs.
            QVERIFY(QSqlQuery(holder).exec("BEGIN IMMEDIATE"));
            QElapsedTimer clock;
            clock.start();
            r = cli({"create", "--db", path, "--name", "Late", "--master", "654321"});
            waited = clock.elapsed();
            // The lock is released only after the cli has returned, so the run never saw it free.
            QSqlQuery(holder).exec("ROLLBACK");
            holder.close();
        }
        QSqlDatabase::removeDatabase("holder");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.endsWith("There has been an error in Creation Process\ndatabase is locked\n"),
                 qPrintable(r.err));
        // It did wait for the other writer before giving up.
        QVERIFY2(waited >= 4500, qPrintable(QString::number(waited)));
        QCOMPARE(contentHash(path), before);
        // No rollback journal may be left next to the store.
        QVERIFY(!QFile::exists(path + "-journal"));
    }

    // A store with damaged pages is refused before anything is written.
    void damagedStoreIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        // The command comes first. damagedStoreIsRefused inserts "--db <path>" right after it.
        QTest::newRow("create") << QStringList{"create", "--name", "More", "--master", "654321"};
        QTest::newRow("export") << QStringList{"export", "--system", "1"};
    }
    void damagedStoreIsRefused()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QCOMPARE(cli({"create", "--db", path, "--name", "Six", "--master", "654321"}).exitCode, 0);
        // After overwriting, integrity_check must report damage. Otherwise the test could pass on
        // a file that was never damaged.
        overwritePage(path, 60, 123456789u);
        QVERIFY(scalar(path, "PRAGMA integrity_check").toString() != "ok");
        const QByteArray before = contentHash(path);
        const Run r = cli(QStringList{args.first(), "--db", path} + args.mid(1));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // The message must be followed directly by a newline, and the text after it is not
        // checked.
        QVERIFY2(r.err.startsWith("cylindra-cli: cannot open the store " + path +
                                  ": database disk image is malformed\n"),
                 qPrintable(r.err));
        QCOMPARE(contentHash(path), before);
    }

    // Values that no program wrote: each is named as store damage, and the
    // command writes nothing.
    void impossibleValuesAreStoreDamage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("command");
        // named is the Table.Column that the error must mention.
        QTest::addColumn<QString>("named");
        QTest::newRow("page -1e300")
            << "UPDATE Patterns SET PageNumber = -1e300 WHERE rowid = (SELECT max(rowid) FROM Patterns)"
            << "export"
            << "Patterns.PageNumber";
        QTest::newRow("position 200") << "UPDATE Patterns SET Position = 200 WHERE rowid = 7"
                                      << "export"
                                      << "Patterns.Position";
        QTest::newRow("master flag NULL") << "UPDATE Patterns SET Master = NULL WHERE rowid = 3"
                                          << "export"
                                          << "Patterns.Master";
        QTest::newRow("pins NULL") << "UPDATE KeySystem SET NumberOfPins = NULL"
                                   << "export"
                                   << "KeySystem.NumberOfPins";
        QTest::newRow("pins 1e400") << "UPDATE KeySystem SET NumberOfPins = 1e400"
                                    << "export"
                                    << "KeySystem.NumberOfPins";
        // Rows whose command is create damage only KeySystem.SystemID, which create is expected to
        // report before it writes.
        QTest::newRow("last system number NULL") << "UPDATE KeySystem SET SystemID = NULL"
                                                 << "create"
                                                 << "KeySystem.SystemID";
        QTest::newRow("last system number text") << "UPDATE KeySystem SET SystemID = 'one'"
                                                 << "create"
                                                 << "KeySystem.SystemID";
        // The reports read the labelled keys through their own query.
        QTest::newRow("labelled key's page 1e300")
            << "UPDATE Patterns SET Label = 'A1', PageNumber = 1e300 WHERE rowid = 7"
            << "report"
            << "Patterns.PageNumber";
        QTest::newRow("labelled key's master flag text")
            << "UPDATE Patterns SET Label = 'A1', Master = 'yes' WHERE rowid = 7"
            << "report"
            << "Patterns.Master";
    }
    void impossibleValuesAreStoreDamage()
    {
        QFETCH(QString, damage);
        QFETCH(QString, command);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QCOMPARE(cli({"create", "--db", path, "--name", "Five", "--pins", "5", "--master", "92705"}).exitCode,
                 0);
        // The damage is applied after the five-pin system exists, and the hash is taken after the
        // damage. The comparison therefore covers only what the command itself might write.
        QVERIFY(stores::exec(path, {damage}));
        const QByteArray before = contentHash(path);
        // Any command name other than export or report runs create.
        const Run r = command == "export" ? cli({"export", "--db", path, "--system", "1"})
                      : command == "report"
                          ? cli({"report", "--db", path, "--system", "1", "--report", "key-list"})
                          : cli({"create", "--db", path, "--name", "Next", "--master", "654321"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // Only the part up to "holds " is checked, not the value reported after it.
        QVERIFY2(r.err.contains("The store is damaged: " + named + " holds "), qPrintable(r.err));
        QCOMPARE(contentHash(path), before);
    }
    // Writers that queue for the lock chain their entries one after another;
    // log --verify finds the chain whole and prints its head, and names the
    // first entry changed behind the program's back.
    void logVerifiesTheChainOfConcurrentWriters()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QList<QProcess*> running;
        for (int i = 0; i < 4; ++i)
            running << startCli({"create", "--db", path, "--name", QString("Site %1").arg(i), "--pins", "5",
                                 "--master", masterFor(5)});
        // All four creates must succeed before the log is read.
        for (QProcess* p : running)
            QCOMPARE(finish(p).exitCode, 0);

        const Run listed = cli({"log", "--db", path});
        QCOMPARE(listed.exitCode, 0);
        // One line per entry. Line i must start "#<i+1> ", so the entries are numbered 1 to 4 in
        // order.
        const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(lines[i].startsWith(QString("#%1 ").arg(i + 1)) && lines[i].contains("KeySystem / system ")
                         && lines[i].contains("keys: 1685"),
                     qPrintable(lines[i]));

        const QString head = scalar(path, "SELECT Hash FROM ChangeLog WHERE EntryNumber = 4").toString();
        const Run whole = cli({"log", "--db", path, "--verify"});
        QCOMPARE(whole.exitCode, 0);
        // The head line shows the first 16 characters of entry 4's Hash, and the next line shows
        // all of it.
        QCOMPARE(whole.out, "The change log is whole: 4 entries.\nChange log head: #4 " + head.left(16)
                                + "\nFull hash: " + head + "\n");

        tamper(path, "UPDATE ChangeLog SET NewValue = replace(NewValue, 'Site', 'Annex') WHERE EntryNumber = 2");
        const Run broken = cli({"log", "--db", path, "--verify"});
        QCOMPARE(broken.exitCode, 1);
        QCOMPARE(broken.out, QString("The change log is broken at entry 2: entry 2 was changed.\n"));
        const Run json = cli({"log", "--db", path, "--verify", "--format", "json"});
        QCOMPARE(json.exitCode, 1);
        const QJsonObject verdict = QJsonDocument::fromJson(json.out.toUtf8()).object();
        // The default of true makes a missing "whole" key fail the check.
        QCOMPARE(verdict.value("whole").toBool(true), false);
        QCOMPARE(verdict.value("firstBad").toInt(), 2);
        // head is entry 1, the last entry before the first broken one.
        QCOMPARE(verdict.value("head").toObject().value("number").toInt(), 1);

        tamper(path, "DELETE FROM ChangeLog WHERE EntryNumber = 1");
        const Run removed = cli({"log", "--db", path, "--verify"});
        QCOMPARE(removed.exitCode, 1);
        // Entry 2 is still altered, yet the removal of entry 1 is reported, so the earliest break
        // is named.
        QCOMPARE(removed.out, QString("The change log is broken at entry 1: entry 1 was removed.\n"));
    }

    // The log reads a store made before it without adding anything to it.
    void logReadsAStoreWithoutALog()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = contentHash(path);
        const Run listed = cli({"log", "--db", path, "--format", "json"});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(listed.out.toUtf8()).array().size(), 0);
        const Run verified = cli({"log", "--db", path, "--verify"});
        QCOMPARE(verified.exitCode, 0);
        // A store without a log reports 0 entries and a head of #0 with sixteen zeros.
        QVERIFY2(verified.out.startsWith("The change log is whole: 0 entries.\nChange log head: #0 0000000000000000\n"),
                 qPrintable(verified.out));
        // csv is a usage error for log, with exit code 2, though export accepts it.
        QCOMPARE(cli({"log", "--db", path, "--format", "csv"}).exitCode, 2);
        QCOMPARE(contentHash(path), before);
    }
};

QTEST_GUILESS_MAIN(TestCliStore)
#include "tst_clistore.moc"
