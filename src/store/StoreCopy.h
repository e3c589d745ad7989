#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A whole store copied between backends: file to server, server to file,
// file to file.
namespace store {

// One table after a copy: its rows and digest on both sides.
struct TableCheck {
    QString table;
    qint64 sourceRows = 0;
    qint64 copiedRows = 0;
    // Hex SHA-256 over the rows in stored order, each value as text (numbers
    // in their shortest exact form), no value kept apart from an empty text:
    // both backends give the same digest for the same rows, though one keeps
    // a typed number as text where the other keeps it as a number.
    QByteArray sourceDigest;
    QByteArray copiedDigest;
    bool matches() const { return sourceRows == copiedRows && sourceDigest == copiedDigest; }
};

struct CopyReport {
    QList<TableCheck> tables; // every table, once the rows were written
    QString error;            // empty when the copy was committed
    qint64 milliseconds = 0;
    bool ok() const { return error.isEmpty(); }
};

// Copies every table of the store at `from` to `to`, in one transaction on
// the target, rows in stored order with their row numbers. The target must
// be empty: a database on a server without any table, or a file path where
// nothing exists yet (an existing file, even an empty one, is refused, so
// that no store is ever written over). Afterwards every table's row count
// and digest are read back from the target inside the transaction and
// compared with the source's; any difference rolls the copy back. The source
// is opened as the run's store (store/Store.h), for reading only.
CopyReport copyStore(const QString& from, const QString& to);

} // namespace store
