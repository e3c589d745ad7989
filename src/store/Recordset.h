#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "store/ServerStatement.h"

#include <memory>
#include <optional>
#include <vector>

namespace store {

// A cursor over a snapshot of rows, each with its rowid, that writes through
// to its table. Rows come in the order of the select (a table cursor: the
// order rows were written). Field names match without regard to case.
//
// Rows added through the cursor join the end of its snapshot; deleted rows
// are skipped by later moves. Changes made through other cursors are seen
// only when a cursor is opened again. Every failing operation throws
// StoreError with the store's own description.
class Recordset {
public:
    Recordset() = default;

    // Every row of a table in stored order.
    static Recordset openTable(const QString& table);
    // The rows of a table whose `field` equals `value`, optionally ordered by
    // the given fields (texts ordered without regard to case, ties in stored order).
    static Recordset openWhere(const QString& table, const QString& field, const QVariant& value,
                               const QStringList& orderBy = {});
    // Every row of a table, as a query (the company view).
    static Recordset openAll(const QString& table);

    bool isOpen() const { return data != nullptr; }
    const QString& tableName() const;

    int RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // Position in the snapshot, counting deleted rows; -1 before the first.
    int AbsolutePosition() const { return current; }
    void setAbsolutePosition(int index);

    // Current row's values. integer(), number() and boolean() throw
    // StoreError when the stored value cannot be what the field holds.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    int integer(const QString& field) const;
    double number(const QString& field) const;
    bool boolean(const QString& field) const;
    qint64 rowid() const;
    bool hasField(const QString& field) const;
    // For scans of many rows: a field's column, looked up once (throws
    // StoreError for an unknown field), and the current row's value in it,
    // as value() gives it.
    int fieldIndex(const QString& field) const { return column(field); }
    const QVariant& valueAt(int column) const;
    QStringList fieldNames() const;

    // The same rows as openWhere(table, field, value, orderBy) would read
    // now, sorted again in memory instead of read again, for a cursor
    // opened by openWhere on that table, field and value. This holds only
    // while every change to those rows went through this cursor (or opened
    // it again), which the callers see to; a commit by another connection
    // since the cursor was opened is noticed. Returns a cursor that is not
    // open when the rows cannot be given in exactly the store's order this
    // way: another query, a change from elsewhere, a row the condition no
    // longer holds for, or an order field holding anything but whole numbers
    // and NULL.
    Recordset reordered(const QString& table, const QString& field, const QVariant& value,
                        const QStringList& orderBy) const;

    // Writing: AddNew or Edit, then set fields, then Update. Update after
    // Edit writes only the fields whose value differs from what the store
    // holds in them, and nothing at all when none does.
    void AddNew();
    void Edit();
    void set(const QString& field, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();

    // The snapshots' side of a write transaction (store::Transaction calls
    // these): every row a cursor writes from beginChanges() on is
    // remembered as it was, so that a transaction that ends without its
    // commit takes the rows back and no snapshot holds what the store does
    // not. keepChanges() after the commit forgets them. Transactions may
    // nest; each call pairs with the latest beginChanges().
    static void beginChanges();
    static void keepChanges();
    static void undoChanges();

private:
    struct Row {
        qint64 rowid = 0;
        QVector<QVariant> values;
        bool deleted = false;
    };
    struct Data {
        QString table;
        QStringList columns;
        QHash<QString, int> index; // lower-case name -> column
        QVector<Row> rows;
        int live = 0;
        // How the rows were read: openWhere's field and value (an empty
        // field for a whole table), and the store's data_version then (-1
        // when unknown); on a server, its count of writes by other
        // sessions and whose session counted them (none: unknown).
        QString whereField;
        QVariant whereValue;
        qint64 dataVersion = -1;
        std::optional<ServerDataVersion> serverVersion;
    };
    enum class Mode { None, Adding, Editing };
    // A row as it was before a write of the open transaction; no row: the
    // write added the snapshot's last row.
    struct Change {
        std::shared_ptr<Data> data;
        int index = 0;
        std::optional<Row> before;
    };
    static void remember(const std::shared_ptr<Data>& data, int index, std::optional<Row> before);
    static inline std::vector<Change> changes;
    static inline std::vector<size_t> changeMarks; // where each open transaction's changes begin

    static Recordset load(const QString& table, const QString& whereField, const QVariant& value,
                          const QStringList& orderBy, bool where);
    int column(const QString& field) const;
    const Row& currentRow() const;
    // Whether no other connection has committed a write since the rows were read.
    static bool unchangedSinceRead(const Data& d);

    std::shared_ptr<Data> data;
    int current = -1;
    Mode mode = Mode::None;
    QVector<QVariant> buffer;
    QVector<bool> touched;
};

} // namespace store
