#include "store/SystemRows.h"

#include "store/Store.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <string>

namespace store {

std::optional<int> lastSystemId()
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT SystemID FROM KeySystem ORDER BY rowid DESC LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

void insertKeySystem(const KeySystemRow& row)
{
    QSqlQuery q(Store::db());
    q.prepare(QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, "
                             "MaximumPin, SafetyFactor, NumberOfPins, PinIncrement, MasterKey) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(row.systemId);
    for (const QString* text :
         {&row.systemName, &row.address, &row.lockBrand, &row.minimumPin, &row.maximumPin, &row.safetyFactor,
          &row.numberOfPins, &row.pinIncrement, &row.masterKey})
        q.addBindValue(*text);
    execOrThrow(q);
}

namespace {

const char* const insertPattern = "INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, "
                                  "Label, Department, Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

} // namespace

struct PatternInserter::Impl {
    const std::string label = std::string(20, ' ');
    const std::string department = std::string(34, ' ');
    const std::string description = std::string(80, ' ');
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::optional<QSqlQuery> query; // engines other than SQLite

    [[noreturn]] void fail() const { throw StoreError(QString::fromUtf8(sqlite3_errmsg(db))); }
};

PatternInserter::PatternInserter(int systemNumber) : d(std::make_unique<Impl>())
{
    const QSqlDatabase database = Store::db();
    d->db = sqliteHandle(database);
    if (!d->db) {
        d->query.emplace(database);
        d->query->prepare(QString::fromLatin1(insertPattern));
        d->query->bindValue(0, systemNumber);
        d->query->bindValue(5, QString::fromStdString(d->label));
        d->query->bindValue(6, QString::fromStdString(d->department));
        d->query->bindValue(7, QString::fromStdString(d->description));
        return;
    }
    if (sqlite3_prepare_v2(d->db, insertPattern, -1, &d->statement, nullptr) != SQLITE_OK)
        d->fail();
    // Bindings outlive each reset, so the constant fields are bound once.
    if (sqlite3_bind_int(d->statement, 1, systemNumber) != SQLITE_OK ||
        sqlite3_bind_text(d->statement, 6, d->label.data(), static_cast<int>(d->label.size()),
                          SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(d->statement, 7, d->department.data(), static_cast<int>(d->department.size()),
                          SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(d->statement, 8, d->description.data(), static_cast<int>(d->description.size()),
                          SQLITE_STATIC) != SQLITE_OK)
        d->fail();
}

PatternInserter::~PatternInserter()
{
    if (d->statement)
        sqlite3_finalize(d->statement);
}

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
    const QByteArray cuts = storedCuts.toUtf8();
    sqlite3_stmt* s = d->statement;
    if (sqlite3_bind_text(s, 2, cuts.constData(), static_cast<int>(cuts.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_bind_int(s, 3, page) != SQLITE_OK || sqlite3_bind_int(s, 4, position) != SQLITE_OK ||
        sqlite3_bind_int(s, 5, master ? 1 : 0) != SQLITE_OK)
        d->fail();
    const int stepped = sqlite3_step(s);
    if (stepped != SQLITE_DONE) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(d->db));
        sqlite3_reset(s);
        throw StoreError(error);
    }
    sqlite3_reset(s);
}

QStringList manufacturerNames()
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT Name FROM Manufacturer ORDER BY rowid"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void insertManufacturer(const QString& name)
{
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    for (const char* side : {"Bottom", "Top"}) {
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
        }
    }
    QSqlQuery q(Store::db());
    q.prepare(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks));
    q.addBindValue(name);
    for (int i = 0; i < 20; ++i)
        q.addBindValue(QStringLiteral(" "));
    execOrThrow(q);
}

} // namespace store
