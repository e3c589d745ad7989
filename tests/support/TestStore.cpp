#include "support/TestStore.h"

#include "store/RunState.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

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

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
