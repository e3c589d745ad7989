#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The store on a PostgreSQL server: the connection a URI names, the schema
// there, and the server's messages as the program shows them.
namespace store {

// A table of the store and its fields, in the order they were created.
struct TableShape {
    QString name;
    QStringList fields;
    QStringList types; // as SQLite's schema declares them
};

// Every table a store holds (the eleven and the key ledger), read from the
// statements that create them in an SQLite file, so that both backends
// share one list of tables and fields.
QList<TableShape> storeTables();

// The statements that create the same tables and indexes on PostgreSQL.
// Names are quoted, so that they keep their letter case; every table has a
// rowid column that numbers its rows in the order they were written, as
// SQLite's rowid does, and reads that depend on stored order sort by it.
QStringList serverSchemaStatements();

// A name quoted, in the lower case the server's schema uses; SQLite reads
// it as the same name.
QString quotedName(const QString& name);

// Opens a QPSQL connection of the given name to the database the URI names
// (libpq's syntax). On failure returns false with the server's message in
// *error; the connection stays registered and the caller removes it.
bool connectServer(const QString& connection, const QString& uri, QString* error);

// Opens the store the URI names as the connection of that name and checks
// that it holds the store's tables; an empty text when ready, else the
// server's message. ReadOnly sessions are refused every write by the server.
QString openServerStore(const QString& connection, const QString& uri, bool readOnly);

// A server message on one line, as the user reads SQLite's: its lines
// joined, without its severity, and without the echo of the statement, the
// pointer under it, and where in the server's own code it arose.
QString serverMessage(const QString& text);

// The tables a database holds: for SQLite its own tables; for PostgreSQL
// those of every schema but the system's.
QStringList tablesIn(const QSqlDatabase& db);

bool isServer(const QSqlDatabase& db);

// Whether a server connection can still run statements: open, and libpq
// has not marked it broken (the server ended the session or went away).
bool serverConnectionUsable(const QSqlDatabase& db);

} // namespace store
