#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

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
    QStringList fieldNames() const;

    // Writing: AddNew or Edit, then set fields, then Update.
    void AddNew();
    void Edit();
    void set(const QString& field, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();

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
    };
    enum class Mode { None, Adding, Editing };

    static Recordset load(const QString& table, const QString& whereField, const QVariant& value,
                          const QStringList& orderBy, bool where);
    int column(const QString& field) const;
    const Row& currentRow() const;

    std::shared_ptr<Data> data;
    int current = -1;
    Mode mode = Mode::None;
    QVector<QVariant> buffer;
    QVector<bool> touched;
};

} // namespace store
