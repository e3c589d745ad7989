/*
 * Wraps one prepared SQLite statement on a raw connection. The constructor prepares the SQL, bind
 * fills its placeholders, next steps through the rows, and value, integer and text read columns of
 * the current row. Every failing SQLite call goes through fail, which throws StoreError, and the
 * destructor finalizes the statement.
 */
#include "store/SqliteStatement.h"

#include "store/Store.h"

#include <sqlite3.h>

namespace store {

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db(db)
{
    const QByteArray text = sql.toUtf8();
    // A failed prepare throws from the constructor, so the destructor never runs for this object.
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt);
}

void SqliteStatement::fail() const
{
    // sqlite3_errmsg gives the connection's latest message, so fail is called straight after the
    // call that failed.
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void SqliteStatement::bind(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // SQLite numbers placeholders from 1, so list entry i goes to placeholder i + 1; a
            // true value binds as 1.
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::UShort:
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
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this block
                // ends.
                rc = sqlite3_bind_text(stmt, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Only SQLITE_DONE ends the rows quietly; any other code throws.
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt, column));
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        // SQLITE_TEXT columns come here.
        return QVariant(text(column));
    }
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(stmt, column);
}

QString SqliteStatement::text(int column) const
{
    // The byte count is read after the text pointer, so it measures the UTF-8 form just returned.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace store
