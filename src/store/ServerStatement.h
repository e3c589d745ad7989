#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

typedef struct pg_result PGresult;

namespace store {

// One statement run straight through libpq on a server store's connection,
// for the reads that load tens of thousands of rows, where Qt's driver
// converts every value on its own. The counterpart of SqliteStatement: the
// statement is written in SQLite's dialect and translated (store/ServerSql.h),
// values are bound as serverValue gives them, and every value reads back as
// the SQLite file gives it: whole numbers as qlonglong, real numbers as
// double, texts as QString, NULL as an invalid QVariant, truth values as the
// numbers 0 and 1. A failure throws StoreError with the server's message,
// of kind ConnectionLost when the connection broke.
class ServerStatement {
public:
    // Runs the statement; every row is read when this returns.
    ServerStatement(const QSqlDatabase& db, const QString& sqliteSql, const QVariantList& values = {});
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    // Whether the connection can take a statement through libpq now: Qt's
    // driver reads a forward-only query's rows one at a time, and while one
    // is unfinished the connection answers nothing else.
    static bool usable(const QSqlDatabase& db);

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int row, int column) const;

private:
    enum class Kind { Integer, Real, Truth, Text, Binary };

    PGresult* result = nullptr;
    std::vector<Kind> kinds;
};

// What a server store has committed, counted for a cursor that asks whether
// its rows are still what the store holds (SQLite's data_version): every
// transaction that writes to a store table counts one in the store (a
// trigger does it in the writer's own transaction, so that the count
// commits and rolls back with the write) and one in the writing session. `others` is
// the store's count less this session's: it changes exactly when another
// session commits a write, as data_version does. Counted within one session:
// a new connection is another session.
struct ServerDataVersion {
    qint64 others = 0;
    const void* connection = nullptr;
    int backend = 0;
    bool operator==(const ServerDataVersion&) const = default;
};

// The open server store's count now; none when the store was made without
// the count (or Qt's driver is still reading rows on the connection).
// Throws StoreError.
std::optional<ServerDataVersion> serverDataVersion(const QSqlDatabase& db);

// The statements that give a server store the count: its table, in a schema
// of its own (no table of the store), and the trigger on each store table.
QStringList dataVersionStatements();

// A statement's `?` placeholders numbered as the server takes them ($1,
// $2, ...); quoted texts and names are left as they stand.
QString numberedPlaceholders(const QString& sql);

} // namespace store
