#include "store/ListRows.h"

#include "store/Store.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace store {

QSqlQuery runBound(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw StoreError(errorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    execOrThrow(q);
    return q;
}

QVariant firstValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runBound(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

namespace {

// Lists run to tens of thousands of rows; SQLite's own calls read them
// several times faster than a QSqlQuery's per-value ones.
QStringList textsThroughSqlite(sqlite3* db, const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
                break;
            default: {
                const QByteArray bytes = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    QStringList texts;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                   sqlite3_column_bytes(stmt, 0));
    if (rc != SQLITE_DONE)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    return texts;
}

} // namespace

QStringList textsOf(const QString& sql, const QVariantList& values)
{
    if (sqlite3* handle = sqliteHandle(Store::db()))
        return textsThroughSqlite(handle, sql, values);
    QSqlQuery q = runBound(sql, values);
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

QString labelColumnSql(const QString& field)
{
    return QStringLiteral("substr(coalesce(%1, '') || '            ', 1, 12)").arg(field);
}

QString sameLabelColumnSql(const QString& field)
{
    return QStringLiteral("rtrim(substr(coalesce(%1, ''), 1, 12), ' ') = rtrim(substr(?, 1, 12), ' ')").arg(field);
}

void sortAsShown(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace store
