/*
 * Streams rows into a PostgreSQL table with COPY FROM STDIN over the libpq connection under a Qt
 * database. The constructor starts the copy. value and null append tab-separated fields, and
 * endRow flushes the buffer once it reaches 64 KiB. finish sends the rest and collects the
 * server's results, and the destructor abandons an unfinished copy.
 */
#include "store/ServerCopy.h"

#include "store/ServerStore.h"
#include "store/Store.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace store {

namespace {

// What libpq says went wrong on the connection, on one line.
QString connectionMessage(PGconn* conn)
{
    return serverMessage(QString::fromUtf8(PQerrorMessage(conn)));
}

} // namespace

PGconn* serverHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // libpq's PGconn is its struct pg_conn, the name the driver's handle carries.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw StoreError(QStringLiteral("Qt's PostgreSQL driver gave no libpq connection."));
    // The variant holds a PGconn pointer, and data() points at that pointer, hence the
    // dereference.
    return *static_cast<PGconn* const*>(handle.data());
}

ServerCopy::ServerCopy(const QSqlDatabase& db, const QString& target) : conn(serverHandle(db))
{
    const QByteArray sql = (QStringLiteral("COPY ") + target + QStringLiteral(" FROM STDIN")).toUtf8();
    PGresult* result = PQexec(conn, sql.constData());
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    const QString message = QString::fromUtf8(PQresultErrorMessage(result));
    // The message is copied before PQclear frees the result it belongs to.
    PQclear(result);
    if (!copying)
        throw StoreError(serverMessage(message));
    inCopy = true;
}

ServerCopy::~ServerCopy()
{
    if (!inCopy)
        return;
    // An error text makes the server fail the copy, and every pending result is drained so the
    // connection can take another command.
    PQputCopyEnd(conn, "copy abandoned");
    while (PGresult* result = PQgetResult(conn))
        PQclear(result);
}

void ServerCopy::field()
{
    if (rowStarted)
        buffer += '\t';
    rowStarted = true;
}

void ServerCopy::value(QByteArrayView utf8)
{
    field();
    // These four characters are escaped as COPY's text format reads them, which keeps them apart
    // from the \N that null writes.
    for (const char ch : utf8) {
        switch (ch) {
        case '\\':
            buffer += "\\\\";
            break;
        case '\t':
            buffer += "\\t";
            break;
        case '\n':
            buffer += "\\n";
            break;
        case '\r':
            buffer += "\\r";
            break;
        default:
            buffer += ch;
        }
    }
}

void ServerCopy::null()
{
    field();
    buffer += "\\N";
}

void ServerCopy::endRow()
{
    buffer += '\n';
    rowStarted = false;
    // Small pieces keep the server busy while the rows are still being made.
    if (buffer.size() >= 1 << 16)
        send();
}

void ServerCopy::send()
{
    if (!buffer.isEmpty() && PQputCopyData(conn, buffer.constData(), static_cast<int>(buffer.size())) != 1)
        throw StoreError(connectionMessage(conn));
    buffer.clear();
}

void ServerCopy::finish()
{
    send();
    // Cleared before anything can throw, so the destructor never ends this copy a second time.
    inCopy = false;
    if (PQputCopyEnd(conn, nullptr) != 1)
        throw StoreError(connectionMessage(conn));
    QString message;
    while (PGresult* result = PQgetResult(conn)) {
        // Only the first failure's message is kept, but every result is still read and cleared.
        if (PQresultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
            message = serverMessage(QString::fromUtf8(PQresultErrorMessage(result)));
        PQclear(result);
    }
    if (!message.isEmpty())
        throw StoreError(message);
}

} // namespace store
