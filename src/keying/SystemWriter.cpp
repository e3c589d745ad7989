#include "keying/SystemWriter.h"

#include "keying/Generation.h"
#include "store/Scramble.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QVariant>

#include <exception>
#include <limits>

namespace keying {

int nextSystemNumber()
{
    QSqlQuery q(store::Store::db());
    q.setForwardOnly(true);
    store::execOrThrow(q, QStringLiteral("SELECT SystemID FROM KeySystem ORDER BY rowid DESC LIMIT 1"));
    if (!q.next())
        return 1;
    return q.value(0).toInt() + 1;
}

bool applyBrandRule(const QString& brand)
{
    QSqlQuery q(store::Store::db());
    q.setForwardOnly(true);
    store::execOrThrow(q, QStringLiteral("SELECT Name FROM Manufacturer ORDER BY rowid"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const qsizetype common = std::min(brand.size(), name.size());
        if (QStringView(brand).left(common).compare(QStringView(name).left(common), Qt::CaseInsensitive) == 0)
            return false;
    }
    q.finish();

    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    for (const char* side : {"Bottom", "Top"}) {
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
        }
    }
    QSqlQuery insert(store::Store::db());
    insert.prepare(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks));
    insert.addBindValue(brand);
    for (int i = 0; i < 20; ++i)
        insert.addBindValue(QStringLiteral(" "));
    store::execOrThrow(insert);
    return true;
}

namespace {

void insertKeySystem(const CreationFields& f, int systemNumber)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, "
                             "MaximumPin, SafetyFactor, NumberOfPins, PinIncrement, MasterKey) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v :
         {QVariant(systemNumber), QVariant(f.systemName), QVariant(f.systemAddress), QVariant(f.lockBrand),
          QVariant(f.minimumPin), QVariant(f.maximumPin), QVariant(f.safetyFactor), QVariant(f.numberOfPins),
          QVariant(f.increment), QVariant(ScrambleText(f.masterKey))})
        q.addBindValue(v);
    store::execOrThrow(q);
}

} // namespace

CreateResult createSystem(const CreationFields& fields, const CreateOptions& options)
{
    CreateResult result;
    try {
        const KeyingParameters parameters = KeyingParameters::fromFields(fields);
        store::Transaction transaction;
        if (options.applyBrandRule)
            result.brandAdded = applyBrandRule(fields.lockBrand);

        const int systemNumber = nextSystemNumber();
        // SystemID is a 16-bit number.
        if (systemNumber > std::numeric_limits<qint16>::max())
            throw store::StoreError(QStringLiteral("Overflow"));
        insertKeySystem(fields, systemNumber);

        QSqlQuery insert(store::Store::db());
        insert.prepare(
            QStringLiteral("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, "
                           "Label, Department, Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // Every new key starts without key ID, department or description.
        insert.bindValue(0, systemNumber);
        insert.bindValue(5, QString(20, QLatin1Char(' ')));
        insert.bindValue(6, QString(34, QLatin1Char(' ')));
        insert.bindValue(7, QString(80, QLatin1Char(' ')));
        qsizetype written = 0;
        generatePatterns(parameters, systemNumber, [&](const PatternRow& row) {
            insert.bindValue(1, ScrambleText(row.cuts.toString()));
            insert.bindValue(2, row.page);
            insert.bindValue(3, row.position);
            insert.bindValue(4, row.master);
            store::execOrThrow(insert);
            ++written;
            if (options.afterPatternRow)
                options.afterPatternRow(written);
        });
        insert.finish();
        transaction.commit();
        result.ok = true;
        result.systemNumber = systemNumber;
        result.patternRows = written;
    } catch (const std::exception& e) {
        result = CreateResult{};
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result = CreateResult{};
        result.error = QStringLiteral("unknown failure");
    }
    return result;
}

} // namespace keying
