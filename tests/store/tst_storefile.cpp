#include "store/Passwords.h"
#include "store/Schema.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList fieldsOf(const QString& table)
{
    QStringList out;
    QSqlQuery q(store::Store::db());
    q.exec("PRAGMA table_info(" + table + ")");
    while (q.next())
        out << q.value(1).toString();
    return out;
}

} // namespace

class TestStoreFile : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(fieldsOf(table), fields);
        QVERIFY(store::tableNames().contains(table));
    }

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
        QCOMPARE(FreshStore::scalar("SELECT count(*) FROM ProgramUsers WHERE CreateSystem AND ReadPrintPinning "
                                    "AND IssueKeys AND AddEditProgramUsers AND AddEditKeyUsers AND "
                                    "AlterKeyInformation AND RunReports")
                     .toInt(),
                 1);
    }

    void noPasswordInTheClearOrScrambledInTheFile()
    {
        QFile f(QStringLiteral(CYL_DELIVERED_DB));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains("vintrelo"));
        QVERIFY(!bytes.contains(ScrambleText("vintrelo").toLatin1()));
    }

    void createRefusesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = digest(path);
        QString error;
        QVERIFY(!store::createDeliveredStore(path, "x", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(digest(path), before);
    }

    void openFailures()
    {
        QTemporaryDir dir;
        QString error;

        const QString missing = dir.filePath("DemoSystem.db");
        QVERIFY(!store::Store::open(missing, &error));
        QCOMPARE(error, QString("unable to open database file"));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!store::Store::isOpen());

        const QString text = dir.filePath("notes.db");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QByteArray textDigest = digest(text);
        QVERIFY(!store::Store::open(text, &error));
        QCOMPARE(error, QString("file is not a database"));
        QCOMPARE(digest(text), textDigest);

        const QString empty = dir.filePath("empty.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(empty);
            QVERIFY(db.open());
            QSqlQuery(db).exec("CREATE TABLE Other (x INTEGER)");
            db.close();
        }
        QSqlDatabase::removeDatabase("maker");
        const QByteArray emptyDigest = digest(empty);
        QVERIFY(!store::Store::open(empty, &error));
        QCOMPARE(error, QString("no such table: KeySystem"));
        QCOMPARE(digest(empty), emptyDigest);
    }

    void readOnlyFileIsRefused()
    {
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        // Root writes through file modes, so the file is made immutable instead.
        QFile::setPermissions(path, QFile::ReadOwner);
        const bool immutable = QProcess::execute("chattr", {"+i", path}) == 0;
        QFile probe(path);
        if (probe.open(QIODevice::ReadWrite)) {
            probe.close();
            if (immutable)
                QProcess::execute("chattr", {"-i", path});
            QSKIP("this account can write any file here; the read-only case cannot be made");
        }
        const QByteArray before = digest(path);
        QString error;
        const bool opened = store::Store::open(path, &error);
        if (immutable)
            QProcess::execute("chattr", {"-i", path});
        QVERIFY(!opened);
        QCOMPARE(error, QString("attempt to write a readonly database"));
        QCOMPARE(digest(path), before);
    }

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

QTEST_GUILESS_MAIN(TestStoreFile)
#include "tst_storefile.moc"
