#include "support/TestStore.h"

#include "store/RunState.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

QString deliveredStorePath()
{
    return QStringLiteral(CYL_DELIVERED_DB);
}

QString copyDeliveredStore(const QString& folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("DemoSystem.db"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), target))
        qFatal("cannot copy the delivered store %s", CYL_DELIVERED_DB);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

FreshStore::FreshStore()
{
    filePath = copyDeliveredStore(dir.path());
    store::resetRunState();
    QString error;
    if (!store::Store::open(filePath, &error))
        qFatal("cannot open the test store: %s", qPrintable(error));
}

FreshStore::~FreshStore()
{
    store::resetRunState();
    store::Store::close();
}

QVariant FreshStore::scalar(const QString& sql)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(sql) || !q.next())
        qFatal("query failed: %s", qPrintable(sql));
    return q.value(0);
}

int FreshStore::count(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

bool runAsAnotherProgram(const QString& path, const QString& statement)
{
    const QString name = QStringLiteral("another program");
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        QSqlQuery q(other);
        ok = other.open() && q.exec(statement) && q.numRowsAffected() > 0;
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q(store::Store::db());
    if (!q.prepare(statement))
        qFatal("cannot prepare %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("cannot run %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}

bool fileHasTable(const QString& path, const QString& table)
{
    const QString name = QStringLiteral("fileHasTable");
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot read %s", qPrintable(path));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        q.addBindValue(table);
        found = q.exec() && q.next();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void overwritePage(const QString& path, int page, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    QByteArray noise(4096, '\0');
    quint32 x = seed;
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    f.seek(qint64(page - 1) * 4096);
    f.write(noise);
}

ReadOnlyFile::ReadOnlyFile(const QString& path) : path(path)
{
    QFile::setPermissions(path, QFile::ReadOwner);
    // Root writes through file modes; an immutable file stops it too.
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    QFile probe(path);
    made = !probe.open(QIODevice::ReadWrite);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void addSystemRows(int id, const QString& name)
{
    sql("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, MaximumPin, "
        "SafetyFactor, "
        "NumberOfPins, PinIncrement, MasterKey) VALUES (?, ?, ' ', 'Schlage', 0, 9, 7, 5, 2, '8464')",
        {id, name});
    for (int position : {0, 1})
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
            "Description) VALUES (?, 'x', 1, ?, 0, ' ', ' ', ' ')",
            {id, position});
    sql("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, 'K1', 'x', 1, 0)", {id});
    sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
        "VALUES (?, ?, 'D1', ' ', ' ', 'K1')",
        {id, id * 10000 + 1});
    sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'OFFICE')", {id});
    sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
        "VALUES (?, 1, 'Smith', 'Ann', 'OFFICE')",
        {id});
    sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, 'K1', 'U1')",
        {id, id * 100000 + 1});
    sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, 1, 'K1', 'U1', 'Smith')",
        {id});
}
