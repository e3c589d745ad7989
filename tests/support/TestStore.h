#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A fresh copy of the delivered store in a temporary folder, opened as the
// run's store for the lifetime of the object; the run state starts anew.
class FreshStore {
public:
    FreshStore();
    ~FreshStore();
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    QString path() const { return filePath; }
    QString folder() const { return dir.path(); }
    // Reads one value with a plain query (for assertions).
    static QVariant scalar(const QString& sql);
    static int count(const QString& table);

private:
    QTemporaryDir dir;
    QString filePath;
};

// The delivered store the build made (read it, never write it).
QString deliveredStorePath();

// Copies the delivered store into folder and returns the copy's path.
QString copyDeliveredStore(const QString& folder);

// Runs a statement with bound values on the run's store (fixtures and
// assertions); fails the test run loudly when it cannot.
void sql(const QString& statement, const QVariantList& values = {});

// Runs a statement on the store file at path through a connection of its
// own, as another program on the same store does; false when it fails.
bool runAsAnotherProgram(const QString& path, const QString& statement);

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
