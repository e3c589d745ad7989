#pragma once

#include "store/Changes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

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

// The store's statements are written in SQLite's dialect and go through
// these: on a server store they are translated (store/ServerSql.h) and
// their bound values given as SQLite would keep them.
// Prepares sql; throws StoreError on failure.
void prepareOrThrow(QSqlQuery& query, const QString& sql);
// Runs a prepared or plain query; throws StoreError on failure.
void execOrThrow(QSqlQuery& query);
void execOrThrow(QSqlQuery& query, const QString& sql);

// The one store handle of the run.
class Store {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing store file; never creates one. Checks that it is a
    // regular file holding an SQLite database with a KeySystem table, that
    // the database passes SQLite's quick check, and (for ReadWrite) that it
    // can be written. On failure *error holds the store's description text,
    // nothing stays open and nothing was written.
    // A PostgreSQL URI (store/Backend.h) opens the database it names on
    // the server instead, checked for the KeySystem table; the server's
    // message, on one line, is the description of a failure.
    static bool open(const QString& path, QString* error, Access access = Access::ReadWrite);
    static void close();
    static bool isOpen();
    static QSqlDatabase db();
    // Whether the open store keeps the key ledger (store/Ledger.h): it has
    // the KeyEvents table, or it was opened for writing and gets the table,
    // once, with its first write transaction. A store opened for reading
    // only and made before the ledger is read without it.
    static bool hasLedger();
    // Whether the KeyEvents table is there now.
    static bool hasLedgerTable();
    // Whether the ChangeLog table (store/ChangeLog.h) is there now; it comes
    // with a store's first write transaction, as the ledger does.
    static bool hasChangeLogTable();

    // How long a statement waits for another program that holds the file.
    static constexpr int busyTimeoutMs = 5000;
};

// The SQLite handle under a Qt connection, or nullptr for another engine.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// The delivered store's file name and its place, the program's own folder.
inline constexpr const char* storeFileName = "DemoSystem.db";
QString programFolder();
QString defaultStorePath();

// All or nothing: rolls back unless commit() was called. The write lock is
// taken when the transaction begins, so that a second program writing to the
// same file waits for this one (up to the busy timeout) instead of failing
// half-way through.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // What the transaction writes; announced (store/Changes.h) once it commits.
    void touches(int systemNumber, RecordKinds kinds);
    void commit();

private:
    bool done = false;
    bool addedLedger = false;
    bool addedChangeLog = false;
    int changedSystem = anySystem;
    RecordKinds changed;
};

// Values read back from the store. A value that cannot be what its field
// holds (no value, not a number, a fraction in a whole-number field, a
// number out of the field's range) is store damage: these throw StoreError
// with a message that names the table and the field.
//
// Whole-number fields: the system numbers, pages and positions, the
// numbering fields, and the five small numbers of KeySystem, which were
// typed into text boxes and are read like them (by their leading number,
// rounded: "6.4" reads as 6).
int storedInteger(const QVariant& value, const QString& table, const QString& field);
// Fields that hold any finite number (Doorid).
double storedNumber(const QVariant& value, const QString& table, const QString& field);
// True or false: a number, 0 being false.
bool storedBoolean(const QVariant& value, const QString& table, const QString& field);

} // namespace store
