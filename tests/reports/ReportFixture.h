#pragma once

#include "reports/ReportData.h"
#include "support/TestStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

// A fresh store with one created key system, and bound inserts for the rows
// the assignment windows would write: key IDs, doors, units, key users and
// who holds which unit.
class ReportFixture {
public:
    explicit ReportFixture(const QString& master = QStringLiteral("654321"),
                           const QString& pins = QStringLiteral("6"),
                           const QString& brand = QStringLiteral("Schlage"));

    FreshStore fresh;
    int system = 0;

    // The system as the reports see it, and a heading for a fixed date.
    reports::ReportSystem reportSystem() const;
    reports::ReportHeading heading() const;
    static QDate date() { return QDate(2024, 3, 5); }

    void setCompany(const QString& name);
    // Another system in the same store; returns its number.
    static int createSystem(const QString& name, const QString& master, const QString& pins,
                            const QString& brand = QString());

    // The plain cuts (first N digits) of the pattern at a page and position.
    QString cutsAt(int page, int position) const;
    // The first N digits of every key (not master) pattern, in stored order.
    QStringList changeKeyCuts(int count) const;

    // Gives the key with these cuts a Key ID, department and description, on
    // every pattern row with those cuts, and registers the ID.
    void labelKey(const QString& cuts, const QString& keyId,
                  const QString& department = QStringLiteral("ADMIN"),
                  const QString& description = QStringLiteral("Office"));

    void addDoor(const QString& label, const QString& description, const QString& location,
                 const QString& keyId);
    void addUnit(const QString& keyId, const QString& unitId);
    void addUser(const QString& lastname, const QString& firstname, const QString& department);
    // Gives a unit to a person named by holder text (cut to 49 characters).
    void giveUnit(const QString& keyId, const QString& unitId, const QString& holder);
    // The shop the report windows and the command line both print: change
    // keys AA1 (ADMIN, Office), AA2 (LAB, Lab) and thirdKey (LAB, Store)
    // under block master BM1, doors D1 and D2 opened by AA1 and AA2, key
    // users Smith John (ADMIN) and Adams Amy (LAB), units 1 and 2 of AA1 and
    // 1 of AA2, each unit 1 held by one of them under the holder text given.
    void addShop(const QString& thirdKey, const QString& smithHolder, const QString& adamsHolder);
    void addManufacturer(const QString& name, const QStringList& bottom, const QStringList& top);

private:
    int pins = 6;
};
