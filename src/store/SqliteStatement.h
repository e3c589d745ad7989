#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// One statement run straight through SQLite, for the reads that load tens of
// thousands of rows, where QSqlQuery's per-value calls cost several times
// more. Every failure throws StoreError with SQLite's own text; the
// statement is finalized when the object goes.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds values to the placeholders from the first on: whole numbers and
    // truth values as integers, real numbers as reals, no value as NULL,
    // anything else as its text.
    void bind(const QVariantList& values);
    // Steps to the next row; false after the last.
    bool next();

    int columnCount() const;
    QString columnName(int column) const;
    // A column of the current row, typed as the store holds it.
    QVariant value(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

} // namespace store
