/*
 * Builds a known key system in whichever store the test runs against, so report tests have fixed
 * data to read. The constructor creates a system named Hospital, then keeps its number and pin
 * count, which every later query is limited to and trimmed by. It also sets the company row.
 * Helpers read pattern cuts, unscrambled and cut to the pin count, and write labelled keys, doors,
 * users and units for that system. Every statement goes through one wrapper that ends the test
 * process on any store error, so callers never check for failure.
 */
#include "ReportFixture.h"

#include "keying/SystemWriter.h"
#include "store/ListRows.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Turns a StoreError into qFatal, so a failed statement stops the whole run with the SQL and the
// store's description instead of returning an unusable query.
QSqlQuery run(const QString& sql, const QVariantList& values)
{
    try {
        return store::runBound(sql, values);
    } catch (const store::StoreError& e) {
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(e.description()));
    }
}

} // namespace

ReportFixture::ReportFixture(const QString& master, const QString& pinText, const QString& brand)
{
    // A throw-away copy: its writes need not wait for the disk (the test's
    // server never waits for it).
    if (!storesOnServer())
        run(QStringLiteral("PRAGMA synchronous = OFF"), {});
    system = createSystem(QStringLiteral("Hospital"), master, pinText, brand);
    // Read from the same text that was passed to creation; cutsAt, changeKeyCuts and labelKey all
    // trim cuts to this many characters.
    pins = pinText.toInt();
    setCompany(QStringLiteral("Acme Locks"));
}

int ReportFixture::createSystem(const QString& name, const QString& master, const QString& pins,
                                const QString& brand)
{
    // The address is fixed and the pin count goes in as text; if creation reports a failure, the
    // run ends with the creator's error.
    keying::CreationFields fields;
    fields.systemName = name;
    fields.systemAddress = QStringLiteral("1 Main Street");
    fields.lockBrand = brand;
    fields.numberOfPins = pins;
    fields.masterKey = master;
    const keying::CreateResult r = keying::createSystem(fields);
    if (!r.ok)
        qFatal("creating the test system failed: %s", qPrintable(r.error));
    return r.systemNumber;
}

reports::ReportSystem ReportFixture::reportSystem() const
{
    // The report system is looked up again from the store on each call; if none is found for the
    // kept number, the run ends.
    const auto s = reports::reportSystem(system);
    if (!s)
        qFatal("the test system is missing");
    return *s;
}

reports::ReportHeading ReportFixture::heading() const
{
    return {reports::programTitleFromStore(), QStringLiteral("Hospital"), date()};
}

void ReportFixture::setCompany(const QString& name)
{
    // Deleting first leaves exactly one company row however often this is called. The other fields
    // get a single space rather than empty text.
    run(QStringLiteral("DELETE FROM CompanyInfo"), {});
    run(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, CompanyAddress, CompanySlogan, CompanyMemo) "
                       "VALUES (?, ' ', ' ', ' ')"),
        {name});
}

QString ReportFixture::cutsAt(int page, int position) const
{
    // Cuts are stored scrambled; ORDER BY rowid picks the earliest pattern if several share a page
    // and position, and no match ends the run.
    QSqlQuery q = run(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND PageNumber = ? "
                                     "AND Position = ? ORDER BY rowid"),
                      {system, page, position});
    if (!q.next())
        qFatal("no pattern at page %d position %d", page, position);
    return UnscrambleText(q.value(0).toString()).left(pins);
}

QStringList ReportFixture::changeKeyCuts(int count) const
{
    // Takes the first count non-master patterns in rowid order, for example count 3 gives the
    // three earliest change keys; fewer than count ends the run.
    QSqlQuery q = run(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND Master = 0 "
                                     "ORDER BY rowid LIMIT ?"),
                      {system, count});
    QStringList cuts;
    while (q.next())
        cuts << UnscrambleText(q.value(0).toString()).left(pins);
    if (cuts.size() < count)
        qFatal("the test system has too few keys");
    return cuts;
}

void ReportFixture::labelKey(const QString& cuts, const QString& keyId, const QString& department,
                             const QString& description)
{
    // The match compares the first pins characters of the stored Cuts with the scrambled cuts, and
    // every pattern of the system that matches is labelled. If none matches, the run ends. The key
    // is then also listed in AllKeys at page 0, position 0.
    const QString stored = ScrambleText(cuts.left(pins));
    QSqlQuery q = run(QStringLiteral("UPDATE Patterns SET Label = ?, Department = ?, Description = ? "
                                     "WHERE SystemNumber = ? AND substr(Cuts, 1, ?) = ?"),
                      {store::labelColumn(keyId), department, description, system, pins, stored});
    if (q.numRowsAffected() < 1)
        qFatal("no pattern has the cuts %s", qPrintable(cuts));
    run(QStringLiteral(
            "INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, 0, 0)"),
        {system, store::labelColumn(keyId), stored});
}

void ReportFixture::addDoor(const QString& label, const QString& description, const QString& location,
                            const QString& keyId)
{
    QSqlQuery q = run(QStringLiteral("SELECT count(*) FROM Doors WHERE SystemNumber = ?"), {system});
    q.next();
    // Door ids are numbered per system from its count of doors: system 1 with two doors already
    // gives 1 × 10000 + 2 + 1 = 10003.
    const double id = system * 10000.0 + q.value(0).toInt() + 1;
    run(QStringLiteral("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                       "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)"),
        {system, id, label, location, description, store::labelColumn(keyId)});
}

void ReportFixture::addUnit(const QString& keyId, const QString& unitId)
{
    QSqlQuery q = run(QStringLiteral("SELECT count(*) FROM KeyUnit WHERE SystemNumber = ?"), {system});
    q.next();
    // Unit numbers follow the same scheme with 100000: the first unit of system 1 is 100001.
    run(QStringLiteral("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"),
        {system, system * 100000 + q.value(0).toInt() + 1, store::labelColumn(keyId), unitId});
}

void ReportFixture::addUser(const QString& lastname, const QString& firstname, const QString& department)
{
    QSqlQuery q = run(QStringLiteral("SELECT count(*) FROM KeyUsers WHERE SystemNumber = ?"), {system});
    q.next();
    // User ids restart at 1 in each system and follow its row count, so 1, 2, and so on.
    run(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {system, q.value(0).toInt() + 1, lastname, firstname, department});
}

void ReportFixture::giveUnit(const QString& keyId, const QString& unitId, const QString& holder)
{
    QSqlQuery q = run(QStringLiteral("SELECT count(*) FROM UsertoUnit WHERE SystemNumber = ?"), {system});
    q.next();
    // The holder is cut to its first 49 characters before it is stored as the UserID.
    run(QStringLiteral(
            "INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, ?, ?, ?, ?)"),
        {system, q.value(0).toInt() + 1, store::labelColumn(keyId), unitId, holder.left(49)});
}

void ReportFixture::addShop(const QString& thirdKey, const QString& smithHolder, const QString& adamsHolder)
{
    // The keys are labelled first because the doors and units below name AA1 and AA2. Only
    // positions 0, 1, 2 and 4 of page 1 are used.
    labelKey(cutsAt(1, 0), QStringLiteral("AA1"), QStringLiteral("ADMIN"), QStringLiteral("Office"));
    labelKey(cutsAt(1, 1), QStringLiteral("AA2"), QStringLiteral("LAB"), QStringLiteral("Lab"));
    labelKey(cutsAt(1, 2), thirdKey, QStringLiteral("LAB"), QStringLiteral("Store"));
    labelKey(cutsAt(1, 4), QStringLiteral("BM1"), QStringLiteral("ADMIN"), QStringLiteral("Block master"));
    addDoor(QStringLiteral("D1"), QStringLiteral("Front door"), QStringLiteral("Main hall"),
            QStringLiteral("AA1"));
    addDoor(QStringLiteral("D2"), QStringLiteral("Lab door"), QStringLiteral("Annex"), QStringLiteral("AA2"));
    addUser(QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("ADMIN"));
    addUser(QStringLiteral("Adams"), QStringLiteral("Amy"), QStringLiteral("LAB"));
    addUnit(QStringLiteral("AA1"), QStringLiteral("1"));
    addUnit(QStringLiteral("AA1"), QStringLiteral("2"));
    addUnit(QStringLiteral("AA2"), QStringLiteral("1"));
    giveUnit(QStringLiteral("AA1"), QStringLiteral("1"), smithHolder);
    giveUnit(QStringLiteral("AA2"), QStringLiteral("1"), adamsHolder);
}

void ReportFixture::addManufacturer(const QString& name, const QStringList& bottom, const QStringList& top)
{
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    QVariantList values{name};
    // Builds the Name column and then Bottom0 to Bottom9 and Top0 to Top9, 21 placeholders in all.
    // Entries missing from either list become a single space, and entries past the tenth are not
    // used.
    for (int i = 0; i < 10; ++i) {
        fields += QStringLiteral(", Bottom%1").arg(i);
        marks += QStringLiteral(", ?");
        values << bottom.value(i, QStringLiteral(" "));
    }
    for (int i = 0; i < 10; ++i) {
        fields += QStringLiteral(", Top%1").arg(i);
        marks += QStringLiteral(", ?");
        values << top.value(i, QStringLiteral(" "));
    }
    run(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks), values);
}
