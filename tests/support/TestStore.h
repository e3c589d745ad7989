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

// Copies the delivered store into folder and returns the copy's path.
QString copyDeliveredStore(const QString& folder);

// Runs a statement with bound values on the run's store (fixtures and
// assertions); fails the test run loudly when it cannot.
void sql(const QString& statement, const QVariantList& values = {});

// A key system with one row in each of its eight tables (two patterns), as
// the windows that edit a system would leave it.
void addSystemRows(int id, const QString& name);

// A SHA-256 digest of a file's bytes, empty when it cannot be read: whether
// a file was left untouched.
QByteArray fileDigest(const QString& path);
