// Writes of a record a window showed, made after another program changed,
// deleted or added that record: each is refused, names what changed and
// what the store holds now, and leaves the store as the other program left
// it; without such a change each goes through.

#include "AssignKit.h"

#include "store/Accounts.h"
#include "store/CompanyInfo.h"
#include "store/Departments.h"
#include "store/PinSizes.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/ListRows.h"
#include "store/ShownRecords.h"
#include "support/TestStore.h"

#include <QSqlRecord>

#include <functional>

using namespace assignkit;

namespace {

// Rights with RunReports set on a default Rights. It creates account 2 and also describes that
// account as shown, so the shown and stored rights agree until the other program changes them.
store::Rights reportsOnly()
{
    store::Rights r;
    r.RunReports = true;
    return r;
}

// A system whose key A1 has the unit U1, held by Smith Ann of SALES; the key
// user Lee Kim of SALES holds nothing yet; the door D1 (Hall, Front); the
// account 2, Clerk, who may run reports; the company Acme.
struct Site {
    // Members initialise in declaration order, so fs comes first and is made before createSystem
    // runs for n.
    FreshStore fs;
    int n = createSystem(fivePins());
    QString a1;
    Site()
    {
        label(n, 1, 0, "A1");
        // a1 is the caption the store gives key A1, which is the form issueUnit, assignUser,
        // deleteUnit and removeUser take below.
        a1 = store::keyCaption(store::keyUsersKeyEntry("A1", "front"));
        // Doorid is derived from the system number: for n = 5 it is 50001.
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, ?, 'D1', 'Hall', 'Front', ?)",
            {n, n * 10000 + 1, store::labelColumn(QString())});
        store::addKeyUser(n, "Smith", "Ann", "SALES");
        store::addKeyUser(n, "Lee", "Kim", "SALES");
        store::issueUnit(n, a1, "U1");
        store::assignUser(n, a1, "U1", "Smith Ann - SALES");
        store::saveAccount(2, "Clerk", "password1", reportsOnly());
        store::saveCompanyInfo(acme);
        // Kwikset is added here so that the pin sizes write has a brand row to write to.
        store::addBrandIfNew("Kwikset");
    }
    // Static, so the company write, which uses no Site member, can pass as shown the same record
    // the constructor saved.
    inline static const store::CompanyInfo acme{"Acme", "1 Mill Road", "", ""};
    // Every row the writes below may touch, for telling whether one wrote.
    QStringList rows() const
    {
        QStringList all;
        for (const char* table : {"Doors", "Department", "KeyUsers", "KeyUnit", "UsertoUnit", "ProgramUsers", "CompanyInfo", "Manufacturer"}) {
            // ORDER BY rowid keeps the order fixed, so the two lists differ only if some content
            // differs.
            QSqlQuery q = store::runBound(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            while (q.next()) {
                QStringList fields{QString::fromLatin1(table)};
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                all << fields.join(QLatin1Char('|'));
            }
        }
        // Pattern rows are read only for their Department values, and only for this system.
        all << column("SELECT Department FROM Patterns WHERE SystemNumber = ? ORDER BY rowid", {n});
        return all;
    }
};

// The writes the windows make, each with the record as the window showed it.
const QMap<QString, std::function<void(Site&)>> writes{
    {"save door",
     [](Site& s) { store::SaveDoor(s.n, "D1", "Annex", "Back", store::shownDoor(store::DoorDetails{"Hall", "Front"})); }},
    {"delete door", [](Site& s) { store::deleteDoor(s.n, "D1", store::shownDoor(store::DoorDetails{"Hall", "Front"})); }},
    {"add door", [](Site& s) { store::SaveDoor(s.n, "D2", "Annex", "Back", store::RecordTexts()); }},
    {"save account",
     [](Site&) {
         // The window shows the account with reports only and saves it with IssueKeys added, so a
         // save that goes through changes the stored row.
         store::Rights more = reportsOnly();
         more.IssueKeys = true;
         store::saveAccount(2, "Clerk", QString(), more, store::Account{2, "Clerk", reportsOnly()});
     }},
    {"delete account", [](Site&) { store::deleteAccount(2, store::Account{2, "Clerk", reportsOnly()}); }},
    {"rename department", [](Site& s) { store::renameDepartment(s.n, "SALES", "STORES", true); }},
    {"delete department", [](Site& s) { store::deleteDepartment(s.n, "SALES", true); }},
    {"delete unit", [](Site& s) { store::deleteUnit(s.n, s.a1, "U1", true); }},
    {"give unit", [](Site& s) { store::assignUser(s.n, s.a1, "U1", "Lee Kim - SALES", true); }},
    {"take unit back", [](Site& s) { store::removeUser(s.n, s.a1, "U1 - Smith Ann - SALES", true); }},
    {"save pin sizes",
     [](Site&) {
         // As the brand was added: every size one blank.
         store::savePinSizes("Kwikset", {".115"}, {".200"}, store::RecordTexts(QStringList(20, " ")),
                             store::BrandRow::First);
     }},
    {"save company",
     [](Site&) { store::saveCompanyInfo({"Acme Locks", "1 Mill Road", "", ""}, store::shownCompany(Site::acme)); }},
};

// The ending of every refusal for a record that no longer exists, appended to the record's name.
const QString gone = QStringLiteral(" was changed or deleted at another workstation since it was shown; "
                                    "it is no longer stored.");

} // namespace

class TestShownRecords : public QObject {
    Q_OBJECT
private slots:
    // sameStoredText ignores trailing blanks, so a stored blank equals an empty box, but it counts
    // leading blanks, inner blanks and letter case. A width above 0 compares only that many
    // characters: with 4, "Hallway" and "Hallmark" both give "Hall".
    void textsCompareAsTheStoreKeepsThem_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("same");
        QTest::newRow("trailing blanks") << "Hall" << "Hall   " << 0 << true;
        QTest::newRow("stored blank, empty box") << " " << "" << 0 << true;
        QTest::newRow("leading blank") << "Hall" << " Hall" << 0 << false;
        QTest::newRow("letter case") << "Hall" << "HALL" << 0 << false;
        QTest::newRow("past the stored width") << "Hallway" << "Hallmark" << 4 << true;
        QTest::newRow("within the stored width") << "Hallway" << "Hellway" << 4 << false;
        QTest::newRow("blank inside") << "Back door" << "Backdoor" << 0 << false;
    }
    void textsCompareAsTheStoreKeepsThem()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, width);
        QFETCH(bool, same);
        // Checked both ways round, since the answer must not depend on the order of the arguments.
        QCOMPARE(store::sameStoredText(a, b, width), same);
        QCOMPARE(store::sameStoredText(b, a, width), same);
    }

    // Each row names a write from writes, the other program's statement run before it, and the
    // refusal the write must meet.
    void aWriteAfterAnotherProgramsChange_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("other");   // the other program's statement; empty: none
        QTest::addColumn<QString>("refusal"); // empty: the write goes through
        const QString none;
        QTest::newRow("door saved") << "save door" << none << none;
        // Trailing blanks are no change, so the save goes through.
        QTest::newRow("door saved, blanks added to its location")
            << "save door" << "UPDATE Doors SET DoorLocation = 'Hall   '" << none;
        QTest::newRow("door saved, its location changed")
            << "save door" << "UPDATE Doors SET DoorLocation = 'Annex 2'"
            << "The door D1 was changed at another workstation since it was shown. It now holds Door Location "
               "\u201cAnnex 2\u201d.";
        // Every changed field is named, in the order given, separated by commas.
        QTest::newRow("door saved, both texts changed")
            << "save door" << "UPDATE Doors SET DoorLocation = 'Yard', DoorDescription = 'Gate'"
            << "The door D1 was changed at another workstation since it was shown. It now holds Door Location "
               "\u201cYard\u201d, Door Description \u201cGate\u201d.";
        QTest::newRow("door saved, deleted") << "save door" << "DELETE FROM Doors" << "The door D1" + gone;
        QTest::newRow("door deleted") << "delete door" << none << none;
        QTest::newRow("door deleted, its description changed")
            << "delete door" << "UPDATE Doors SET DoorDescription = 'Rear'"
            << "The door D1 was changed at another workstation since it was shown. It now holds Door Description "
               "\u201cRear\u201d.";
        QTest::newRow("door deleted, deleted already") << "delete door" << "DELETE FROM Doors" << "The door D1" + gone;
        QTest::newRow("new door") << "add door" << none << none;
        // The other program adds D2 first, with a Doorid one above D1's; the refusal then says the
        // door was added, naming the list as what was shown.
        QTest::newRow("new door, added elsewhere first")
            << "add door"
            << "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription) "
               "SELECT SystemNumber, Doorid + 1, 'D2', 'Yard', 'Gate' FROM Doors"
            << "The door D2 was added at another workstation since the list was shown. It holds Door Location "
               "\u201cYard\u201d, Door Description \u201cGate\u201d.";
        QTest::newRow("account saved") << "save account" << none << none;
        QTest::newRow("account saved, renamed")
            << "save account" << "UPDATE ProgramUsers SET UserName = 'Clerk 2' WHERE ProgramUserID = 2"
            << "The account Clerk was changed at another workstation since it was shown. It now holds UserName "
               "\u201cClerk 2\u201d.";
        // A right that is 0 appears as “no”, and the CreateSystem row below shows 1 as “yes”.
        QTest::newRow("account saved, a right taken")
            << "save account" << "UPDATE ProgramUsers SET RunReports = 0 WHERE ProgramUserID = 2"
            << "The account Clerk was changed at another workstation since it was shown. It now holds RunReports "
               "\u201cno\u201d.";
        QTest::newRow("account saved, deleted")
            << "save account" << "DELETE FROM ProgramUsers WHERE ProgramUserID = 2" << "The account Clerk" + gone;
        QTest::newRow("account deleted") << "delete account" << none << none;
        QTest::newRow("account deleted, a right given")
            << "delete account" << "UPDATE ProgramUsers SET CreateSystem = 1 WHERE ProgramUserID = 2"
            << "The account Clerk was changed at another workstation since it was shown. It now holds CreateSystem "
               "\u201cyes\u201d.";
        QTest::newRow("department renamed") << "rename department" << none << none;
        // Renamed to OFFICE, SALES no longer exists and is reported gone; a change of letter case
        // alone is reported as a change with the new text.
        QTest::newRow("department renamed, renamed elsewhere first")
            << "rename department" << "UPDATE Department SET Department = 'OFFICE'"
            << "The department SALES" + gone;
        QTest::newRow("department renamed, its letter case changed")
            << "rename department" << "UPDATE Department SET Department = 'Sales'"
            << "The department SALES was changed at another workstation since it was shown. It now holds "
               "Department \u201cSales\u201d.";
        QTest::newRow("department deleted") << "delete department" << none << none;
        QTest::newRow("department deleted, deleted already")
            << "delete department" << "DELETE FROM Department" << "The department SALES" + gone;
        QTest::newRow("unit deleted") << "delete unit" << none << none;
        QTest::newRow("unit deleted, deleted already")
            << "delete unit" << "DELETE FROM KeyUnit" << "The unit U1 of Key ID A1" + gone;
        QTest::newRow("unit given") << "give unit" << none << none;
        QTest::newRow("unit given, the unit deleted")
            << "give unit" << "DELETE FROM KeyUnit" << "The unit U1 of Key ID A1" + gone;
        // When the key user who would receive the unit is deleted, the write is refused under that
        // key user's name, not the unit's.
        QTest::newRow("unit given, its holder deleted")
            << "give unit" << "DELETE FROM KeyUsers WHERE Lastname = 'Lee'" << "The key user Lee Kim - SALES" + gone;
        QTest::newRow("unit taken back") << "take unit back" << none << none;
        QTest::newRow("unit taken back, returned already")
            << "take unit back" << "DELETE FROM UsertoUnit" << "The holder U1 - Smith Ann - SALES of Key ID A1" + gone;
        QTest::newRow("pin sizes saved") << "save pin sizes" << none << none;
        // The brand was shown with every size blank, so a size given elsewhere is a change.
        QTest::newRow("pin sizes saved, one given elsewhere")
            << "save pin sizes" << "UPDATE Manufacturer SET Top9 = '.315' WHERE Name = 'Kwikset'"
            << "The brand Kwikset was changed at another workstation since it was shown. It now holds Top9 "
               "\u201c.315\u201d.";
        QTest::newRow("pin sizes saved, the brand deleted")
            << "save pin sizes" << "DELETE FROM Manufacturer WHERE Name = 'Kwikset'" << "The brand Kwikset" + gone;
        QTest::newRow("company saved") << "save company" << none << none;
        QTest::newRow("company saved, a slogan given")
            << "save company" << "UPDATE CompanyInfo SET CompanySlogan = 'Safe since 1901'"
            << "The company information was changed at another workstation since it was shown. It now holds "
               "CompanySlogan \u201cSafe since 1901\u201d.";
    }
    void aWriteAfterAnotherProgramsChange()
    {
        QFETCH(QString, write);
        QFETCH(QString, other);
        QFETCH(QString, refusal);
        // A new Site for each row; the other program's statement runs before the snapshot, so a
        // refused write must leave exactly what the other program left.
        Site s;
        if (!other.isEmpty())
            sql(other);
        const QStringList before = s.rows();
        try {
            writes.value(write)(s);
            // Reaching here means no refusal was raised, so none may have been expected, and the
            // write must have changed some row.
            QVERIFY2(refusal.isEmpty(), "the write went over the other program's change");
            QVERIFY(s.rows() != before);
        } catch (const store::RecordChanged& e) {
            QCOMPARE(e.description(), refusal);
            QCOMPARE(s.rows(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestShownRecords)
#include "tst_shownrecords.moc"
