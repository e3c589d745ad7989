#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

namespace store {

namespace {
const QString connectionName = QStringLiteral("cylindra");
}

StoreError::StoreError(const QString& description) : std::runtime_error(description.toStdString()) {}

QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

void execOrThrow(QSqlQuery& query)
{
    if (!query.exec())
        throw StoreError(errorText(query.lastError()));
}

void execOrThrow(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw StoreError(errorText(query.lastError()));
}

namespace {

// Opens the connection and checks the file; returns the failure's description,
// or an empty text when the store is ready.
QString openAndCheck(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // mode=rw: open an existing file only, never create a new one.
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Store::busyTimeoutMs));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    db.setDatabaseName(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (!db.open())
        return errorText(db.lastError());

    QSqlQuery q(db);
    // The first read tells a file that is not a database; then the table that
    // every start needs; then whether this program may write here at all.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return errorText(q.lastError());
    if (!q.exec(QStringLiteral("SELECT rowid, * FROM KeySystem LIMIT 1")))
        return errorText(q.lastError());
    q.finish();
    // SQLite quietly opens a file it may not write read-only; refuse it here
    // rather than at the first save.
    sqlite3* sqlite = sqliteHandle(db);
    if (sqlite && sqlite3_db_readonly(sqlite, "main") == 1)
        return QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
    return {};
}

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool Store::open(const QString& path, QString* error)
{
    close();
    const QString failure = openAndCheck(path);
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    close();
    return false;
}

void Store::close()
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
}

bool Store::isOpen()
{
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

QSqlDatabase Store::db()
{
    if (!QSqlDatabase::contains(connectionName))
        throw StoreError(QStringLiteral("The store is not open."));
    return QSqlDatabase::database(connectionName, false);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString defaultStorePath()
{
    return QDir(programFolder()).filePath(QString::fromLatin1(storeFileName));
}

Transaction::Transaction()
{
    QSqlDatabase db = Store::db();
    if (!db.transaction())
        throw StoreError(errorText(db.lastError()));
}

Transaction::~Transaction()
{
    if (!done)
        Store::db().rollback();
}

void Transaction::commit()
{
    QSqlDatabase db = Store::db();
    if (!db.commit())
        throw StoreError(errorText(db.lastError()));
    done = true;
}

} // namespace store
