#include "store/Store.h"

#include "keying/Layout.h"
#include "store/Backend.h"
#include "store/ChangeLog.h"
#include "store/ChangeWatcher.h"
#include "store/Ledger.h"
#include "store/Recordset.h"
#include "store/ServerSql.h"
#include "store/ServerStore.h"
#include "store/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace store {

namespace {
const QString connectionName = QStringLiteral("cylindra");
// The advisory lock a server store's writers take ("CYLW").
constexpr qint64 serverWriteLock = 0x43594C57;
// Whether the open store has the KeyEvents table, and whether it was opened
// for writing (then its first write transaction adds the table).
bool ledgerPresent = false;
bool openedWritable = false;
// The same for the ChangeLog table.
bool changeLogPresent = false;
// Where the open store is and how it was opened, for connecting again.
bool inUse = false;
QString openedLocation;
Store::Access openedAccess = Store::Access::ReadWrite;
// A commit that lost its answer with the connection, while the server could
// not be asked what became of it; what it wrote, to announce once it is
// known to be in the store.
struct LostCommit {
    QString transaction;
    int system = anySystem;
    RecordKinds kinds;
};
std::optional<LostCommit> unresolvedCommit;
// A commit that lost its answer was found committed; the caller is told once.
bool committedUnasked = false;
}

StoreError::StoreError(const QString& description, Kind kind)
    : std::runtime_error(description.toStdString()), errorKind(kind)
{
}

namespace {
// The server's message when a statement found its connection broken. Once
// the driver has seen the connection break it refuses later statements
// without a message of the server's; libpq's own words say why.
QString lostConnectionMessage(const QSqlError& error)
{
    QString message = serverMessage(errorText(error));
    // The driver appends the SQLSTATE in brackets; a broken socket has none.
    if (message.endsWith(QLatin1String("()")))
        message = message.chopped(2).trimmed();
    return message.isEmpty() ? QStringLiteral("no connection to the server") : message;
}
} // namespace

// The connection's state after the failure decides, not the error's code:
// libpq marks a connection broken whichever way it learnt of it (the server
// ended the session, the socket closed, connecting again failed).
StoreError::StoreError(const QSqlError& error)
    : StoreError(Store::connectionLost() ? lostConnectionMessage(error) : errorText(error),
                 Store::connectionLost() ? Kind::ConnectionLost : Kind::Failure)
{
}

QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    const QString shown = text.isEmpty() ? error.text().trimmed() : text;
    // The server's driver adds the statement's echo and the SQLSTATE to
    // the server's message; a window shows the message.
    const QString code = error.nativeErrorCode();
    if (code.size() == 5 && shown.contains(QStringLiteral("(%1)").arg(code))) {
        QString message = serverMessage(shown);
        message.remove(QStringLiteral("(%1)").arg(code));
        return message.trimmed();
    }
    return shown;
}

namespace {
bool onServer(const QSqlQuery& query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// The server's driver streams a forward-only query's rows one at a time
// from the connection, and any other statement on the connection (another
// query, even the one that frees a finished query's prepared form) throws
// away the rows not yet read, with only a warning. SQLite reads each
// query's rows apart, so the store reads one list while it runs another
// statement: on a server each query takes all its rows when it runs.
QString readingWhole(QSqlQuery& query, const QString& sql)
{
    if (!onServer(query))
        return sql;
    query.setForwardOnly(false);
    return serverSql(sql);
}
} // namespace

void prepareOrThrow(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(readingWhole(query, sql)))
        throw StoreError(query.lastError());
}

void execOrThrow(QSqlQuery& query)
{
    if (onServer(query)) {
        const QVariantList values = query.boundValues();
        const QList<ComparedField> fields = comparedFields(query.lastQuery());
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), serverValue(values.at(i), fields.value(i, ComparedField::None)));
    }
    if (!query.exec())
        throw StoreError(query.lastError());
}

void execOrThrow(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(readingWhole(query, sql)))
        throw StoreError(query.lastError());
}

namespace {

// SQLite's text for a damaged file and, on one line below it, the first few
// of the quick check's findings and how many more there are. One row of the
// check can hold many findings, one a line; a hundred of them would bury
// the message.
QString damageText(const QStringList& rows)
{
    constexpr qsizetype shownFindings = 3;
    QStringList findings;
    for (const QString& row : rows) {
        for (const QString& line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString finding = line.trimmed();
            // "*** in database main ***" heads the findings; it is no finding.
            if (!finding.isEmpty() && !finding.startsWith(QLatin1String("***")))
                findings << finding;
        }
    }
    QString text = QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
    if (findings.isEmpty())
        return text;
    QStringList shown;
    for (const QString& finding : findings.mid(0, shownFindings))
        shown << shownText(finding, 120);
    text += QLatin1Char('\n') + shown.join(QStringLiteral("; "));
    if (findings.size() > shownFindings)
        text += QStringLiteral("; and %1 more findings.").arg(findings.size() - shownFindings);
    return text;
}

bool hasTable(QSqlDatabase& db, const QString& table)
{
    if (isServer(db)) {
        try {
            return tablesIn(db).contains(table, Qt::CaseInsensitive);
        } catch (const StoreError&) {
            return false;
        }
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// Adds a newer version's tables (the key ledger, the change log) inside the
// transaction just begun: all of their schema or none. Opening writes
// nothing, so that a start that fails later leaves the file as it was.
void addTables(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery q(db);
    for (const QString& statement : statements) {
        if (!q.exec(statement))
            throw StoreError(q.lastError());
    }
}

// Opens the connection and checks the file; returns the failure's description,
// or an empty text when the store is ready.
QString openAndCheck(const QString& path, Store::Access access)
{
    if (backendOf(path) == Backend::Server)
        return openServerStore(connectionName, path, access == Store::Access::ReadOnly);
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // Only a regular file (or a link to one) can hold a store. SQLite would
    // open a FIFO and wait on its first read for good, and it reads an empty
    // name as a temporary database; both are refused with SQLite's own text
    // for a file it cannot open.
    struct stat st {};
    if (absolute.isEmpty() || ::stat(QFile::encodeName(absolute).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // mode=rw or ro: open an existing file only, never create a new one.
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Store::busyTimeoutMs);
    if (access == Store::Access::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    db.setDatabaseName(
        QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) +
        (access == Store::Access::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    if (!db.open())
        return errorText(db.lastError());

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The first read tells a file that is not a database; then the table that
    // every start needs; then whether the file is whole; then whether this
    // program may write here at all.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return errorText(q.lastError());
    if (!q.exec(QStringLiteral("SELECT rowid, * FROM KeySystem LIMIT 1")))
        return errorText(q.lastError());
    // A damaged file must not be written to: every later write would build
    // on pages that are already wrong.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return errorText(q.lastError());
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    q.finish();
    if (findings != QStringList{QStringLiteral("ok")})
        return damageText(findings);
    if (access == Store::Access::ReadOnly)
        return {};
    // SQLite quietly opens a file it may not write read-only; refuse it here
    // rather than at the first save.
    sqlite3* sqlite = sqliteHandle(db);
    if (sqlite && sqlite3_db_readonly(sqlite, "main") == 1)
        return QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
    return {};
}

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool Store::open(const QString& path, QString* error, Access access)
{
    close();
    const QString failure = openAndCheck(path, access);
    if (failure.isEmpty()) {
        QSqlDatabase opened = db();
        ledgerPresent = hasTable(opened, QStringLiteral("KeyEvents"));
        changeLogPresent = hasTable(opened, QStringLiteral("ChangeLog"));
        openedWritable = access == Access::ReadWrite;
        inUse = true;
        openedLocation = path;
        openedAccess = access;
        return true;
    }
    if (error)
        *error = failure;
    close();
    return false;
}

bool Store::hasLedger() { return ledgerPresent || openedWritable; }

bool Store::hasLedgerTable()
{
    // Another program's first write may have added it since the open.
    if (!ledgerPresent && isOpen()) {
        QSqlDatabase opened = db();
        ledgerPresent = hasTable(opened, QStringLiteral("KeyEvents"));
    }
    return ledgerPresent;
}

bool Store::hasChangeLogTable()
{
    if (!changeLogPresent && isOpen()) {
        QSqlDatabase opened = db();
        changeLogPresent = hasTable(opened, QStringLiteral("ChangeLog"));
    }
    return changeLogPresent;
}

namespace {

enum class CommitOutcome { Committed, NotCommitted, Unknown };

// What became of a server transaction whose commit lost its answer, asked on
// a working connection to the same database.
CommitOutcome outcomeOf(QSqlDatabase& db, const QString& transaction)
{
    QSqlQuery ask(db);
    if (!ask.prepare(QStringLiteral("SELECT pg_xact_status(CAST(CAST(? AS text) AS xid8))")))
        return CommitOutcome::Unknown;
    ask.addBindValue(transaction);
    if (!ask.exec() || !ask.next())
        return CommitOutcome::Unknown;
    QString status = ask.value(0).toString();
    ask.finish();
    if (status == QLatin1String("in progress")) {
        // Its session has not ended on the server yet (the connection broke
        // on this side). It holds the write lock to its end: waiting for the
        // lock waits for the outcome.
        if (!db.transaction())
            return CommitOutcome::Unknown;
        QSqlQuery lock(db);
        if (lock.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(Store::busyTimeoutMs)) &&
            lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(serverWriteLock)) &&
            ask.exec() && ask.next())
            status = ask.value(0).toString();
        ask.finish();
        db.rollback();
    }
    if (status == QLatin1String("committed"))
        return CommitOutcome::Committed;
    if (status == QLatin1String("in progress"))
        return CommitOutcome::Unknown;
    // Aborted, or so old that the server no longer knows: nothing of it is
    // in the store now.
    return CommitOutcome::NotCommitted;
}

// The same, asked on a connection of its own: the run's connection is
// broken, and the statements of the write that lost it are still open on it.
CommitOutcome outcomeOnOwnConnection(const QString& transaction)
{
    const QString asking = connectionName + QStringLiteral("-outcome");
    CommitOutcome outcome = CommitOutcome::Unknown;
    {
        QString error;
        if (connectServer(asking, openedLocation, &error)) {
            QSqlDatabase db = QSqlDatabase::database(asking, false);
            outcome = outcomeOf(db, transaction);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(asking);
    return outcome;
}

void dropConnection()
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
}

} // namespace

void Store::close()
{
    otherPrograms().stop();
    unresolvedCommit.reset();
    committedUnasked = false;
    ledgerPresent = false;
    changeLogPresent = false;
    openedWritable = false;
    inUse = false;
    openedLocation.clear();
    dropConnection();
}

bool Store::isOpen()
{
    return inUse && QSqlDatabase::contains(connectionName);
}

bool Store::connectionLost()
{
    if (!inUse || backendOf(openedLocation) != Backend::Server)
        return false;
    return !QSqlDatabase::contains(connectionName) ||
           !serverConnectionUsable(QSqlDatabase::database(connectionName, false));
}

bool Store::reconnect(QString* error)
{
    if (!inUse) {
        if (error)
            *error = QStringLiteral("The store is not open.");
        return false;
    }
    // The watch listens on the connection that goes: it ends first, and
    // listens again on the new one (also after failed tries in between).
    static bool watchAgain = false;
    watchAgain = watchAgain || otherPrograms().isWatching();
    otherPrograms().stop();
    // Qt keeps one connection of a name: the broken one goes first.
    dropConnection();
    const QString failure = openAndCheck(openedLocation, openedAccess);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    if (watchAgain)
        otherPrograms().start();
    watchAgain = false;
    // Another program may have added these tables while this one was away.
    QSqlDatabase opened = db();
    ledgerPresent = ledgerPresent || hasTable(opened, QStringLiteral("KeyEvents"));
    changeLogPresent = changeLogPresent || hasTable(opened, QStringLiteral("ChangeLog"));
    if (unresolvedCommit) {
        const CommitOutcome outcome = outcomeOf(opened, unresolvedCommit->transaction);
        if (outcome == CommitOutcome::Committed) {
            committedUnasked = true;
            changeNotice().announce(unresolvedCommit->system, unresolvedCommit->kinds);
        }
        if (outcome != CommitOutcome::Unknown)
            unresolvedCommit.reset();
    }
    return true;
}

bool Store::lostWriteCommitted()
{
    return std::exchange(committedUnasked, false);
}

bool Store::commitOutcomeUnknown()
{
    return unresolvedCommit.has_value();
}

void Store::checkConnection()
{
    if (!isOpen())
        return;
    QSqlDatabase opened = db();
    if (!isServer(opened))
        return;
    QSqlQuery q(opened);
    execOrThrow(q, QStringLiteral("SELECT 1"));
}

QSqlDatabase Store::db()
{
    if (!QSqlDatabase::contains(connectionName))
        throw StoreError(QStringLiteral("The store is not open."));
    return QSqlDatabase::database(connectionName, false);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString defaultStorePath()
{
    return QDir(programFolder()).filePath(QString::fromLatin1(storeFileName));
}

Transaction::Transaction()
{
    QSqlDatabase db = Store::db();
    if (!sqliteHandle(db)) {
        if (!db.transaction())
            throw StoreError(db.lastError());
        // The server's form of BEGIN IMMEDIATE: one lock that every writing
        // transaction of the store takes first, so that writers queue (for
        // the same time as on a file) and numbers allocated inside stay
        // unique. It ends with the transaction.
        QSqlQuery lock(db);
        // Its id comes with the lock, for asking after a commit whose answer
        // was lost whether it committed.
        if (!lock.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(Store::busyTimeoutMs)) ||
            !lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1), pg_current_xact_id()::text")
                           .arg(serverWriteLock)) ||
            !lock.next()) {
            const StoreError failure(lock.lastError());
            db.rollback();
            throw failure;
        }
        serverTransaction = lock.value(1).toString();
        Recordset::beginChanges();
        return;
    }
    // Qt's transaction() is a deferred BEGIN, which takes the write lock only
    // at the first write. A transaction that has read by then cannot wait for
    // the lock (SQLite answers "database is locked" at once), so two writers
    // would not queue. Commit and rollback still go through Qt.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw StoreError(begin.lastError());
    // Asked again under the write lock: another program on the same file
    // may have added the ledger since this one opened it.
    try {
        if (openedWritable && !ledgerPresent && !hasTable(db, QStringLiteral("KeyEvents"))) {
            addTables(db, ledgerStatements() + unitLookupStatements());
            addedLedger = true;
        }
        if (openedWritable && !changeLogPresent && !hasTable(db, QStringLiteral("ChangeLog"))) {
            addTables(db, changeLogStatements());
            addedChangeLog = true;
        }
    } catch (const StoreError&) {
        db.rollback();
        throw;
    }
    if (openedWritable) {
        ledgerPresent = true;
        changeLogPresent = true;
    }
    Recordset::beginChanges();
}

Transaction::~Transaction()
{
    if (done)
        return;
    // What the cursors wrote went with the transaction (the server rolls
    // back one whose connection broke): the snapshots say so too.
    Recordset::undoChanges();
    // A destructor must not throw. A store closed under the transaction
    // (the run ending on a failure) ended it already: closing rolls back.
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen())
        db.rollback();
    // The ledger came with this transaction and went with it.
    if (addedLedger)
        ledgerPresent = false;
    if (addedChangeLog)
        changeLogPresent = false;
}

void Transaction::touches(int systemNumber, RecordKinds kinds)
{
    changedSystem = systemNumber;
    changed |= kinds;
}

void Transaction::commit()
{
    QSqlDatabase db = Store::db();
    // Other workstations on the server hear of the write (ChangeWatcher).
    // The server holds the notification back until the transaction commits
    // and drops it when it does not.
    if (openedWritable && isServer(db)) {
        QSqlQuery notify(db);
        execOrThrow(notify, QStringLiteral("NOTIFY ") + QLatin1String(changeChannel));
    }
    if (!db.commit()) {
        const StoreError failure(db.lastError());
        if (!failure.connectionLost() || serverTransaction.isEmpty())
            throw failure;
        // COMMIT may have reached the server before the connection broke.
        switch (outcomeOnOwnConnection(serverTransaction)) {
        case CommitOutcome::Committed:
            committedUnasked = true;
            break;
        case CommitOutcome::NotCommitted:
            throw failure;
        case CommitOutcome::Unknown:
            unresolvedCommit = LostCommit{serverTransaction, changedSystem, changed};
            throw failure;
        }
    }
    done = true;
    Recordset::keepChanges();
    changeNotice().announce(changedSystem, changed);
}

namespace {

struct FieldRange {
    const char* table; // nullptr: every table with this field
    const char* field;
    qint64 low;
    qint64 high;
    bool typed; // written from a text box: read by its leading number, rounded
};

constexpr qint64 int16Low = std::numeric_limits<qint16>::min();
constexpr qint64 int16High = std::numeric_limits<qint16>::max();

// The whole-number fields and the values they can hold. Systems are numbered
// from 1 (16-bit), pages from 1, positions 0 to 108, and a key has 5 to 7 pins.
constexpr FieldRange fieldRanges[] = {
    {"KeySystem", "SystemID", 1, int16High, false},
    {nullptr, "SystemNumber", 1, int16High, false},
    {"KeySystem", "NumberOfPins", 5, 7, true},
    {"KeySystem", "minimumpin", int16Low, int16High, true},
    {"KeySystem", "MaximumPin", int16Low, int16High, true},
    {"KeySystem", "SafetyFactor", int16Low, int16High, true},
    {"KeySystem", "PinIncrement", int16Low, int16High, true},
    {"Patterns", "PageNumber", 1, int16High, false},
    {"Patterns", "Position", 0, keying::lastPosition, false},
    {"AllKeys", "PageNumber", 1, int16High, false},
    {"AllKeys", "Position", 0, keying::lastPosition, false},
    {"KeyUsers", "UserID", int16Low, int16High, false},
    {"UsertoUnit", "UTUID", int16Low, int16High, false},
    {"ProgramUsers", "ProgramUserID", int16Low, int16High, false},
    {"KeyUnit", "UnitIDNumber", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
     false},
};

FieldRange rangeOf(const QString& table, const QString& field)
{
    for (const FieldRange& r : fieldRanges) {
        if ((!r.table || table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0) &&
            field.compare(QLatin1String(r.field), Qt::CaseInsensitive) == 0)
            return r;
    }
    return {nullptr, nullptr, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false};
}

// How a value looks in a message: quoted text cut to a readable length, its
// control characters shown as '?'.
QString shown(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("no value");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("binary data");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    if (value.typeId() == QMetaType::QString) {
        return QLatin1Char('"') + shownText(value.toString(), 40) + QLatin1Char('"');
    }
    return value.toString();
}

[[noreturn]] void damaged(const QVariant& value, const QString& table, const QString& field,
                          const QString& wanted)
{
    throw StoreError(QStringLiteral("The store is damaged: %1.%2 holds %3, where %4 belongs.")
                         .arg(table, field, shown(value), wanted));
}

// The numeric reading of a stored value: numbers as they are, a text when it
// is a number as a whole (typed: when it begins with one). Empty when there
// is no number.
std::optional<double> numberIn(const QVariant& value, bool typed)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString();
        if (typed) {
            // The leading number of a typed text; blanks before it are passed over.
            static const QRegularExpression leading(
                QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)"));
            const QRegularExpressionMatch m = leading.match(text);
            if (!m.hasMatch())
                return std::nullopt;
            return leadingNumber(text);
        }
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

int storedInteger(const QVariant& value, const QString& table, const QString& field)
{
    const FieldRange r = rangeOf(table, field);
    const QString wanted = QStringLiteral("a whole number from %1 to %2").arg(r.low).arg(r.high);
    const std::optional<double> number = numberIn(value, r.typed);
    if (!number || !std::isfinite(*number))
        damaged(value, table, field, wanted);
    // Compared as doubles before any conversion, so that no value can
    // overflow the int.
    const double whole = r.typed ? std::round(*number) : *number;
    if (whole != std::floor(whole) || whole < static_cast<double>(r.low) ||
        whole > static_cast<double>(r.high))
        damaged(value, table, field, wanted);
    return static_cast<int>(whole);
}

double storedNumber(const QVariant& value, const QString& table, const QString& field)
{
    const std::optional<double> number = numberIn(value, false);
    if (!number || !std::isfinite(*number))
        damaged(value, table, field, QStringLiteral("a number"));
    return *number;
}

bool storedBoolean(const QVariant& value, const QString& table, const QString& field)
{
    const std::optional<double> number = numberIn(value, false);
    if (!number || !std::isfinite(*number))
        damaged(value, table, field, QStringLiteral("true or false"));
    return *number != 0.0;
}

} // namespace store
