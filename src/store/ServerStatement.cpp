#include "store/ServerStatement.h"

#include "store/ServerCopy.h"
#include "store/ServerSql.h"
#include "store/ServerStore.h"
#include "store/Store.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace store {
namespace {

// The server's type numbers (pg_type.oid) of the types the store reads.
constexpr Oid boolType = 16;
constexpr Oid byteaType = 17;
constexpr Oid int8Type = 20;
constexpr Oid int2Type = 21;
constexpr Oid int4Type = 23;
constexpr Oid oidType = 26;
constexpr Oid float4Type = 700;
constexpr Oid float8Type = 701;
constexpr Oid numericType = 1700;

// A bound value in the server's text form; a null QByteArray is NULL.
QByteArray boundText(const QVariant& given, ComparedField field)
{
    const QVariant v = serverValue(given, field);
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return v.toByteArray().isNull() ? QByteArray("") : v.toByteArray();
    default: {
        QByteArray text = v.toString().toUtf8();
        // An empty text is a value, not NULL.
        return text.isNull() ? QByteArray("") : text;
    }
    }
}

[[noreturn]] void fail(PGconn* conn, const PGresult* result)
{
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (message.trimmed().isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn));
    // libpq marks the connection broken whichever way it learnt of it, as
    // the store's other statements judge it.
    const bool lost = PQstatus(conn) != CONNECTION_OK;
    throw StoreError(serverMessage(message), lost ? StoreError::Kind::ConnectionLost : StoreError::Kind::Failure);
}

QVariant integerOf(const char* text, int size)
{
    qlonglong n = 0;
    const auto [end, error] = std::from_chars(text, text + size, n);
    if (error == std::errc() && end == text + size)
        return QVariant(n);
    return {};
}

QVariant realOf(const char* text, int size)
{
    // The server spells the values that are no finite number as words.
    if (std::strcmp(text, "NaN") == 0)
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (std::strcmp(text, "Infinity") == 0)
        return QVariant(std::numeric_limits<double>::infinity());
    if (std::strcmp(text, "-Infinity") == 0)
        return QVariant(-std::numeric_limits<double>::infinity());
    double d = 0;
    const auto [end, error] = std::from_chars(text, text + size, d);
    if (error == std::errc() && end == text + size)
        return QVariant(d);
    return {};
}

} // namespace

QString numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote closes and opens again: the same text either way.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
            continue;
        }
        out += c;
    }
    return out;
}

bool ServerStatement::usable(const QSqlDatabase& db)
{
    return PQtransactionStatus(serverHandle(db)) != PQTRANS_ACTIVE;
}

ServerStatement::ServerStatement(const QSqlDatabase& db, const QString& sqliteSql, const QVariantList& values)
{
    PGconn* conn = serverHandle(db);
    const QByteArray sql = numberedPlaceholders(serverSql(sqliteSql)).toUtf8();
    std::vector<QByteArray> texts;
    std::vector<const char*> params;
    texts.reserve(size_t(values.size()));
    params.reserve(size_t(values.size()));
    const QList<ComparedField> fields = comparedFields(sqliteSql);
    for (qsizetype i = 0; i < values.size(); ++i) {
        texts.push_back(boundText(values.at(i), fields.value(i, ComparedField::None)));
        params.push_back(texts.back().isNull() ? nullptr : texts.back().constData());
    }
    // Every parameter's type is left to the server, which takes it from
    // where the parameter stands, as it does for Qt's driver.
    result = PQexecParams(conn, sql.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        PGresult* failed = result;
        result = nullptr;
        try {
            fail(conn, failed);
        } catch (...) {
            PQclear(failed);
            throw;
        }
    }
    const int n = PQnfields(result);
    kinds.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        switch (PQftype(result, c)) {
        case int8Type:
        case int4Type:
        case int2Type:
        case oidType:
            kinds.push_back(Kind::Integer);
            break;
        case float8Type:
        case float4Type:
        case numericType:
            kinds.push_back(Kind::Real);
            break;
        case boolType:
            kinds.push_back(Kind::Truth);
            break;
        case byteaType:
            kinds.push_back(Kind::Binary);
            break;
        default:
            kinds.push_back(Kind::Text);
        }
    }
}

ServerStatement::~ServerStatement()
{
    PQclear(result);
}

int ServerStatement::rowCount() const
{
    return PQntuples(result);
}

int ServerStatement::columnCount() const
{
    return PQnfields(result);
}

QString ServerStatement::columnName(int column) const
{
    return QString::fromUtf8(PQfname(result, column));
}

QVariant ServerStatement::value(int row, int column) const
{
    if (PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (kinds[size_t(column)]) {
    case Kind::Integer:
        if (QVariant v = integerOf(text, size); v.isValid())
            return v;
        break;
    case Kind::Real: {
        // A whole number computed by the server (numeric) is one in SQLite.
        if (QVariant v = integerOf(text, size); v.isValid() && PQftype(result, column) == numericType)
            return v;
        if (QVariant v = realOf(text, size); v.isValid())
            return v;
        break;
    }
    case Kind::Truth:
        return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case Kind::Binary: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    case Kind::Text:
        break;
    }
    return QString::fromUtf8(text, size);
}

} // namespace store

namespace store {

QStringList dataVersionStatements()
{
    // Before the first writing statement of each transaction, so that a
    // writer takes the count's row before any row another writer may want,
    // and once a transaction: a transaction of ten thousand statements
    // would otherwise walk ten thousand versions of the row at each one.
    // The session's own count is a setting, which a rolled-back transaction
    // takes back as it does the store's count; `cylindra.counted` lasts
    // until the transaction ends.
    QStringList statements{
        QStringLiteral("CREATE SCHEMA cylindra_meta"),
        QStringLiteral("CREATE TABLE cylindra_meta.data_version (n BIGINT NOT NULL)"),
        QStringLiteral("INSERT INTO cylindra_meta.data_version (n) VALUES (0)"),
        QStringLiteral("CREATE FUNCTION cylindra_meta.count_write() RETURNS trigger LANGUAGE plpgsql AS '"
                       "BEGIN "
                       "UPDATE cylindra_meta.data_version SET n = n + 1; "
                       "PERFORM set_config(''cylindra.own_writes'', CAST(coalesce(CAST(nullif("
                       "current_setting(''cylindra.own_writes'', true), '''') AS BIGINT), 0) + 1 AS TEXT), false); "
                       "PERFORM set_config(''cylindra.counted'', ''1'', true); "
                       "RETURN NULL; "
                       "END'")};
    for (const TableShape& table : storeTables())
        statements << QStringLiteral("CREATE TRIGGER count_write BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE "
                                     "ON %1 FOR EACH STATEMENT "
                                     "WHEN (current_setting('cylindra.counted', true) IS DISTINCT FROM '1') "
                                     "EXECUTE FUNCTION cylindra_meta.count_write()")
                          .arg(quotedName(table.name));
    return statements;
}

std::optional<ServerDataVersion> serverDataVersion(const QSqlDatabase& db)
{
    if (!ServerStatement::usable(db))
        return std::nullopt;
    PGconn* conn = serverHandle(db);
    const int backend = PQbackendPID(conn);
    // Whether the store has the count, asked once a session.
    static const void* askedConnection = nullptr;
    static int askedBackend = 0;
    static bool counted = false;
    if (askedConnection != conn || askedBackend != backend) {
        const ServerStatement has(db, QStringLiteral("SELECT to_regclass('cylindra_meta.data_version') IS NOT NULL"));
        counted = has.rowCount() == 1 && has.value(0, 0).toLongLong() == 1;
        askedConnection = conn;
        askedBackend = backend;
    }
    if (!counted)
        return std::nullopt;
    const ServerStatement now(
        db, QStringLiteral("SELECT n - coalesce(CAST(nullif(current_setting('cylindra.own_writes', true), '') "
                           "AS BIGINT), 0) FROM cylindra_meta.data_version"));
    if (now.rowCount() != 1)
        return std::nullopt;
    return ServerDataVersion{now.value(0, 0).toLongLong(), conn, backend};
}

} // namespace store
