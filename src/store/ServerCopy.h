#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

typedef struct pg_conn PGconn;

namespace store {

// Rows streamed into one table of a PostgreSQL store with COPY FROM STDIN,
// through libpq on the Qt driver's own connection and inside its open
// transaction. Qt's driver has no bulk path: every prepared execution is a
// round trip to the server, which for tens of thousands of rows costs far
// more than the server's work on them. Every function throws StoreError
// with the server's message.
class ServerCopy {
public:
    // Begins the copy; target is the table and its columns as a COPY
    // statement names them: "Patterns (SystemNumber, Cuts)".
    ServerCopy(const QSqlDatabase& db, const QString& target);
    // A copy left unfinished is ended as failed, so that the connection can
    // roll the transaction back.
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    // The next value of the current row: UTF-8 text, or no value.
    void value(QByteArrayView utf8);
    void null();
    void endRow();
    // Sends what is left and ends the copy.
    void finish();

private:
    void field();
    void send();

    PGconn* conn = nullptr;
    QByteArray buffer;
    bool inCopy = false;
    bool rowStarted = false;
};

// The libpq connection under a Qt QPSQL connection.
PGconn* serverHandle(const QSqlDatabase& db);

} // namespace store
