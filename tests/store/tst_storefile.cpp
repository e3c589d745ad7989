/*
 * Tests how the store layer handles its SQLite file. The delivered file must hold the expected
 * tables, columns and first content. Open must refuse missing, foreign, damaged or read-only files
 * and leave their bytes unchanged. Transactions, the busy timeout and the checks on stored values
 * must behave as the tests require. The helpers open their own named QSQLITE connections beside
 * the store's connection and remove them afterwards. Several tests start a second connection, some
 * on a thread, that holds the write lock, to show whether the store waits or fails.
 */
#include "store/PageRows.h"
#include "store/Passwords.h"
#include "store/Recordset.h"
#include "store/Schema.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/SystemRows.h"
#include "support/TestStore.h"

#include <optional>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace {

QStringList fieldsOf(const QString& table)
{
    QStringList out;
    QSqlQuery q(store::Store::db());
    q.exec("PRAGMA table_info(" + table + ")");
    while (q.next())
        out << q.value(1).toString();
    return out;
}

// A store that passes every check when opened: the delivered file with one
// small system written into it, so that it has pages beyond the schema.
QString storeWithRows(const QString& folder)
{
    // The inner block ends db and q before removeDatabase is called, since Qt warns when a
    // connection is removed while objects still use it.
    const QString path = copyDeliveredStore(folder);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "filler");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // One explicit transaction around all 3000 inserts makes them a single commit rather than
        // one per row.
        q.exec("BEGIN");
        // Positional values follow the Patterns column order: SystemNumber is 1 and Master is 0,
        // and the bound values fill Cuts, PageNumber, Position, Label, Department and Description.
        q.prepare("INSERT INTO Patterns VALUES (1, ?, ?, ?, 0, ?, ?, ?)");
        for (int i = 0; i < 3000; ++i) {
            // Cuts are the distinct strings 100000 to 102999.
            q.addBindValue(QString::number(100000 + i));
            // This gives 109 rows per page with positions 0 to 108. For example, i = 109 lands on
            // page 2 at position 0, and i = 2999 lands on page 28 at position 56.
            q.addBindValue(1 + i / 109);
            q.addBindValue(i % 109);
            // Blank fixed-width Label, Department and Description strings add bulk, so the rows
            // fill many database pages.
            q.addBindValue(QString(20, ' '));
            q.addBindValue(QString(34, ' '));
            q.addBindValue(QString(80, ' '));
            q.exec();
        }
        q.exec("COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase("filler");
    return path;
}

QString integrityOf(const QString& path)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "checker");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
        QSqlQuery q(db);
        // The value is read only when exec succeeded and a row exists. Otherwise the result is
        // store::errorText of the failure.
        result = q.exec("PRAGMA integrity_check") && q.next() ? q.value(0).toString()
                                                               : store::errorText(q.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase("checker");
    return result;
}

} // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestStoreFile : public QObject {
    Q_OBJECT
private slots:
    // One row per table: its name and its exact column list. Manufacturer is built as Name, then
    // Bottom0 to Bottom9, then Top0 to Top9, which is 21 columns. Mixed spellings such as
    // minimumpin and Doorid are compared exactly as listed.
    void deliveredStoreHoldsTheElevenTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QStringList manufacturer = {"Name"};
        for (int i = 0; i <= 9; ++i)
            manufacturer << QString("Bottom%1").arg(i);
        for (int i = 0; i <= 9; ++i)
            manufacturer << QString("Top%1").arg(i);
        QTest::newRow("KeySystem") << "KeySystem"
                                   << QStringList{"SystemID", "SystemName", "Address", "LockBrand", "minimumpin",
                                                  "MaximumPin", "SafetyFactor", "NumberOfPins", "PinIncrement",
                                                  "MasterKey"};
        QTest::newRow("Patterns") << "Patterns"
                                  << QStringList{"SystemNumber", "Cuts", "PageNumber", "Position", "Master",
                                                 "Label", "Department", "Description"};
        QTest::newRow("AllKeys") << "AllKeys"
                                 << QStringList{"SystemNumber", "KeyID", "Cuts", "PageNumber", "Position"};
        QTest::newRow("Doors") << "Doors"
                               << QStringList{"SystemNumber", "Doorid", "DoorLabel", "DoorLocation",
                                              "DoorDescription", "CutsLabel"};
        QTest::newRow("Department") << "Department" << QStringList{"SystemNumber", "Department"};
        QTest::newRow("KeyUsers") << "KeyUsers"
                                  << QStringList{"SystemNumber", "UserID", "Lastname", "Firstname", "Department"};
        QTest::newRow("KeyUnit") << "KeyUnit" << QStringList{"SystemNumber", "UnitIDNumber", "KeyID", "UnitID"};
        QTest::newRow("UsertoUnit") << "UsertoUnit"
                                    << QStringList{"SystemNumber", "UTUID", "KeyID", "UnitID", "UserID"};
        QTest::newRow("ProgramUsers") << "ProgramUsers"
                                      << QStringList{"ProgramUserID", "UserName", "Password", "CreateSystem",
                                                     "ReadPrintPinning", "IssueKeys", "AddEditProgramUsers",
                                                     "AddEditKeyUsers", "AlterKeyInformation", "RunReports"};
        QTest::newRow("CompanyInfo") << "CompanyInfo"
                                     << QStringList{"CompanyName", "CompanyAddress", "CompanySlogan",
                                                    "CompanyMemo"};
        QTest::newRow("Manufacturer") << "Manufacturer" << manufacturer;
    }
    void deliveredStoreHoldsTheElevenTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        FreshStore fs;
        // QStringList comparison checks order and letter case as well as membership.
        QCOMPARE(fieldsOf(table), fields);
        QVERIFY(store::tableNames().contains(table));
    }

    // The delivered store holds no company info and no key systems, only one program user.
    void deliveredContent()
    {
        FreshStore fs;
        QCOMPARE(FreshStore::count("CompanyInfo"), 0);
        QCOMPARE(FreshStore::count("ProgramUsers"), 1);
        QCOMPARE(FreshStore::count("KeySystem"), 0);
        QCOMPARE(FreshStore::scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 1").toString(),
                 QString("Administrator"));
        const QString hash = FreshStore::scalar("SELECT Password FROM ProgramUsers").toString();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(store::verifyPassword(hash, "vintrelo"));
        QVERIFY(!store::verifyPassword(hash, "Vintrelo"));
        // The single user must hold all seven rights, because the count includes only rows where
        // every right column is true.
        QCOMPARE(FreshStore::scalar("SELECT count(*) FROM ProgramUsers WHERE CreateSystem AND ReadPrintPinning "
                                    "AND IssueKeys AND AddEditProgramUsers AND AddEditKeyUsers AND "
                                    "AlterKeyInformation AND RunReports")
                     .toInt(),
                 1);
    }

    // Scans the raw bytes of the delivered file, including any free pages, for the plain password
    // and for its ScrambleText form converted to Latin-1.
    void noPasswordInTheClearOrScrambledInTheFile()
    {
        QFile f(deliveredStorePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains("vintrelo"));
        QVERIFY(!bytes.contains(ScrambleText("vintrelo").toLatin1()));
    }

    // Creating over an existing file must fail with a message. The digests taken before and after
    // show that not one byte changed.
    void createRefusesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = fileDigest(path);
        QString error;
        QVERIFY(!store::createDeliveredStore(path, "x", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileDigest(path), before);
    }

    // Three refusals, each with SQLite's own text: a path with no file, a file that is not SQLite,
    // and a real SQLite file without the store's tables.
    void openFailures()
    {
        QTemporaryDir dir;
        QString error;

        const QString missing = dir.filePath("DemoSystem.db");
        QVERIFY(!store::Store::open(missing, &error));
        QCOMPARE(error, QString("unable to open database file"));
        // The refusal must not create the missing file, so open does not use a creating mode.
        QVERIFY(!QFile::exists(missing));
        // A failed open never leaves the store marked open.
        QVERIFY(!store::Store::isOpen());

        const QString text = dir.filePath("notes.db");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QByteArray textDigest = fileDigest(text);
        QVERIFY(!store::Store::open(text, &error));
        QCOMPARE(error, QString("file is not a database"));
        QCOMPARE(fileDigest(text), textDigest);

        const QString empty = dir.filePath("empty.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(empty);
            QVERIFY(db.open());
            // The "maker" connection builds a valid database holding only table Other, so the
            // refusal comes from the schema check and names KeySystem.
            QSqlQuery(db).exec("CREATE TABLE Other (x INTEGER)");
            db.close();
        }
        QSqlDatabase::removeDatabase("maker");
        const QByteArray emptyDigest = fileDigest(empty);
        QVERIFY(!store::Store::open(empty, &error));
        QCOMPARE(error, QString("no such table: KeySystem"));
        QCOMPARE(fileDigest(empty), emptyDigest);
    }

    // ReadOnlyFile comes from the test support and makes the file read-only while it exists. Its
    // made flag is false when this account can write anyway. Holding it in std::optional lets
    // reset lift the restriction before the checks, so it covers only the open call.
    void readOnlyFileIsRefused()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        std::optional<ReadOnlyFile> readOnly(std::in_place, path);
        if (!readOnly->made)
            QSKIP("this account can write any file here; the read-only case cannot be made");
        const QByteArray before = fileDigest(path);
        QString error;
        const bool opened = store::Store::open(path, &error);
        readOnly.reset();
        QVERIFY(!opened);
        // A default, writable open of a read-only file fails with SQLite's readonly text and
        // writes nothing.
        QCOMPARE(error, QString("attempt to write a readonly database"));
        QCOMPARE(fileDigest(path), before);
    }

    // Files that cannot be a store: each is refused with SQLite's text for
    // it, and left exactly as it was.
    void unusableFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("storeText");
        QTest::newRow("empty name") << "emptyName" << "unable to open database file";
        QTest::newRow("a directory") << "directory" << "unable to open database file";
        QTest::newRow("a FIFO") << "fifo" << "unable to open database file";
        // SQLite treats a zero-length file as an empty database, so this case reaches the schema
        // check instead of failing as not a database.
        QTest::newRow("an empty file") << "emptyFile" << "no such table: KeySystem";
        // The truncated file keeps half of its original size.
        QTest::newRow("cut short") << "truncated" << "database disk image is malformed";
        QTest::newRow("header overwritten") << "header" << "file is not a database";
        QTest::newRow("a page overwritten") << "page" << "database disk image is malformed";
    }
    // Every kind is built at the DemoSystem.db path inside a fresh temporary directory, except the
    // empty name, which clears the path.
    void unusableFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, storeText);
        QTemporaryDir dir;
        QString path = dir.filePath("DemoSystem.db");
        if (kind == "emptyName") {
            path.clear();
        } else if (kind == "directory") {
            QVERIFY(QDir(dir.path()).mkdir("DemoSystem.db"));
        } else if (kind == "fifo") {
            // mkfifo returns 0 on success. Mode 0600 gives the owner read and write.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "emptyFile") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // The damaged kinds start from a full store with rows, written to the same
            // DemoSystem.db path that the later steps resize or overwrite.
            storeWithRows(dir.path());
            if (kind == "truncated") {
                QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
            } else if (kind == "header") {
                // Page 1 begins with the SQLite file header, so damage there is reported as "file
                // is not a database".
                overwritePage(path, 1, 2463534242u);
            } else {
                overwritePage(path, 40, 2463534242u);
                // The damage that the open must find, as SQLite itself reports it.
                QVERIFY(integrityOf(path) != "ok");
            }
        }
        // Only regular files are read back: reading a FIFO would wait for good.
        const bool regular = kind != "emptyName" && kind != "directory" && kind != "fifo";
        const QByteArray before = regular ? fileDigest(path) : QByteArray();
        QString error;
        QVERIFY(!store::Store::open(path, &error));
        // Only the first line of the error is compared, so any lines after it may vary.
        QCOMPARE(error.section('\n', 0, 0), storeText);
        QVERIFY(!store::Store::isOpen());
        if (regular)
            QCOMPARE(fileDigest(path), before);
        // No rollback journal is left beside the file, so the refused open began no write.
        QVERIFY(!QFile::exists(dir.filePath("DemoSystem.db-journal")));
        // No file named after a URI query string may appear in the working directory.
        QVERIFY(!QFile::exists("?mode=rw"));
    }

    // Uses a store with 3000 rows and opens it read-write, then read-only. The read-only
    // connection still reads every row but rejects a DELETE with SQLite's readonly text.
    void wholeStoreOpensAndReadsAsBefore()
    {
        QTemporaryDir dir;
        const QString path = storeWithRows(dir.path());
        QString error;
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        QCOMPARE(FreshStore::count("Patterns"), 3000);
        store::Store::close();
        QVERIFY2(store::Store::open(path, &error, store::Store::Access::ReadOnly), qPrintable(error));
        QCOMPARE(FreshStore::count("Patterns"), 3000);
        QSqlQuery q(store::Store::db());
        QVERIFY(!q.exec("DELETE FROM Patterns"));
        QCOMPARE(store::errorText(q.lastError()), QString("attempt to write a readonly database"));
        store::Store::close();
    }

    // Reading needs no right to write: a file this account may only read
    // opens for reading and is refused for writing.
    void readOnlyAccessServesAReadOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        std::optional<ReadOnlyFile> readOnly(std::in_place, path);
        if (!readOnly->made)
            QSKIP("this account can write any file here; the read-only case cannot be made");
        QString error;
        const bool read = store::Store::open(path, &error, store::Store::Access::ReadOnly);
        // Counts only when the open succeeded. Otherwise -1 makes the later comparison fail, so no
        // query runs on a closed store.
        const int users = read ? FreshStore::count("ProgramUsers") : -1;
        store::Store::close();
        QString writeError;
        const bool written = store::Store::open(path, &writeError);
        // Restores the file's permissions before any check can end the test.
        readOnly.reset();
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(users, 1);
        QVERIFY(!written);
        QCOMPARE(writeError, QString("attempt to write a readonly database"));
    }

    void busyTimeoutIsSetOnTheStoreConnection()
    {
        FreshStore fs;
        QCOMPARE(FreshStore::scalar("PRAGMA busy_timeout").toInt(), store::Store::busyTimeoutMs);
        QCOMPARE(store::Store::busyTimeoutMs, 5000);
    }

    // A transaction holds the write lock from its start: another writer
    // cannot begin meanwhile, while readers still can.
    void transactionTakesTheWriteLockAtOnce()
    {
        FreshStore fs;
        bool otherCouldBegin = true;
        bool otherCouldRead = false;
        {
            store::Transaction transaction;
            {
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
                other.setDatabaseName(fs.path());
                // The second connection gets a busy timeout of 0, so BEGIN IMMEDIATE fails at once
                // instead of waiting while the store's transaction holds the lock.
                other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
                QVERIFY(other.open());
                QSqlQuery q(other);
                otherCouldRead = q.exec("SELECT count(*) FROM KeySystem") && q.next();
                // Finishing the SELECT releases its statement before the second connection tries
                // to take the write lock.
                q.finish();
                // BEGIN IMMEDIATE needs the write lock at once. Its failure shows that
                // constructing store::Transaction already took that lock, before any write.
                otherCouldBegin = q.exec("BEGIN IMMEDIATE");
                if (otherCouldBegin)
                    q.exec("ROLLBACK");
                other.close();
            }
            QSqlDatabase::removeDatabase("other");
            // The insert made inside the transaction is kept by commit, so the count afterwards is
            // 1.
            QSqlQuery(store::Store::db()).exec("INSERT INTO Department VALUES (1, 'KEPT')");
            transaction.commit();
        }
        QVERIFY(otherCouldRead);
        QVERIFY(!otherCouldBegin);
        QCOMPARE(FreshStore::count("Department"), 1);
        // Without commit everything goes back.
        {
            // This transaction is destroyed without commit, so its 'GONE' row is rolled back.
            store::Transaction transaction;
            QSqlQuery(store::Store::db()).exec("INSERT INTO Department VALUES (1, 'GONE')");
        }
        QCOMPARE(FreshStore::count("Department"), 1);
    }

    // A store closed under a transaction (a run ending on a failure) ends
    // it: leaving the transaction's scope then neither throws nor writes,
    // and what it wrote is gone.
    void transactionOutlivesItsStore()
    {
        FreshStore fs;
        {
            store::Transaction transaction;
            QVERIFY(QSqlQuery(store::Store::db()).exec("INSERT INTO Department VALUES (1, 'GONE')"));
            // Closing the store while the transaction is still in scope means its destructor runs
            // against a closed store. It must not throw or write.
            store::Store::close();
        }
        QVERIFY(!store::Store::isOpen());
        QString error;
        QVERIFY2(store::Store::open(fs.path(), &error), qPrintable(error));
        QCOMPARE(FreshStore::count("Department"), 0);
        // Nor does a commit after the close pretend to have written.
        {
            store::Transaction transaction;
            store::Store::close();
            // A commit after the store is closed throws StoreError rather than reporting success.
            QVERIFY_THROWS_EXCEPTION(store::StoreError, transaction.commit());
        }
        QVERIFY2(store::Store::open(fs.path(), &error), qPrintable(error));
    }

    // A transaction that reads before it writes, while another program
    // writes: it waits for the other instead of failing at its first write.
    void writeTransactionsQueue()
    {
        FreshStore fs;
        // Atomics, because the flags are written on the other thread and read on this one.
        std::atomic<bool> locked = false;
        std::atomic<bool> committed = false;
        std::thread other([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
                db.setDatabaseName(fs.path());
                db.open();
                QSqlQuery q(db);
                q.exec("BEGIN IMMEDIATE");
                q.exec("INSERT INTO KeySystem (SystemID, SystemName) VALUES (1, 'OTHER')");
                // locked is set only after BEGIN IMMEDIATE and the insert, so the main thread
                // starts while the other connection holds the write lock with row 1 uncommitted.
                locked = true;
                QThread::msleep(400);
                q.exec("COMMIT");
                committed = true;
                db.close();
            }
            QSqlDatabase::removeDatabase("other");
        });
        // Polls every 5 ms until the other thread holds the lock.
        while (!locked)
            QThread::msleep(5);
        QString failure;
        std::optional<int> last;
        bool afterOther = false;
        try {
            store::Transaction transaction;
            // If committed is already true here, the transaction's start waited out the other's
            // 400 ms lock, which fits inside the 5000 ms busy timeout. Its read then sees the
            // other's row 1, so the new row becomes 2 and the table reads "1OTHER,2MINE".
            afterOther = committed;
            last = store::lastSystemId();
            QSqlQuery q(store::Store::db());
            q.prepare("INSERT INTO KeySystem (SystemID, SystemName) VALUES (?, 'MINE')");
            q.addBindValue(last.value_or(0) + 1);
            store::execOrThrow(q);
            transaction.commit();
        } catch (const store::StoreError& e) {
            // The failure text is caught so that it shows up in the comparison below instead of
            // leaving the test as an exception.
            failure = e.description();
        }
        // Joins before the checks so the other connection is closed and removed first.
        other.join();
        QCOMPARE(failure, QString());
        QVERIFY(afterOther);
        QCOMPARE(last, std::optional<int>(1));
        QCOMPARE(FreshStore::scalar("SELECT group_concat(SystemID || SystemName, ',') FROM KeySystem").toString(),
                 QString("1OTHER,2MINE"));
    }

    // Values that a field cannot hold are store damage, named by table and
    // field; values it can hold read as their number.
    void storedValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kind"); // integer, number or boolean
        QTest::addColumn<QVariant>("expected"); // invalid: damage
        // An invalid QVariant in expected marks a row that must be reported as damage.
        const QVariant damage;
        const double inf = std::numeric_limits<double>::infinity();
        // PageNumber starts at 1, and a real number is accepted only when it is whole, so 4.0
        // reads 4 while 2.5, 0 and binary data are damage.
        QTest::newRow("page") << "Patterns" << "PageNumber" << QVariant(qlonglong(3)) << "integer" << QVariant(3);
        QTest::newRow("page -1e300") << "Patterns" << "PageNumber" << QVariant(-1e300) << "integer" << damage;
        QTest::newRow("page 0") << "Patterns" << "PageNumber" << QVariant(qlonglong(0)) << "integer" << damage;
        QTest::newRow("page 2.5") << "Patterns" << "PageNumber" << QVariant(2.5) << "integer" << damage;
        QTest::newRow("page 4.0") << "Patterns" << "PageNumber" << QVariant(4.0) << "integer" << QVariant(4);
        QTest::newRow("page as binary") << "Patterns" << "PageNumber" << QVariant(QByteArray("\x01"))
                                        << "integer" << damage;
        // Positions run from 0 to 108, matching the 109 rows per page that storeWithRows fills.
        QTest::newRow("position 108") << "Patterns" << "Position" << QVariant(qlonglong(108)) << "integer"
                                      << QVariant(108);
        QTest::newRow("position 109") << "Patterns" << "Position" << QVariant(qlonglong(109)) << "integer" << damage;
        QTest::newRow("position -1") << "AllKeys" << "Position" << QVariant(qlonglong(-1)) << "integer" << damage;
        QTest::newRow("system id no value") << "KeySystem" << "SystemID" << QVariant() << "integer" << damage;
        QTest::newRow("system id text") << "KeySystem" << "SystemID" << QVariant("abc") << "integer" << damage;
        // SystemID may reach 32767, the largest signed 16-bit value. 32768 is damage.
        QTest::newRow("system id 32767") << "KeySystem" << "SystemID" << QVariant(qlonglong(32767)) << "integer"
                                         << QVariant(32767);
        QTest::newRow("system id 32768") << "KeySystem" << "SystemID" << QVariant(qlonglong(32768)) << "integer"
                                         << damage;
        QTest::newRow("system number 0") << "Doors" << "SystemNumber" << QVariant(qlonglong(0)) << "integer"
                                         << damage;
        QTest::newRow("pins no value") << "KeySystem" << "NumberOfPins" << QVariant() << "integer" << damage;
        // A number typed as text reads by its leading digits, so "6x" reads 6 while "x6" is
        // damage. A real number rounds, so 6.4 reads 6 and 6.5 reads 7. A pin count of 8 is
        // already out of range.
        QTest::newRow("pins typed 6x") << "KeySystem" << "NumberOfPins" << QVariant("6x") << "integer" << QVariant(6);
        QTest::newRow("pins 6.4") << "KeySystem" << "NumberOfPins" << QVariant(6.4) << "integer" << QVariant(6);
        QTest::newRow("pins 6.5") << "KeySystem" << "NumberOfPins" << QVariant(6.5) << "integer" << QVariant(7);
        QTest::newRow("pins x6") << "KeySystem" << "NumberOfPins" << QVariant("x6") << "integer" << damage;
        QTest::newRow("pins 8") << "KeySystem" << "NumberOfPins" << QVariant(qlonglong(8)) << "integer" << damage;
        QTest::newRow("pins infinite") << "KeySystem" << "NumberOfPins" << QVariant(inf) << "integer" << damage;
        // Leading spaces before the digits are accepted, so " 2" reads 2.
        QTest::newRow("minimum pin typed") << "KeySystem" << "minimumpin" << QVariant(" 2") << "integer"
                                           << QVariant(2);
        // 3e9 is above the largest 32-bit signed value. The 1e10 row shows that even a table and
        // field with no listed range refuse values that no integer can hold.
        QTest::newRow("unit number 3e9") << "KeyUnit" << "UnitIDNumber" << QVariant(qlonglong(3000000000LL))
                                         << "integer" << damage;
        QTest::newRow("any field 1e10") << "Other" << "Count" << QVariant(1e10) << "integer" << damage;
        // Numbers must be finite and present. Booleans accept 0 and 1, but not a missing value or
        // text.
        QTest::newRow("door id") << "Doors" << "Doorid" << QVariant(10001.0) << "number" << QVariant(10001.0);
        QTest::newRow("door id infinite") << "Doors" << "Doorid" << QVariant(-inf) << "number" << damage;
        QTest::newRow("door id no value") << "Doors" << "Doorid" << QVariant() << "number" << damage;
        QTest::newRow("master 1") << "Patterns" << "Master" << QVariant(qlonglong(1)) << "boolean" << QVariant(true);
        QTest::newRow("master 0") << "Patterns" << "Master" << QVariant(qlonglong(0)) << "boolean"
                                  << QVariant(false);
        QTest::newRow("master no value") << "Patterns" << "Master" << QVariant() << "boolean" << damage;
        QTest::newRow("right as text") << "ProgramUsers" << "RunReports" << QVariant("yes") << "boolean" << damage;
    }
    // Dispatches on kind to one of the three checks. A damage row must throw with text that begins
    // with the table and field it was given.
    void storedValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        QVariant read;
        QString error;
        try {
            if (kind == "integer")
                read = store::storedInteger(value, table, field);
            else if (kind == "number")
                read = store::storedNumber(value, table, field);
            else
                read = store::storedBoolean(value, table, field);
        } catch (const store::StoreError& e) {
            error = e.description();
        }
        if (expected.isValid()) {
            QCOMPARE(error, QString());
            QCOMPARE(read, expected);
        } else {
            QVERIFY2(error.startsWith("The store is damaged: " + table + "." + field + " holds "), qPrintable(error));
        }
    }

    // The readers of stored rows use those checks: a damaged value stops the
    // reading with the store's damage text and writes nothing.
    void readersRefuseDamagedValues_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("named");
        QTest::newRow("last system id NULL") << "UPDATE KeySystem SET SystemID = NULL WHERE SystemID = 2"
                                             << "lastSystemId" << "KeySystem.SystemID";
        QTest::newRow("last system id text") << "UPDATE KeySystem SET SystemID = 'two' WHERE SystemID = 2"
                                             << "lastSystemId" << "KeySystem.SystemID";
        QTest::newRow("page -1e300, page rows") << "UPDATE Patterns SET PageNumber = -1e300 WHERE rowid = 5"
                                                << "pageRows" << "Patterns.PageNumber";
        QTest::newRow("position text, page rows") << "UPDATE Patterns SET Position = 'x' WHERE rowid = 5"
                                                  << "pageRows" << "Patterns.Position";
        QTest::newRow("page 1e300, highest page") << "UPDATE Patterns SET PageNumber = 1e300 WHERE rowid = 5"
                                                  << "maxPageNumber" << "Patterns.PageNumber";
        QTest::newRow("pins NULL, cursor") << "UPDATE KeySystem SET NumberOfPins = NULL" << "cursor"
                                           << "KeySystem.NumberOfPins";
    }
    void readersRefuseDamagedValues()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reader);
        QFETCH(QString, named);
        // Sets up two systems with six pins each and ten page-1 patterns at positions 0 to 9, then
        // damages one value with the row's SQL.
        FreshStore fs;
        QSqlQuery q(store::Store::db());
        QVERIFY(q.exec("INSERT INTO KeySystem (SystemID, SystemName, NumberOfPins) VALUES (1, 'A', 6), "
                       "(2, 'B', 6)"));
        for (int i = 0; i < 10; ++i)
            QVERIFY(q.exec(QString("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master) "
                                   "VALUES (1, 'x', 1, %1, 0)")
                               .arg(i)));
        QVERIFY(q.exec(damage));
        QString error;
        try {
            if (reader == "lastSystemId")
                store::lastSystemId();
            else if (reader == "pageRows")
                store::pageRows(1, 1, {"x"}, store::PatternOrder::ByPage); // every row begins with x
            else if (reader == "maxPageNumber")
                store::maxPageNumber(1);
            else
                store::Recordset::openTable("KeySystem").integer("numberofpins");
        } catch (const store::StoreError& e) {
            error = e.description();
        }
        // Each reader must stop with the store's damage text naming the damaged table and field.
        QVERIFY2(error.startsWith("The store is damaged: " + named + " holds "), qPrintable(error));
    }

    // Unlike writeTransactionsQueue, this writes with a plain INSERT outside any
    // store::Transaction. The busy timeout makes it wait for the other connection's commit instead
    // of failing. Both rows for system 9 are then kept, so the count is 2.
    void secondProgramWaitsInsteadOfFailing()
    {
        FreshStore fs;
        std::atomic<bool> locked = false;
        std::atomic<bool> committed = false;
        std::thread other([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
                db.setDatabaseName(fs.path());
                db.open();
                QSqlQuery q(db);
                q.exec("BEGIN IMMEDIATE");
                q.exec("INSERT INTO Department VALUES (9, 'OTHER')");
                locked = true;
                QThread::msleep(400);
                q.exec("COMMIT");
                committed = true;
                db.close();
            }
            QSqlDatabase::removeDatabase("other");
        });
        while (!locked)
            QThread::msleep(5);
        QSqlQuery q(store::Store::db());
        const bool ok = q.exec("INSERT INTO Department VALUES (9, 'MINE')");
        const bool afterOther = committed;
        other.join();
        QVERIFY2(ok, qPrintable(store::errorText(q.lastError())));
        QVERIFY(afterOther);
        QCOMPARE(FreshStore::count("Department"), 2);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStoreFile)
#include "tst_storefile.moc"
