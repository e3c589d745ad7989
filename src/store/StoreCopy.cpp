#include "store/StoreCopy.h"

#include "store/Backend.h"
#include "store/ChangeLog.h"
#include "store/Ledger.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>

namespace store {

namespace {

const QString targetConnection = QStringLiteral("cylindra-copy-target");
// Whether the target's transaction has begun (only then is there one to end).
bool targetBegun = false;

// A value as text, as both digests and the server's COPY read it; none for
// no value.
std::optional<QString> valueText(const QVariant& value, const TableShape& table, qsizetype column)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        throw StoreError(
            QStringLiteral("%1.%2 holds binary data, which no field of the store takes.")
                .arg(table.name, column == 0 ? QStringLiteral("rowid") : table.fields[column - 1]));
    default:
        return value.toString();
    }
}

// rowid first, then the fields, as both backends name them.
QString selectRows(const TableShape& table)
{
    QStringList columns{QStringLiteral("rowid")};
    for (const QString& field : table.fields)
        columns << quotedName(field);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
        .arg(columns.join(QStringLiteral(", ")), quotedName(table.name));
}

QString columnList(const TableShape& table)
{
    QStringList columns{QStringLiteral("rowid")};
    for (const QString& field : table.fields)
        columns << quotedName(field);
    return columns.join(QStringLiteral(", "));
}

// Reads a table's rows in stored order, handing each to `row`.
template <typename RowFn> void readRows(const QSqlDatabase& db, const TableShape& table, RowFn row)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    execOrThrow(q, selectRows(table));
    const int columns = static_cast<int>(table.fields.size()) + 1;
    QList<QVariant> values(columns);
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            values[c] = q.value(c);
        row(values);
    }
}

// Rows written into the target, one table at a time.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void start(const TableShape& table) = 0;
    virtual void add(const TableShape& table, const QList<QVariant>& values) = 0;
    virtual void finish(const TableShape& table) = 0;
};

// SQLite: prepared statements of many rows each (SQLite's work per
// statement, not per row, is what a row at a time would pay for again and
// again), rowids written as they were.
class FileWriter : public Writer {
public:
    explicit FileWriter(QSqlDatabase db) : db(std::move(db)) {}

    void start(const TableShape& table) override
    {
        pending.clear();
        // SQLite takes 32766 values in one statement.
        perStatement = std::max<qsizetype>(1, std::min<qsizetype>(64, 32000 / (table.fields.size() + 1)));
        full.emplace(db);
        full->prepare(insertFor(table, perStatement));
    }

    void add(const TableShape& table, const QList<QVariant>& values) override
    {
        pending << values;
        if (pending.size() / (table.fields.size() + 1) == perStatement) {
            run(*full);
            pending.clear();
        }
    }

    void finish(const TableShape& table) override
    {
        if (!pending.isEmpty()) {
            QSqlQuery rest(db);
            rest.prepare(insertFor(table, pending.size() / (table.fields.size() + 1)));
            run(rest);
        }
        pending.clear();
        full.reset();
    }

private:
    static QString insertFor(const TableShape& table, qsizetype rows)
    {
        const QString one =
            QLatin1Char('(') +
            QStringList(table.fields.size() + 1, QStringLiteral("?")).join(QStringLiteral(", ")) +
            QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(quotedName(table.name), columnList(table),
                 QStringList(rows, one).join(QStringLiteral(", ")));
    }

    void run(QSqlQuery& q)
    {
        for (const QVariant& v : pending)
            q.addBindValue(v);
        execOrThrow(q);
    }

    QSqlDatabase db;
    std::optional<QSqlQuery> full;
    QList<QVariant> pending;
    qsizetype perStatement = 1;
};

// PostgreSQL: COPY FROM STDIN through libpq on the driver's own connection,
// inside its transaction. Qt's driver has no bulk path (each prepared
// execution is a round trip to the server); COPY streams the rows.
class ServerWriter : public Writer {
public:
    explicit ServerWriter(QSqlDatabase db) : db(std::move(db))
    {
        const QVariant handle = this->db.driver()->handle();
        // libpq's PGconn is its struct pg_conn, the name the driver's handle carries.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
            throw StoreError(QStringLiteral("Qt's PostgreSQL driver gave no libpq connection."));
        conn = *static_cast<PGconn* const*>(handle.data());
    }

    void start(const TableShape& table) override
    {
        const QByteArray sql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quotedName(table.name), columnList(table)).toUtf8();
        PGresult* result = PQexec(conn, sql.constData());
        const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
        const QString message = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        if (!copying)
            throw StoreError(serverMessage(message));
        inCopy = true;
        buffer.clear();
    }

    // A copy left half-way (a value that cannot be written) is ended, so
    // that the connection can roll the transaction back.
    ~ServerWriter() override
    {
        if (!inCopy)
            return;
        PQputCopyEnd(conn, "copy abandoned");
        while (PGresult* result = PQgetResult(conn))
            PQclear(result);
    }

    void add(const TableShape& table, const QList<QVariant>& values) override
    {
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (c > 0)
                buffer += '\t';
            const std::optional<QString> text = valueText(values[c], table, c);
            if (!text) {
                buffer += "\\N";
                continue;
            }
            for (const char ch : text->toUtf8()) {
                switch (ch) {
                case '\\':
                    buffer += "\\\\";
                    break;
                case '\t':
                    buffer += "\\t";
                    break;
                case '\n':
                    buffer += "\\n";
                    break;
                case '\r':
                    buffer += "\\r";
                    break;
                default:
                    buffer += ch;
                }
            }
        }
        buffer += '\n';
        if (buffer.size() >= 1 << 20)
            send();
    }

    void finish(const TableShape& table) override
    {
        send();
        inCopy = false;
        if (PQputCopyEnd(conn, nullptr) != 1)
            throw StoreError(serverMessage(QString::fromUtf8(PQerrorMessage(conn))));
        QString message;
        while (PGresult* result = PQgetResult(conn)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
                message = serverMessage(QString::fromUtf8(PQresultErrorMessage(result)));
            PQclear(result);
        }
        if (!message.isEmpty())
            throw StoreError(message);
        // New rows are numbered after the copied ones.
        QSqlQuery q(db);
        execOrThrow(q,
                    QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), max(rowid)) FROM %1")
                        .arg(quotedName(table.name)));
    }

private:
    void send()
    {
        if (!buffer.isEmpty() &&
            PQputCopyData(conn, buffer.constData(), static_cast<int>(buffer.size())) != 1)
            throw StoreError(serverMessage(QString::fromUtf8(PQerrorMessage(conn))));
        buffer.clear();
    }

    QSqlDatabase db;
    PGconn* conn = nullptr;
    QByteArray buffer;
    bool inCopy = false;
};

// A table's digest (TableCheck).
class TableDigest {
public:
    explicit TableDigest(const TableShape& table) : table(table) {}

    void addRow(const QList<QVariant>& values)
    {
        for (qsizetype c = 0; c < values.size(); ++c) {
            const std::optional<QString> text = valueText(values[c], table, c);
            if (!text) {
                hash.addData(QByteArrayView("N;"));
                continue;
            }
            // Length first, so that no text can pass for two values.
            const QByteArray bytes = text->toUtf8();
            hash.addData(QByteArray::number(bytes.size()) + ':');
            hash.addData(bytes);
        }
        hash.addData(QByteArrayView("\n"));
    }

    QByteArray hex() const { return hash.result().toHex(); }

private:
    const TableShape& table;
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

// The target opened, empty, with the store's schema made inside the open
// transaction.
QSqlDatabase openTarget(const QString& to)
{
    if (backendOf(to) == Backend::Server) {
        QString error;
        if (!connectServer(targetConnection, to, &error))
            throw StoreError(QStringLiteral("cannot open the target %1: %2").arg(shownLocation(to), error));
        QSqlDatabase db = QSqlDatabase::database(targetConnection, false);
        const QStringList present = tablesIn(db);
        if (!present.isEmpty())
            throw StoreError(
                QStringLiteral("the database %1 holds tables already (%2); a store is made or copied "
                               "into an empty database only")
                    .arg(shownLocation(to), present.mid(0, 5).join(QStringLiteral(", "))));
        if (!db.transaction())
            throw StoreError(serverMessage(errorText(db.lastError())));
        targetBegun = true;
        QSqlQuery q(db);
        for (const QString& statement : serverSchemaStatements())
            execOrThrow(q, statement);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), targetConnection);
    db.setDatabaseName(to);
    if (!db.open())
        throw StoreError(QStringLiteral("cannot create %1: %2").arg(to, errorText(db.lastError())));
    QSqlQuery q(db);
    execOrThrow(q, QStringLiteral("BEGIN IMMEDIATE"));
    targetBegun = true;
    // A file gets the lookup indexes that a store gets with its ledger.
    for (const QString& statement : schemaStatements() + ledgerStatements() + changeLogStatements() + unitLookupStatements())
        execOrThrow(q, statement);
    return db;
}

void closeTarget(bool commit, bool fileTarget, const QString& to)
{
    if (QSqlDatabase::contains(targetConnection)) {
        QSqlDatabase db = QSqlDatabase::database(targetConnection, false);
        if (db.isOpen() && targetBegun) {
            if (commit) {
                if (!db.commit())
                    throw StoreError(errorText(db.lastError()));
            } else {
                db.rollback();
            }
        }
        targetBegun = false;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(targetConnection);
    }
    if (!commit && fileTarget)
        QFile::remove(to);
}

} // namespace

namespace {

// Writes every table of the open store into the target and reads each back;
// throws StoreError on the first failure. The target's transaction stays
// open for the caller to end.
void copyTables(const QString& to, bool fileTarget, CopyReport& report)
{
    const QSqlDatabase source = Store::db();
    const QList<TableShape> tables = storeTables();
    QStringList known;
    for (const TableShape& t : tables)
        known << t.name;
    const QStringList present = tablesIn(source);
    QStringList unknown;
    for (const QString& name : present) {
        // Other schemas of a server database are not the store's.
        if (!known.contains(name, Qt::CaseInsensitive) && !(isServer(source) && name.contains(QLatin1Char('.'))))
            unknown << name;
    }
    if (!unknown.isEmpty())
        throw StoreError(QStringLiteral("the source holds tables that are no part of a store: %1")
                             .arg(unknown.join(QStringLiteral(", "))));

    const QSqlDatabase target = openTarget(to);
    std::unique_ptr<Writer> writer;
    if (fileTarget)
        writer = std::make_unique<FileWriter>(target);
    else
        writer = std::make_unique<ServerWriter>(target);
    for (const TableShape& table : tables) {
        TableCheck check;
        check.table = table.name;
        TableDigest digest(table);
        writer->start(table);
        // A store made before the ledger has no ledger table: no rows.
        if (present.contains(table.name, Qt::CaseInsensitive)) {
            readRows(source, table, [&](const QList<QVariant>& values) {
                digest.addRow(values);
                writer->add(table, values);
                ++check.sourceRows;
            });
        }
        writer->finish(table);
        check.sourceDigest = digest.hex();
        report.tables << check;
    }
    writer.reset();

    // Read back as it will stay, before it is committed.
    bool same = true;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        TableCheck& check = report.tables[i];
        QSqlQuery count(target);
        execOrThrow(count, QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(check.table)));
        count.next();
        check.copiedRows = count.value(0).toLongLong();
        TableDigest digest(tables[i]);
        readRows(target, tables[i], [&](const QList<QVariant>& values) { digest.addRow(values); });
        check.copiedDigest = digest.hex();
        same = same && check.matches();
    }
    if (!same)
        throw StoreError(QStringLiteral("the copy differs from the source; nothing was kept"));
}

} // namespace

CopyReport copyStore(const QString& from, const QString& to)
{
    CopyReport report;
    QElapsedTimer clock;
    clock.start();
    const bool fileTarget = backendOf(to) == Backend::File;
    if (to.isEmpty()) {
        report.error = QStringLiteral("no target is named");
        return report;
    }
    if (fileTarget && (QFileInfo::exists(to) || QFileInfo(to).isSymLink())) {
        report.error = QStringLiteral("%1 exists already; a store is copied to a new file only").arg(to);
        return report;
    }
    QString error;
    if (!Store::open(from, &error, Store::Access::ReadOnly)) {
        report.error = QStringLiteral("cannot open the source %1: %2").arg(shownLocation(from), error);
        return report;
    }
    bool committed = false;
    try {
        copyTables(to, fileTarget, report);
        closeTarget(true, fileTarget, to);
        committed = true;
    } catch (const StoreError& e) {
        report.error = e.description();
    }
    if (!committed)
        closeTarget(false, fileTarget, to);
    Store::close();
    report.milliseconds = clock.elapsed();
    return report;
}

} // namespace store
