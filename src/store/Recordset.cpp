#include "store/Recordset.h"

#include "store/ChangeWatcher.h"
#include "store/ServerStore.h"
#include "store/ServerStatement.h"
#include "store/SqliteStatement.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace store {
namespace {

// Table and field names come from the program's own code, never from input;
// this keeps it that way.
const QString& checkedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw StoreError(QStringLiteral("Invalid table or field name: %1").arg(name));
    return name;
}

// Reads the rows straight through SQLite: a large view (a seven-pin system's
// patterns) loads several times faster than through QSqlQuery's per-value calls.
void loadThroughSqlite(sqlite3* db, const QString& sql, const QVariant* bound, QStringList& columns,
                       QVector<QVector<QVariant>>& values, QVector<qint64>& rowids)
{
    SqliteStatement stmt(db, sql);
    if (bound)
        stmt.bind({*bound});
    const int n = stmt.columnCount();
    for (int i = 1; i < n; ++i)
        columns << stmt.columnName(i);
    while (stmt.next()) {
        rowids.push_back(stmt.integer(0));
        QVector<QVariant> row;
        row.reserve(n - 1);
        for (int i = 1; i < n; ++i)
            row.push_back(stmt.value(i));
        values.push_back(std::move(row));
    }
}

bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Whether writing v over a field holding stored would leave the store as it
// is: no value over no value, the same whole number, or the same value of
// the same kind (a text no NULL and no NULL a text). Anything in doubt
// counts as a change and is written.
bool sameStoredValue(const QVariant& stored, const QVariant& v)
{
    if (!stored.isValid() || !v.isValid())
        return !stored.isValid() && !v.isValid();
    if (isWholeNumber(stored) && isWholeNumber(v))
        return stored.toLongLong() == v.toLongLong();
    if (stored.typeId() != v.typeId())
        return false;
    if (stored.typeId() == QMetaType::QString) {
        const QString a = stored.toString();
        const QString b = v.toString();
        return a.isNull() == b.isNull() && a == b;
    }
    return stored == v;
}

// What the store holds now in the given columns of a row: empty when the
// row is gone or the store cannot say (the caller then writes as asked).
QVector<QVariant> storedRow(const QString& table, const QStringList& columns, qint64 rowid)
{
    if (columns.isEmpty())
        return {};
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE rowid = ?");
    QVector<QVariant> out;
    const QSqlDatabase database = Store::db();
    if (isServer(database)) {
        if (!ServerStatement::usable(database))
            return {};
        // No error is passed over here: a failed statement ends the
        // server's transaction, and the write after it would fail for that
        // instead of for what went wrong.
        const ServerStatement stmt(database, sql, {rowid});
        if (stmt.rowCount() > 0)
            for (int i = 0; i < columns.size(); ++i)
                out.push_back(stmt.value(0, i));
        return out;
    }
    sqlite3* db = sqliteHandle(database);
    if (!db)
        return {};
    try {
        SqliteStatement stmt(db, sql);
        stmt.bind({rowid});
        if (stmt.next())
            for (int i = 0; i < columns.size(); ++i)
                out.push_back(stmt.value(i));
    } catch (const StoreError&) {
        return {};
    }
    return out;
}

// The columns of a server's `SELECT rowid AS cyl_rowid, *` that are fields
// of the record, with their names added to columns: a server table holds its
// ordering column under `*` as well; it is the rowid, no field of the record.
QVector<int> recordFields(const QStringList& names, QStringList& columns)
{
    QVector<int> fields;
    for (int i = 1; i < names.size(); ++i) {
        if (names[i].compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            continue;
        columns << names[i];
        fields << i;
    }
    return fields;
}

QVector<int> recordFields(const ServerStatement& stmt, QStringList& columns)
{
    QStringList names;
    for (int i = 0; i < stmt.columnCount(); ++i)
        names << stmt.columnName(i);
    return recordFields(names, columns);
}

} // namespace

Recordset Recordset::openTable(const QString& table)
{
    return load(table, {}, {}, {}, false);
}

Recordset Recordset::openAll(const QString& table)
{
    return load(table, {}, {}, {}, false);
}

Recordset Recordset::openWhere(const QString& table, const QString& field, const QVariant& value,
                               const QStringList& orderBy)
{
    return load(table, field, value, orderBy, true);
}

Recordset Recordset::load(const QString& table, const QString& whereField, const QVariant& value,
                          const QStringList& orderBy, bool where)
{
    QString sql = QStringLiteral("SELECT rowid AS cyl_rowid, * FROM ") + checkedName(table);
    if (where)
        sql += QStringLiteral(" WHERE ") + checkedName(whereField) + QStringLiteral(" = ?");
    QStringList order;
    for (const QString& f : orderBy)
        order << checkedName(f) + QStringLiteral(" COLLATE NOCASE");
    order << QStringLiteral("rowid");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    auto d = std::make_shared<Data>();
    d->table = table;
    if (where) {
        d->whereField = whereField;
        d->whereValue = value;
    }
    QSqlDatabase database = Store::db();
    if (sqlite3* handle = sqliteHandle(database)) {
        // Read before the rows: a commit from elsewhere in between makes the
        // rows look older than they are, never newer.
        d->dataVersion = dataVersion(handle);
        QVector<QVector<QVariant>> values;
        QVector<qint64> rowids;
        loadThroughSqlite(handle, sql, where ? &value : nullptr, d->columns, values, rowids);
        d->rows.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            d->rows.push_back(Row{rowids[i], std::move(values[i]), false});
    } else if (isServer(database) && ServerStatement::usable(database)) {
        // Read before the rows, as data_version is.
        d->serverVersion = serverDataVersion(database);
        const ServerStatement stmt(database, sql,
                                   where ? QVariantList{value} : QVariantList{});
        const QVector<int> fields = recordFields(stmt, d->columns);
        const int n = stmt.rowCount();
        d->rows.reserve(n);
        for (int r = 0; r < n; ++r) {
            Row row;
            row.rowid = stmt.value(r, 0).toLongLong();
            row.values.reserve(fields.size());
            for (int i : fields)
                row.values.push_back(stmt.value(r, i));
            d->rows.push_back(std::move(row));
        }
    } else {
        // Qt's driver is still reading another query's rows on the
        // connection; it finishes them before this one runs.
        QSqlQuery q(database);
        q.setForwardOnly(true);
        prepareOrThrow(q, sql);
        if (where)
            q.addBindValue(value);
        execOrThrow(q);
        const QSqlRecord rec = q.record();
        QStringList names;
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        const QVector<int> fields = recordFields(names, d->columns);
        while (q.next()) {
            Row row;
            row.rowid = q.value(0).toLongLong();
            row.values.reserve(fields.size());
            for (int i : fields)
                row.values.push_back(q.value(i));
            d->rows.push_back(std::move(row));
        }
    }
    for (int i = 0; i < d->columns.size(); ++i)
        d->index.insert(d->columns[i].toLower(), i);
    d->live = static_cast<int>(d->rows.size());

    Recordset rs;
    rs.data = std::move(d);
    rs.MoveFirst();
    return rs;
}

bool Recordset::unchangedSinceRead(const Data& d)
{
    const QSqlDatabase database = Store::db();
    if (sqlite3* handle = sqliteHandle(database))
        return d.dataVersion >= 0 && dataVersion(handle) == d.dataVersion;
    if (!d.serverVersion || !isServer(database))
        return false;
    try {
        return serverDataVersion(database) == d.serverVersion;
    } catch (const StoreError&) {
        // Reading the rows again tells what went wrong.
        return false;
    }
}

Recordset Recordset::reordered(const QString& table, const QString& field, const QVariant& value,
                               const QStringList& orderBy) const
{
    if (!data || field.isEmpty() || (data->dataVersion < 0 && !data->serverVersion) || mode != Mode::None ||
        data->table.compare(table, Qt::CaseInsensitive) != 0 ||
        data->whereField.compare(field, Qt::CaseInsensitive) != 0 || !isWholeNumber(data->whereValue) ||
        !isWholeNumber(value) || data->whereValue.toLongLong() != value.toLongLong())
        return {};
    if (!unchangedSinceRead(*data))
        return {};
    const int whereColumn = data->index.value(field.toLower(), -1);
    QVector<int> orderColumns;
    for (const QString& f : orderBy) {
        const int c = data->index.value(f.toLower(), -1);
        if (c < 0)
            return {};
        orderColumns << c;
    }
    if (whereColumn < 0)
        return {};

    // Each live row's sort key: per order field a flag (NULL sorts first)
    // and the number, then the rowid, which breaks every tie as the query
    // does. Text sorts after numbers in the store, under a collation this
    // sort does not copy: a row holding anything but a whole number or NULL
    // in an order field leaves the reading to the store.
    const qsizetype k = orderColumns.size();
    std::vector<int> live;
    std::vector<qint64> keys;
    live.reserve(data->live);
    keys.reserve(size_t(data->live) * size_t(2 * k + 1));
    const qint64 wanted = value.toLongLong();
    for (int i = 0; i < data->rows.size(); ++i) {
        const Row& row = data->rows[i];
        if (row.deleted)
            continue;
        const QVariant& w = row.values[whereColumn];
        if (!isWholeNumber(w) || w.toLongLong() != wanted)
            return {};
        for (int c : orderColumns) {
            const QVariant& v = row.values[c];
            if (!v.isValid()) {
                keys.push_back(0);
                keys.push_back(0);
            } else if (isWholeNumber(v)) {
                keys.push_back(1);
                keys.push_back(v.toLongLong());
            } else {
                return {};
            }
        }
        keys.push_back(row.rowid);
        live.push_back(i);
    }
    const size_t width = size_t(2 * k + 1);
    std::vector<int> order(live.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const qint64* x = keys.data() + size_t(a) * width;
        const qint64* y = keys.data() + size_t(b) * width;
        return std::lexicographical_compare(x, x + width, y, y + width);
    });

    auto d = std::make_shared<Data>();
    d->table = data->table;
    d->columns = data->columns;
    d->index = data->index;
    d->whereField = data->whereField;
    d->whereValue = value;
    d->dataVersion = data->dataVersion;
    d->serverVersion = data->serverVersion;
    d->rows.reserve(qsizetype(order.size()));
    for (int i : order)
        d->rows.push_back(data->rows[live[size_t(i)]]);
    d->live = static_cast<int>(d->rows.size());

    Recordset rs;
    rs.data = std::move(d);
    rs.MoveFirst();
    return rs;
}

const QString& Recordset::tableName() const
{
    static const QString none;
    return data ? data->table : none;
}

int Recordset::RecordCount() const
{
    return data ? data->live : 0;
}

bool Recordset::Eof() const
{
    return !data || current < 0 || current >= data->rows.size();
}

bool Recordset::Bof() const
{
    return !data || current < 0 || RecordCount() == 0;
}

void Recordset::MoveFirst()
{
    if (!data)
        return;
    current = 0;
    while (current < data->rows.size() && data->rows[current].deleted)
        ++current;
}

void Recordset::MoveNext()
{
    if (!data)
        return;
    if (current < 0)
        current = 0;
    else if (current < data->rows.size())
        ++current;
    while (current < data->rows.size() && data->rows[current].deleted)
        ++current;
}

void Recordset::MoveLast()
{
    if (!data)
        return;
    current = static_cast<int>(data->rows.size()) - 1;
    while (current >= 0 && data->rows[current].deleted)
        --current;
    if (current < 0)
        current = static_cast<int>(data->rows.size());
}

void Recordset::setAbsolutePosition(int index)
{
    if (!data)
        return;
    current = qBound(0, index, static_cast<int>(data->rows.size()));
}

int Recordset::column(const QString& field) const
{
    if (!data)
        throw StoreError(QStringLiteral("The cursor is not open."));
    const auto it = data->index.constFind(field.toLower());
    if (it == data->index.constEnd())
        throw StoreError(QStringLiteral("Item not found in this collection: %1").arg(field));
    return it.value();
}

bool Recordset::hasField(const QString& field) const
{
    return data && data->index.contains(field.toLower());
}

QStringList Recordset::fieldNames() const
{
    return data ? data->columns : QStringList{};
}

const Recordset::Row& Recordset::currentRow() const
{
    if (Eof() || data->rows[current].deleted)
        throw StoreError(QStringLiteral("No current record."));
    return data->rows[current];
}

QVariant Recordset::value(const QString& field) const
{
    const int c = column(field);
    if (mode != Mode::None && touched[c])
        return buffer[c];
    if (mode == Mode::Adding)
        return buffer[c];
    return currentRow().values[c];
}

const QVariant& Recordset::valueAt(int c) const
{
    if (!data || c < 0 || c >= data->columns.size())
        throw StoreError(QStringLiteral("Item not found in this collection: %1").arg(c));
    if (mode == Mode::Adding || (mode != Mode::None && touched[c]))
        return buffer[c];
    return currentRow().values[c];
}

QString Recordset::text(const QString& field) const
{
    return value(field).toString();
}
// Numbers and flags are checked against what their field can hold; a value
// that cannot be there is reported as store damage.
int Recordset::integer(const QString& field) const
{
    return storedInteger(value(field), data->table, data->columns[column(field)]);
}
double Recordset::number(const QString& field) const
{
    return storedNumber(value(field), data->table, data->columns[column(field)]);
}
bool Recordset::boolean(const QString& field) const
{
    return storedBoolean(value(field), data->table, data->columns[column(field)]);
}
qint64 Recordset::rowid() const
{
    return currentRow().rowid;
}

void Recordset::AddNew()
{
    if (!data)
        throw StoreError(QStringLiteral("The cursor is not open."));
    mode = Mode::Adding;
    buffer = QVector<QVariant>(data->columns.size());
    touched = QVector<bool>(data->columns.size(), false);
}

void Recordset::Edit()
{
    buffer = currentRow().values;
    touched = QVector<bool>(data->columns.size(), false);
    mode = Mode::Editing;
}

void Recordset::set(const QString& field, const QVariant& v)
{
    if (mode == Mode::None)
        throw StoreError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const int c = column(field);
    buffer[c] = v;
    touched[c] = true;
}

void Recordset::Update()
{
    if (mode == Mode::None)
        throw StoreError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList names;
    QVariantList values;
    QVector<int> written;
    for (int c = 0; c < data->columns.size(); ++c) {
        if (touched[c]) {
            names << data->columns[c];
            values << buffer[c];
            written << c;
        }
    }
    if (mode == Mode::Editing) {
        // Rewriting a field with what the store holds in it changes nothing
        // but costs a write to disk (a key left after its fields were only
        // looked at is saved again). The store is asked, not this snapshot,
        // which may be older than the row.
        const QVector<QVariant> stored = storedRow(data->table, names, currentRow().rowid);
        if (!stored.isEmpty()) {
            for (qsizetype i = names.size() - 1; i >= 0; --i) {
                if (sameStoredValue(stored[i], values[i])) {
                    buffer[written[i]] = stored[i];
                    names.removeAt(i);
                    values.removeAt(i);
                }
            }
        }
    }
    QSqlQuery q(Store::db());
    if (mode == Mode::Adding) {
        QString sql = QStringLiteral("INSERT INTO ") + data->table;
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        // The server tells a new row's number only when asked for it.
        const bool server = isServer(Store::db());
        if (server)
            sql += QStringLiteral(" RETURNING rowid");
        prepareOrThrow(q, sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        execOrThrow(q);
        remember(data, static_cast<int>(data->rows.size()), std::nullopt);
        Row row;
        row.rowid = server ? (q.next() ? q.value(0).toLongLong() : -1) : q.lastInsertId().toLongLong();
        row.values = buffer;
        // A cursor past its last row stays past it; the new row is seen by the next scan.
        const bool wasAtEnd = current >= data->rows.size();
        data->rows.push_back(std::move(row));
        ++data->live;
        if (wasAtEnd)
            current = static_cast<int>(data->rows.size());
    } else {
        const qint64 id = currentRow().rowid;
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            prepareOrThrow(q, QStringLiteral("UPDATE ") + data->table + QStringLiteral(" SET ") +
                           sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"));
            for (const QVariant& v : values)
                q.addBindValue(v);
            q.addBindValue(id);
            execOrThrow(q);
        }
        remember(data, current, data->rows[current]);
        data->rows[current].values = buffer;
    }
    CancelUpdate();
}

void Recordset::CancelUpdate()
{
    mode = Mode::None;
    buffer.clear();
    touched.clear();
}

void Recordset::Delete()
{
    const qint64 id = currentRow().rowid;
    QSqlQuery q(Store::db());
    prepareOrThrow(q, QStringLiteral("DELETE FROM ") + data->table + QStringLiteral(" WHERE rowid = ?"));
    q.addBindValue(id);
    execOrThrow(q);
    remember(data, current, data->rows[current]);
    data->rows[current].deleted = true;
    --data->live;
}

void Recordset::remember(const std::shared_ptr<Data>& data, int index, std::optional<Row> before)
{
    // A write outside any transaction commits as it is made.
    if (!changeMarks.empty())
        changes.push_back(Change{data, index, std::move(before)});
}

void Recordset::beginChanges() { changeMarks.push_back(changes.size()); }

void Recordset::keepChanges()
{
    if (changeMarks.empty())
        return;
    changeMarks.pop_back();
    // An inner transaction's rows stay with the outer one until it ends.
    if (changeMarks.empty())
        changes.clear();
}

void Recordset::undoChanges()
{
    if (changeMarks.empty())
        return;
    const size_t mark = changeMarks.back();
    changeMarks.pop_back();
    // Newest first: an added row is the snapshot's last when it is taken off.
    while (changes.size() > mark) {
        Change& change = changes.back();
        Data& d = *change.data;
        if (!change.before) {
            if (!d.rows.isEmpty() && !d.rows.back().deleted)
                --d.live;
            d.rows.pop_back();
        } else {
            Row& row = d.rows[change.index];
            d.live += (row.deleted ? 1 : 0) - (change.before->deleted ? 1 : 0);
            row = std::move(*change.before);
        }
        changes.pop_back();
    }
}

} // namespace store
