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
    // ConnectionLost: the server connection of the store broke, so that the
    // statement never ran or its transaction was rolled back by the server;
    // once connected again (Store::reconnect) the same write can be made
    // again. Failure: anything else.
    enum class Kind { Failure, ConnectionLost };

    explicit StoreError(const QString& description, Kind kind = Kind::Failure);
    // The error of a failed statement on the run's store: ConnectionLost
    // when the store's connection is broken after it.
    explicit StoreError(const QSqlError& error);
    QString description() const { return QString::fromUtf8(what()); }
    Kind kind() const { return errorKind; }
    bool connectionLost() const { return errorKind == Kind::ConnectionLost; }

private:
    Kind errorKind;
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
    // Whether a store was opened and not closed since; a server store whose
    // connection broke stays open (and its statements fail as a lost
    // connection) until it is connected again or closed.
    static bool isOpen();
    // Whether the open store is on a server whose connection is broken: the
    // server went away or ended the session, or connecting again failed.
    static bool connectionLost();
    // Connects the open store again to the location and with the access it
    // was opened with, checked as open() checks it; the run's state stays
    // as it is. What a transaction wrote before its connection broke is not
    // in the store (the server rolled it back). On failure *error holds the
    // server's message and the store stays open with its connection lost.
    // A write whose commit lost its answer with the connection (see
    // Transaction::commit) and whose outcome could not be asked then is
    // asked about here, once connected: when the server committed it, it is
    // announced as a commit and lostWriteCommitted() says so.
    static bool reconnect(QString* error);
    // Whether a commit that lost its answer with the connection was found
    // committed on the server (by the commit itself or by a reconnect since)
    // and the caller has not asked yet: the write is in the store, and
    // making it again would make it twice. Asking forgets it.
    static bool lostWriteCommitted();
    // Whether a commit lost its answer and the server could not be asked
    // yet whether it committed; reconnect() asks.
    static bool commitOutcomeUnknown();
    // Runs a trivial statement on a server store: throws StoreError
    // (ConnectionLost) when its connection is broken, so that a caller
    // learns of a server gone away before it reads. Nothing on a file or
    // when no store is open.
    static void checkConnection();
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
    // Commits. On a server the connection may break after COMMIT was sent,
    // when the server may or may not have committed: the server is asked
    // about this transaction on a connection of its own, and a commit it
    // made counts as made (commit() returns, Store::lostWriteCommitted()
    // says so); otherwise the lost connection is thrown, as when nothing
    // was written. When the server cannot be reached to ask, the lost
    // connection is thrown and Store::reconnect() asks later.
    void commit();

private:
    bool done = false;
    // The server's id of this transaction, asked as it begins, so that what
    // became of a commit whose answer was lost can be asked afterwards.
    QString serverTransaction;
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
