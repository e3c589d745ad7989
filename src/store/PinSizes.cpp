/*
 * Writes the Manufacturer table's pin-size rows for a brand and records each write in the change
 * log. rowsNamed finds every row whose name matches the brand without regard to case, by reading
 * the whole table. addBrandIfNew, savePinSizes and deletePinSizes each open one Transaction, look
 * the rows up inside it and reach commit only after every write and log entry has gone through.
 * Every size passes through storedSize both when written and when compared, so the log and the
 * table agree on what was stored.
 */
#include "store/PinSizes.h"

#include "store/ChangeLog.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace store {
namespace {

// Each stored size keeps at most this many characters; storedSize cuts longer ones.
constexpr int sizeWidth = 4;

// "Bottom0, ..., Bottom9, Top0, ..., Top9" with a prefix for each.
QString sizeFields(const QString& each)
{
    // With "%1 = ?" the result is the SET list "Bottom0 = ?, ..., Top9 = ?"; with "%1" it is the
    // bare names. Bottom comes before Top, matching the order in which callers bind bottom and
    // then top.
    QStringList fields;
    for (const char* side : {"Bottom", "Top"})
        for (int i = 0; i <= 9; ++i)
            fields << each.arg(QStringLiteral("%1%2").arg(QLatin1String(side)).arg(i));
    return fields.join(QStringLiteral(", "));
}

// The rows of that name, in stored order. The table holds a row per brand,
// so it is read whole and compared here: SQL's own case folding stops at
// ASCII.
std::vector<qint64> rowsNamed(const QString& brand)
{
    // A blank name matches no row, so a blank row stored earlier is never found, and
    // deletePinSizes removes nothing for it.
    if (isBlankBrand(brand))
        return {};
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT rowid, Name FROM Manufacturer ORDER BY rowid"));
    std::vector<qint64> rows;
    while (q.next())
        if (q.value(1).toString().compare(brand, Qt::CaseInsensitive) == 0)
            rows.push_back(q.value(0).toLongLong());
    return rows;
}

QString storedSize(const QStringList& sizes, int i)
{
    // Example: with sizes {"12345"}, i = 0 gives "1234" and i = 1, past the list's end, gives one
    // blank.
    const QString size = i < sizes.size() ? sizes.at(i).left(sizeWidth) : QString();
    // Text fields never go without a value.
    return size.isEmpty() ? QStringLiteral(" ") : size;
}

void insertRow(const QString& brand, const QStringList& bottom, const QStringList& top)
{
    QSqlQuery q(Store::db());
    QStringList marks;
    for (int i = 0; i < 20; ++i)
        marks << QStringLiteral("?");
    prepareOrThrow(q, QStringLiteral("INSERT INTO Manufacturer (Name, %1) VALUES (?, %2)")
                  .arg(sizeFields(QStringLiteral("%1")), marks.join(QStringLiteral(", "))));
    q.addBindValue(brand.isNull() ? QStringLiteral("") : brand);
    for (int i = 0; i < 10; ++i)
        q.addBindValue(storedSize(bottom, i));
    for (int i = 0; i < 10; ++i)
        q.addBindValue(storedSize(top, i));
    execOrThrow(q);
}

QString brandRecord(const QString& brand) { return QStringLiteral("brand ") + brand; }

// The sizes of a row, or of new sizes, as the change log compares them:
// field by field, blanks dropped.
QList<FieldChange> sizeChanges(qint64 rowid, const QStringList& bottom, const QStringList& top)
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    prepareOrThrow(q, QStringLiteral("SELECT %1 FROM Manufacturer WHERE rowid = ?").arg(sizeFields(QStringLiteral("%1"))));
    q.addBindValue(rowid);
    execOrThrow(q);
    // A rowid matching no row (savePinSizes passes -1 for a new one) leaves every old value a null
    // text.
    const bool found = q.next();
    QList<FieldChange> changes;
    const QStringList fields = sizeFields(QStringLiteral("%1")).split(QStringLiteral(", "));
    for (int i = 0; i < 20; ++i)
        changes.append({fields[i], found ? q.value(i).toString().trimmed() : QString(),
                        storedSize(i < 10 ? bottom : top, i % 10).trimmed()});
    return changes;
}

} // namespace

bool isBlankBrand(const QString& name)
{
    return name.trimmed().isEmpty();
}

bool addBrandIfNew(const QString& brand)
{
    if (isBlankBrand(brand))
        return false;
    Transaction transaction;
    // The lookup runs inside the transaction, so the check for an existing row and the insert
    // commit together.
    if (!rowsNamed(brand).empty())
        return false;
    insertRow(brand, {}, {});
    recordChange(QStringLiteral("Manufacturer"), brandRecord(brand), QStringLiteral("brand"), {},
                 QStringLiteral("added"));
    transaction.commit();
    return true;
}

int savePinSizes(const QString& brand, const QStringList& bottom, const QStringList& top)
{
    if (isBlankBrand(brand))
        return 0;
    Transaction transaction;
    const std::vector<qint64> rows = rowsNamed(brand);
    // No row yet: one is inserted and logged twice, as an added brand and then with its new sizes.
    if (rows.empty()) {
        insertRow(brand, bottom, top);
        recordChange(QStringLiteral("Manufacturer"), brandRecord(brand), QStringLiteral("brand"), {},
                     QStringLiteral("added"));
        recordChanges(QStringLiteral("Manufacturer"), brandRecord(brand), sizeChanges(-1, bottom, top));
        transaction.commit();
        return 1;
    }
    QSqlQuery q(Store::db());
    // Prepared once and executed once per matching row; the twenty sizes and the rowid are bound
    // again before each exec.
    prepareOrThrow(q, QStringLiteral("UPDATE Manufacturer SET %1 WHERE rowid = ?")
                  .arg(sizeFields(QStringLiteral("%1 = ?"))));
    for (const qint64 rowid : rows) {
        // The log entry is read before the update, while the row still holds its old sizes.
        recordChanges(QStringLiteral("Manufacturer"), brandRecord(brand), sizeChanges(rowid, bottom, top));
        for (int i = 0; i < 10; ++i)
            q.addBindValue(storedSize(bottom, i));
        for (int i = 0; i < 10; ++i)
            q.addBindValue(storedSize(top, i));
        q.addBindValue(rowid);
        execOrThrow(q);
    }
    transaction.commit();
    return static_cast<int>(rows.size());
}

int deletePinSizes(const QString& brand)
{
    Transaction transaction;
    const std::vector<qint64> rows = rowsNamed(brand);
    QSqlQuery q(Store::db());
    prepareOrThrow(q, QStringLiteral("DELETE FROM Manufacturer WHERE rowid = ?"));
    for (const qint64 rowid : rows) {
        q.addBindValue(rowid);
        execOrThrow(q);
    }
    // One log entry covers all the rows of the name, and a delete that removed nothing is not
    // logged.
    if (!rows.empty())
        recordChange(QStringLiteral("Manufacturer"), brandRecord(brand), QStringLiteral("brand"),
                     QStringLiteral("on record"), QStringLiteral("deleted"));
    transaction.commit();
    return static_cast<int>(rows.size());
}

} // namespace store
