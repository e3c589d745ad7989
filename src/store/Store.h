#pragma once

#include <QSqlDatabase>
#include <QString>

#include <stdexcept>

class QSqlError;
class QSqlQuery;
struct sqlite3;

namespace store {

// A failed store operation. what() is the store's own description text,
// which windows show as it stands.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& description);
    QString description() const { return QString::fromUtf8(what()); }
};

// The description text of a Qt SQL error: SQLite's own message where there is one.
QString errorText(const QSqlError& error);

// Runs a prepared or plain query; throws StoreError on failure.
void execOrThrow(QSqlQuery& query);
void execOrThrow(QSqlQuery& query, const QString& sql);

// The one store handle of the run.
class Store {
public:
    // Opens an existing store file for reading and writing; never creates one.
    // Checks that it is an SQLite database holding a KeySystem table and that
    // it can be written. On failure *error holds the store's description text
    // and nothing stays open.
    static bool open(const QString& path, QString* error);
    static void close();
    static bool isOpen();
    static QSqlDatabase db();

    // How long a statement waits for another program that holds the file.
    static constexpr int busyTimeoutMs = 5000;
};

// The SQLite handle under a Qt connection, or nullptr for another engine.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// The delivered store's file name and its place, the program's own folder.
inline constexpr const char* storeFileName = "DemoSystem.db";
QString programFolder();
QString defaultStorePath();

// All or nothing: rolls back unless commit() was called.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    bool done = false;
};

} // namespace store
