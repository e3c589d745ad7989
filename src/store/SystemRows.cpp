/*
 * Writes the rows that creating a key system adds and reads the last SystemID and the brand names,
 * throwing StoreError on each failure. PatternInserter picks one path when it is built. With a
 * SQLite handle it keeps rows in a buffer, writes each 64 of them through one prepared multi-row
 * statement, and writes the rest one by one in finish(). Without a handle it runs a QSqlQuery once
 * per row, with the constant fields bound only once. Callers call add() for each row and then
 * finish(), because rows still in the buffer are not written any other way.
 */
#include "store/SystemRows.h"

#include "store/ChangeLog.h"
#include "store/PinSizes.h"
#include "store/Store.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace store {

namespace {

// Text fields always hold a value; Qt binds a null QString as NULL.
QString notNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

} // namespace

std::optional<int> lastSystemId()
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    // The last row in stored order is the one with the highest rowid, which need not be the
    // highest SystemID.
    execOrThrow(q, QStringLiteral("SELECT SystemID FROM KeySystem ORDER BY rowid DESC LIMIT 1"));
    // An empty table gives no row, so no number is returned.
    if (!q.next())
        return std::nullopt;
    // A number that is not one would make the next system reuse a number.
    return storedInteger(q.value(0), QStringLiteral("KeySystem"), QStringLiteral("SystemID"));
}

void insertKeySystem(const KeySystemRow& row)
{
    QSqlQuery q(Store::db());
    prepareOrThrow(q, QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, "
                             "MaximumPin, SafetyFactor, NumberOfPins, PinIncrement, MasterKey) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The binding order follows the column list: SystemID first, then the nine texts in the order
    // they are listed.
    q.addBindValue(row.systemId);
    // Each text passes through notNull, so an unset field is stored as an empty text instead of
    // NULL.
    for (const QString* text :
         {&row.systemName, &row.address, &row.lockBrand, &row.minimumPin, &row.maximumPin, &row.safetyFactor,
          &row.numberOfPins, &row.pinIncrement, &row.masterKey})
        q.addBindValue(notNull(*text));
    execOrThrow(q);
}

namespace {

// Used only when there is no SQLite handle; its eight placeholders are filled by position, 0 to 7.
const char* const insertPattern = "INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, "
                                  "Label, Department, Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

// Rows per multi-row statement: one statement per row costs about twice
// the time in SQLite's per-statement work.
constexpr int rowsPerStatement = 64;

// A statement for `rows` rows: ?1 is the system number, ?2 to ?4 the blank
// texts, then four values (cuts, page, position, master) per row.
std::string multiRowInsert(int rows)
{
    std::string sql = "INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, "
                      "Label, Department, Description) VALUES ";
    for (int r = 0; r < rows; ++r) {
        // Row r takes placeholders 5 + 4r to 8 + 4r. For two rows the text is (?1, ?5, ?6, ?7, ?8,
        // ?2, ?3, ?4),(?1, ?9, ?10, ?11, ?12, ?2, ?3, ?4), and with 64 rows the highest
        // placeholder used is ?260.
        const int first = 5 + 4 * r;
        sql += r == 0 ? "(" : ",(";
        sql += "?1, ?" + std::to_string(first) + ", ?" + std::to_string(first + 1) + ", ?" +
               std::to_string(first + 2) + ", ?" + std::to_string(first + 3) + ", ?2, ?3, ?4)";
    }
    return sql;
}

} // namespace

struct PatternInserter::Impl {
    struct Pending {
        // The UTF-8 bytes are bound with SQLITE_STATIC, so they must stay in the buffer until the
        // statement has stepped; the buffer is cleared only after write() returns.
        QByteArray cuts; // UTF-8
        int page;
        int position;
        bool master;
    };

    // These texts are bound with SQLITE_STATIC into each statement, so they must live as long as
    // Impl; the destructor finalizes the statements before Impl is freed.
    const std::string label = std::string(20, ' ');
    const std::string department = std::string(34, ' ');
    const std::string description = std::string(80, ' ');
    int systemNumber = 0;
    sqlite3* db = nullptr;
    sqlite3_stmt* full = nullptr;   // rowsPerStatement rows
    sqlite3_stmt* single = nullptr; // the rest, one by one
    std::vector<Pending> pending;
    // Set only when the connection gives no SQLite handle; add() and finish() test it to choose
    // their path.
    std::optional<QSqlQuery> query; // engines other than SQLite

    [[noreturn]] void fail() const { throw StoreError(QString::fromUtf8(sqlite3_errmsg(db))); }

    sqlite3_stmt* prepare(int rows)
    {
        sqlite3_stmt* statement = nullptr;
        // A length of -1 makes SQLite read the statement text up to its terminating NUL.
        if (sqlite3_prepare_v2(db, multiRowInsert(rows).c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail();
        // Bindings outlive each reset, so the constant fields are bound once.
        if (sqlite3_bind_int(statement, 1, systemNumber) != SQLITE_OK ||
            sqlite3_bind_text(statement, 2, label.data(), static_cast<int>(label.size()), SQLITE_STATIC) !=
                SQLITE_OK ||
            sqlite3_bind_text(statement, 3, department.data(), static_cast<int>(department.size()),
                              SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_bind_text(statement, 4, description.data(), static_cast<int>(description.size()),
                              SQLITE_STATIC) != SQLITE_OK) {
            // The statement is finalized before throwing, since nothing else owns it.
            sqlite3_finalize(statement);
            fail();
        }
        return statement;
    }

    // Writes pending rows [from, from + rows) through a statement made for that many.
    void write(sqlite3_stmt* statement, size_t from, int rows)
    {
        for (int r = 0; r < rows; ++r) {
            const Pending& p = pending[from + static_cast<size_t>(r)];
            // Uses the same numbering as multiRowInsert: row r's cuts, page, position and master
            // go to placeholders 5 + 4r onward.
            const int first = 5 + 4 * r;
            if (sqlite3_bind_text(statement, first, p.cuts.constData(), static_cast<int>(p.cuts.size()),
                                  SQLITE_STATIC) != SQLITE_OK ||
                sqlite3_bind_int(statement, first + 1, p.page) != SQLITE_OK ||
                sqlite3_bind_int(statement, first + 2, p.position) != SQLITE_OK ||
                sqlite3_bind_int(statement, first + 3, p.master ? 1 : 0) != SQLITE_OK)
                fail();
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            // The message is read before the reset, and the reset makes the statement usable
            // again.
            const QString error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_reset(statement);
            throw StoreError(error);
        }
        sqlite3_reset(statement);
    }
};

PatternInserter::PatternInserter(int systemNumber) : d(std::make_unique<Impl>())
{
    d->systemNumber = systemNumber;
    const QSqlDatabase database = Store::db();
    // When no SQLite handle comes back, the QSqlQuery path is set up and the multi-row statement
    // is never prepared.
    d->db = sqliteHandle(database);
    if (!d->db) {
        d->query.emplace(database);
        prepareOrThrow(*d->query, QString::fromLatin1(insertPattern));
        // Positions 0, 5, 6 and 7 are SystemNumber, Label, Department and Description. They stay
        // bound, so add() sets only positions 1 to 4 for each row.
        d->query->bindValue(0, systemNumber);
        d->query->bindValue(5, QString::fromStdString(d->label));
        d->query->bindValue(6, QString::fromStdString(d->department));
        d->query->bindValue(7, QString::fromStdString(d->description));
        return;
    }
    d->pending.reserve(rowsPerStatement);
    d->full = d->prepare(rowsPerStatement);
}

PatternInserter::~PatternInserter()
{
    // Either statement may be null: full on the QSqlQuery path, and single when finish() had
    // nothing left to write.
    for (sqlite3_stmt* statement : {d->full, d->single}) {
        if (statement)
            sqlite3_finalize(statement);
    }
}

// On the QSqlQuery path each call runs one INSERT. On the SQLite path the row is copied into the
// buffer, which is written when it holds 64 rows: 130 calls write two batches of 64 here and leave
// 2 rows for finish().
void PatternInserter::add(const QString& storedCuts, int page, int position, bool master)
{
    if (d->query) {
        d->query->bindValue(1, storedCuts);
        d->query->bindValue(2, page);
        d->query->bindValue(3, position);
        d->query->bindValue(4, master);
        execOrThrow(*d->query);
        return;
    }
    d->pending.push_back({storedCuts.toUtf8(), page, position, master});
    if (d->pending.size() == rowsPerStatement) {
        d->write(d->full, 0, rowsPerStatement);
        d->pending.clear();
    }
}

// Writes the 0 to 63 rows left in the buffer, one single-row statement each; the 2 rows left from
// 130 become two single-row statements. A second call finds the buffer empty and does nothing.
void PatternInserter::finish()
{
    if (d->query || d->pending.empty())
        return;
    if (!d->single)
        d->single = d->prepare(1);
    for (size_t i = 0; i < d->pending.size(); ++i)
        d->write(d->single, i, 1);
    d->pending.clear();
}

QStringList manufacturerNames()
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT Name FROM Manufacturer ORDER BY rowid"));
    QStringList names;
    while (q.next()) {
        // A blank row stored by an earlier version names no brand.
        const QString name = q.value(0).toString();
        if (!isBlankBrand(name))
            names << name;
    }
    return names;
}

// A blank name returns before any row or change record is written.
void insertManufacturer(const QString& name)
{
    if (isBlankBrand(name))
        return;
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    // Builds the column list Name, Bottom0 to Bottom9, Top0 to Top9: 21 columns with 21
    // placeholders.
    for (const char* side : {"Bottom", "Top"}) {
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
        }
    }
    QSqlQuery q(Store::db());
    prepareOrThrow(q, QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks));
    q.addBindValue(notNull(name));
    // Twenty one-blank values, one for each pin-size column after Name.
    for (int i = 0; i < 20; ++i)
        q.addBindValue(QStringLiteral(" "));
    execOrThrow(q);
    // The change is recorded only after the insert, since a failing execOrThrow throws first.
    recordChange(QStringLiteral("Manufacturer"), QStringLiteral("brand ") + name, QStringLiteral("brand"), {},
                 QStringLiteral("added"));
}

} // namespace store
