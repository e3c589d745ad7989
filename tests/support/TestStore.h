#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>

// Whether this run's fresh stores are databases on a PostgreSQL server
// (CYL_TEST_BACKEND=server) instead of files.
bool storesOnServer();

// Skips the rest of a test that is about store files when the run's stores
// are on a server; the reason says what the test needs a file for.
#define SKIP_ON_SERVER(reason)                                                                               \
    do {                                                                                                     \
        if (storesOnServer())                                                                                \
            QSKIP(reason);                                                                                   \
    } while (false)

// Skips on a server a test that the store does not pass there yet; the
// reason says what the store still does otherwise there. Take it out once
// the store does.
#define SKIP_ON_SERVER_FOR_NOW(reason) SKIP_ON_SERVER("not yet on a server: " reason)

// A fresh copy of the delivered store, opened as the run's store for the
// lifetime of the object; the run state starts anew. The copy is a file in a
// temporary folder, or on a server run a new database made from a copy of
// the delivered file on the test's own PostgreSQL server.
class FreshStore {
public:
    FreshStore();
    ~FreshStore();
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    // The store's location as Store::open takes it: the file's path, or
    // on a server the database's URI.
    QString path() const { return filePath; }
    // A temporary folder of the test's own (it holds the file, if any).
    QString folder() const { return dir.path(); }
    // Reads one value with a query through the store's entry points (for
    // assertions).
    static QVariant scalar(const QString& sql, const QVariantList& values = {});
    static int count(const QString& table);

private:
    QTemporaryDir dir;
    QString filePath;
    QString database; // on a server, the database made for this object
};

// Opens a second connection of that name to the store at location (a file
// or a server's URI), as another program on the same store has; fails the
// test run loudly when it cannot. The caller removes it.
QSqlDatabase otherConnection(const QString& name, const QString& location);

// A count of the rows the run's store has written: SQLite's total_changes()
// on the run's connection, or on a server the rows inserted, updated and
// deleted in its tables, as the server's statistics count them.
qint64 writeCount();

// How many of the named indexes the run's store has (names compared
// without letter case, as both backends take them in SQL).
int indexCount(const QStringList& names);

// The delivered store the build made (read it, never write it).
QString deliveredStorePath();

// Copies the delivered store into folder and returns the copy's path.
QString copyDeliveredStore(const QString& folder);

// Runs a statement with bound values on the run's store (fixtures and
// assertions); fails the test run loudly when it cannot. A statement
// without values runs unprepared, so that it may change the schema.
void sql(const QString& statement, const QVariantList& values = {});

// Runs a statement on the store file at path through a connection of its
// own, as another program on the same store does; false when it fails.
bool runAsAnotherProgram(const QString& path, const QString& statement);

// Makes the run's store refuse a write with message, as a full disk or a
// locked table would: a trigger of that name before event ("UPDATE ON
// KeyUsers", "UPDATE OF Label ON Patterns", "DELETE ON KeyUnit") that
// refuses every row for which condition (in NEW. and OLD. fields, may read
// tables; empty: always) holds. dropRefusal takes it away again.
void refuseWrites(const QString& name, const QString& event, const QString& message,
                  const QString& condition = {});
void dropRefusal(const QString& name);

// A key system with one row in each of its eight tables (two patterns), as
// the windows that edit a system would leave it.
void addSystemRows(int id, const QString& name);

// Whether the store file at path has the table, read through a connection
// of its own, so that it tells what is in the file.
bool fileHasTable(const QString& path, const QString& table);

// A SHA-256 digest of a file's bytes, empty when it cannot be read: whether
// a file was left untouched.
QByteArray fileDigest(const QString& path);

// Overwrites one 4096-byte page of a file (page 1 is the first) with noise
// from a fixed seed, as a failing disk or a stray write would.
void overwritePage(const QString& path, int page, quint32 seed);

// Makes a file read-only for this account, root included (the file is made
// immutable where the file system allows it), for the lifetime of the object.
// `made` says whether it worked: an account that can still write the file
// cannot test the read-only case.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool made = false;

private:
    QString path;
    bool immutable = false;
};
