/*
 * Runs bound SQL on the current store connection, throwing StoreError on failure, and builds the
 * SQL fragments that compare 12-character label columns. textsOf picks a reader by backend:
 * SQLite's own calls when a handle is available, a server statement when one is usable, and a
 * plain QSqlQuery otherwise.
 */
#include "store/ListRows.h"

#include "store/ServerStatement.h"
#include "store/ServerStore.h"
#include "store/SqliteStatement.h"
#include "store/Store.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace store {

// Values bind to the placeholders by position, in list order. Forward only suits callers that read
// each row once.
QSqlQuery runBound(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    execOrThrow(q);
    return q;
}

QVariant firstValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runBound(sql, values);
    // An invalid QVariant marks "no row", which callers such as unitExists test with isNull.
    return q.next() ? q.value(0) : QVariant();
}

namespace {

// Lists run to tens of thousands of rows; SQLite's own calls (and libpq's on
// a server) read them several times faster than a QSqlQuery's per-value ones.
QStringList textsThroughSqlite(sqlite3* db, const QString& sql, const QVariantList& values)
{
    SqliteStatement stmt(db, sql);
    stmt.bind(values);
    QStringList texts;
    while (stmt.next())
        texts << stmt.text(0);
    return texts;
}

} // namespace

QStringList textsOf(const QString& sql, const QVariantList& values)
{
    const QSqlDatabase db = Store::db();
    if (sqlite3* handle = sqliteHandle(db))
        return textsThroughSqlite(handle, sql, values);
    if (isServer(db) && ServerStatement::usable(db)) {
        const ServerStatement stmt(db, sql, values);
        QStringList texts;
        texts.reserve(stmt.rowCount());
        for (int r = 0; r < stmt.rowCount(); ++r)
            texts << stmt.value(r, 0).toString();
        return texts;
    }
    QSqlQuery q = runBound(sql, values);
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

QString labelColumnSql(const QString& field)
{
    // Fills with 12 blanks and then cuts: "AB" becomes "AB" followed by 10 blanks, and NULL
    // becomes 12 blanks.
    return QStringLiteral("substr(coalesce(%1, '') || '            ', 1, 12)").arg(field);
}

QString sameLabelColumnSql(const QString& field)
{
    // For example, stored "KEY1" matches a bound "KEY1    ", and texts longer than 12 characters
    // match on their first 12. Through coalesce, a NULL field matches an empty bound text.
    return QStringLiteral("rtrim(substr(coalesce(%1, ''), 1, 12), ' ') = rtrim(substr(?, 1, 12), ' ')")
        .arg(field);
}

void sortAsShown(QStringList& texts)
{
    // A stable sort, so texts equal without regard to case keep the order they were given in.
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace store
