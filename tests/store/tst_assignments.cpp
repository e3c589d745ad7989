// Departments, doors, key users and issued units as the store keeps them:
// what each window action writes, what the lists show afterwards, and that
// a failing action leaves nothing half done.

#include "AssignKit.h"

#include "keying/MasterPattern.h"
#include "store/Departments.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/SideLists.h"
#include "support/TestStore.h"

#include <functional>

using namespace assignkit;

namespace {

// What a key's Department column holds when it has no department: 34 blanks. Keys never labelled
// hold it, and a deleted department leaves it.
const QString blank34(34, QLatin1Char(' '));

// Department rows in stored (rowid) order, so a test can see where a renamed or added row ends up.
QStringList departmentRows(int n)
{
    return column(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid"), {n});
}

// The untrimmed department of the key at a cell on page 1. It is an empty text when no row
// matches, because value(0) of an empty list gives a default QString.
QString keyDepartment(int n, int position)
{
    return column(QStringLiteral("SELECT Department FROM Patterns WHERE SystemNumber = ? AND PageNumber = 1 "
                                 "AND Position = ?"),
                  {n, position})
        .value(0);
}

// Key users' departments in the order the users were added.
QStringList userDepartments(int n)
{
    return column(QStringLiteral("SELECT Department FROM KeyUsers WHERE SystemNumber = ? ORDER BY rowid"), {n});
}

// A Key ID in the 12-character label column form that Patterns labels, Doors' CutsLabel and
// AllKeys' KeyID are compared with.
QString key12(const QString& id) { return store::labelColumn(id); }

// Everything the assignment actions write, in one text, each table's rows
// in stored order.
QString storeDigest()
{
    QStringList parts;
    // Six reads of what the assignment actions write. Patterns is limited to page 1 cells 0 to 2,
    // the three keys Site labels. Rows are joined with '|' and tables with '/', so a row that is
    // added, removed or changed alters the text.
    for (const char* rows : {"SELECT Department FROM Department ORDER BY rowid",
                             "SELECT Department FROM Patterns WHERE Position < 3 AND PageNumber = 1 ORDER BY rowid",
                             "SELECT Department FROM KeyUsers ORDER BY rowid",
                             "SELECT KeyID || UnitID FROM KeyUnit ORDER BY rowid",
                             "SELECT UserID FROM UsertoUnit ORDER BY rowid",
                             "SELECT DoorLabel || CutsLabel FROM Doors ORDER BY rowid"})
        parts << column(rows).join('|');
    return parts.join('/');
}

// A five-pin system with keys A1 (cell 0), A10 (cell 1) and B2 (cell 2) on page 1.
struct Site {
    // Declared before n, so the fresh store exists when n's initializer creates the system;
    // members are built in the order they are declared.
    FreshStore fs;
    int n = createSystem(fivePins());
    Site()
    {
        label(n, 1, 0, QStringLiteral("A1"), QString(), QStringLiteral("Front door"));
        label(n, 1, 1, QStringLiteral("A10"), QString(), QStringLiteral("Store room"));
        label(n, 1, 2, QStringLiteral("B2"), QString(), QStringLiteral("Boiler"));
    }
    // The Key users window's entry for a key, with "x" standing as its description; only the label
    // part matters to the caption taken from it.
    QString keyEntry(const QString& id) const { return store::keyUsersKeyEntry(id, QStringLiteral("x")); }
    // The caption that issueUnit, assignUser, unitEntries and the other key-user calls take to
    // name the key.
    QString caption(const QString& id) const { return store::keyCaption(keyEntry(id)); }
};

} // namespace

class TestAssignments : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ departments

    void renameDepartment_data()
    {
        // Each row sets up Department rows, the departments typed on keys in cells 0 up, and key
        // users' departments. It then renames oldName to newName and gives the state expected in
        // all three places.
        QTest::addColumn<QStringList>("departments"); // Department rows before
        QTest::addColumn<QStringList>("keys");        // departments of cells 0..n, as typed
        QTest::addColumn<QStringList>("users");       // departments of key users
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::addColumn<QStringList>("usersAfter");

        // Cell 3's SALES EAST shares SALES's first letters but is another name, and cell 4 has no
        // department; a rename must leave both as they were.
        const QStringList salesKeys{"Sales", "SALES", "sales", "SALES EAST", ""};
        // Every key whose department equals SALES without regard to case becomes STORES, stored in
        // capitals. The renamed row now comes after SALES EAST in stored order.
        QTest::newRow("SALES to Stores everywhere, whatever case the copies had")
            << QStringList{"SALES", "SALES EAST"} << salesKeys << QStringList{"SALES", "SALES EAST"} << "SALES"
            << "Stores" << QStringList{"SALES EAST", "STORES"}
            << QStringList{"STORES", "STORES", "STORES", "SALES EAST", ""} << QStringList{"STORES", "SALES EAST"};
        // The new name already has a row, so one STORES row remains. Cell 1's "Stores" was never
        // SALES, so it keeps the case it was typed in; only the former SALES keys are rewritten.
        QTest::newRow("renaming to an existing name merges the two")
            << QStringList{"SALES", "STORES"} << QStringList{"Sales", "Stores", "STORES"}
            << QStringList{"SALES", "STORES"} << "SALES" << "stores" << QStringList{"STORES"}
            << QStringList{"STORES", "Stores", "STORES"} << QStringList{"STORES", "STORES"};
        // A rename that changes only case leaves a single SALES row and writes the key in
        // capitals.
        QTest::newRow("a change of case only keeps one row")
            << QStringList{"SALES"} << QStringList{"sales"} << QStringList{"SALES"} << "SALES" << "Sales"
            << QStringList{"SALES"} << QStringList{"SALES"} << QStringList{"SALES"};
        // The new name is trimmed, cut to 34 and put in capitals: 40 x's become 34 X's.
        QTest::newRow("blanks around the new name are dropped; too long is cut to 34")
            << QStringList{"SALES"} << QStringList{"Sales"} << QStringList{"SALES"} << "SALES"
            << "  " + QString(40, QLatin1Char('x')) + " " << QStringList{QString(34, QLatin1Char('X'))}
            << QStringList{QString(34, QLatin1Char('X'))} << QStringList{QString(34, QLatin1Char('X'))};
        // Quotes and the characters LIKE and GLOB treat as patterns are stored as text and only
        // put in capitals.
        QTest::newRow("quotes and pattern characters are plain text")
            << QStringList{"SALES"} << QStringList{"Sales"} << QStringList{"SALES"} << "SALES" << "o'brien_%*?["
            << QStringList{"O'BRIEN_%*?["} << QStringList{"O'BRIEN_%*?["} << QStringList{"O'BRIEN_%*?["};
    }
    void renameDepartment()
    {
        QFETCH(QStringList, departments);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, users);
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        FreshStore fs;
        const int n = createSystem(fivePins());
        for (const QString& d : departments)
            sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)", {n, d});
        for (int i = 0; i < keys.size(); ++i)
            label(n, 1, i, QStringLiteral("K%1").arg(i), keys[i]);
        for (const QString& d : users)
            store::addKeyUser(n, QStringLiteral("Smith"), QStringLiteral("Ann"), d);

        // The name as stored, in capitals. An empty optional means the rename was refused.
        const std::optional<QString> stored = store::renameDepartment(n, oldName, newName);
        QVERIFY(stored.has_value());

        QTEST(departmentRows(n), "rowsAfter");
        QStringList keysAfter;
        for (int i = 0; i < keys.size(); ++i)
            keysAfter << keyDepartment(n, i).trimmed();
        QTEST(keysAfter, "keysAfter");
        QTEST(userDepartments(n), "usersAfter");
        // The returned name is one of the Department rows, so callers can select it in the list.
        QVERIFY(departmentRows(n).contains(*stored));
        // Keys that never had a department keep their blanks.
        QCOMPARE(keyDepartment(n, 50), blank34);
    }

    void renameRefusesBlankNames_data()
    {
        // Each row is refused: renameDepartment returns no value and nothing at all is written.
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::newRow("empty new name") << "SALES" << "";
        QTest::newRow("new name of blanks") << "SALES" << "    ";
        // A blank old name would match every key without a department.
        QTest::newRow("empty old name") << "" << "STORES";
    }
    void renameRefusesBlankNames()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        FreshStore fs;
        const int n = createSystem(fivePins());
        // The empty-named row lets the empty-old-name row show that it matches neither that row
        // nor the keys without a department.
        sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'SALES'), (?, '')", {n, n});
        label(n, 1, 0, "K0", "SALES");
        QVERIFY(!store::renameDepartment(n, oldName, newName).has_value());
        QCOMPARE(departmentRows(n), QStringList({"SALES", ""}));
        QCOMPARE(keyDepartment(n, 0).trimmed(), QString("SALES"));
        // Key 3 was never labelled and keeps its blanks, which a match on the empty name would
        // have rewritten.
        QCOMPARE(keyDepartment(n, 3), blank34);
    }

    // deleteDepartment matches the whole name without regard to case, only in the system given.
    // Keys with the name lose it to 34 blanks, users get an empty text, and its Department row
    // goes.
    void deleteSparesNamesThatBeginWithIt()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        const int other = createSystem(fivePins());
        // Each name gets both a Department row and a user, so the user rows come in the order
        // SALES, SALES EAST, SALESMEN.
        for (const char* d : {"SALES", "SALES EAST", "SALESMEN"}) {
            sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)", {n, d});
            store::addKeyUser(n, "Lee", "Kim", d);
        }
        store::addKeyUser(other, "Lee", "Kim", "SALES");
        label(n, 1, 0, "K0", "sales");
        label(n, 1, 1, "K1", "Sales East");
        label(n, 1, 2, "K2", "SALESMEN");
        label(other, 1, 0, "K0", "SALES");

        store::deleteDepartment(n, "SALES");

        QCOMPARE(departmentRows(n), QStringList({"SALES EAST", "SALESMEN"}));
        // The key typed "sales" is cleared to blanks: the match ignores case but needs the whole
        // name.
        QCOMPARE(keyDepartment(n, 0), blank34);
        QCOMPARE(keyDepartment(n, 1), QString("Sales East"));
        QCOMPARE(keyDepartment(n, 2), QString("SALESMEN"));
        // The user who had SALES keeps their row, and its place, with an empty department.
        QCOMPARE(userDepartments(n), QStringList({"", "SALES EAST", "SALESMEN"}));
        // Without a department a user keeps an empty text, as Add User stores it, not NULL.
        QCOMPARE(column("SELECT count(*) FROM KeyUsers WHERE Department IS NULL").value(0), QString("0"));
        // Another system's department of the same name is its own.
        QCOMPARE(departmentRows(other), QStringList({"SALES"}));
        QCOMPARE(keyDepartment(other, 0), QString("SALES"));
        QCOMPARE(userDepartments(other), QStringList({"SALES"}));
    }

    void departmentListHidesBlankNamesAndSortsWithoutCase()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        for (const char* d : {"beta", "ALPHA", "  HIDDEN", "Alpha", "GAMMA"})
            sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)", {n, d});
        // Names that begin with a blank are left out and the rest are sorted without case. ALPHA
        // and Alpha compare equal, and the expected list keeps them in the order they were
        // inserted.
        QCOMPARE(store::FillDepartmentList(n), QStringList({"ALPHA", "Alpha", "beta", "GAMMA"}));
        QCOMPARE(store::departmentEntries(n), QStringList({"ALPHA", "Alpha", "beta", "GAMMA"}));
    }

    // Open shared views follow a rename, and PatternsView keeps its order.
    void renameReopensTheOpenViews()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        // openKeyUsersViews opens DepartmentView, KeyUsersView and PatternsView in the shared run
        // state, PatternsView by page.
        auto& rs = store::runState();
        rs.CurrentSystemNumber = n;
        store::addKeyUser(n, "Lee", "Kim", "SALES");
        label(n, 1, 0, "K0", "Sales");
        store::openKeyUsersViews(n);
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);

        // The test does nothing to the views after this call. What they show next comes from the
        // rename itself reopening them.
        store::renameDepartment(n, "SALES", "Stores");

        rs.DepartmentView.MoveFirst();
        QCOMPARE(rs.DepartmentView.text("Department"), QString("STORES"));
        rs.KeyUsersView.MoveFirst();
        QCOMPARE(rs.KeyUsersView.text("Department"), QString("STORES"));
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);
        rs.PatternsView.MoveFirst();
        // Position 0 first shows that PatternsView kept its by-page order after being reopened.
        QCOMPARE(rs.PatternsView.integer("Position"), 0);
        QCOMPARE(rs.PatternsView.text("Department"), QString("STORES"));
    }

    // ------------------------------------------------------------ doors

    void doorSequence_data()
    {
        // Door numbers are the system's base (30000 for system 3) plus a counter. The counter is
        // shared across systems for the whole run: two doors seen in system 1 push system 3's
        // first door to 30003.
        QTest::addColumn<bool>("otherSystemSeenFirst");
        QTest::addColumn<QList<double>>("doorids");
        QTest::newRow("first door of system 3 is 30001") << false << QList<double>{30001, 30002};
        // The sequence lives for the run: doors seen in system 1 first count on.
        QTest::newRow("after two doors seen in system 1") << true << QList<double>{30003, 30004};
    }
    void doorSequence()
    {
        QFETCH(bool, otherSystemSeenFirst);
        FreshStore fs;
        const int one = createSystem(fivePins());
        createSystem(fivePins());
        const int three = createSystem(fivePins());
        // createSystem numbers systems from 1 in a fresh store; the door numbers expected depend
        // on this being 3.
        QCOMPARE(three, 3);
        if (otherSystemSeenFirst) {
            store::SaveDoor(one, "D1", "", "");
            store::SaveDoor(one, "D2", "", "");
            // After the run state is reset, doorLists of system 1 is what brings its two doors
            // back into the count; system 3 then carries on from there.
            store::resetRunState();
            store::doorLists(one);
        }
        store::doorLists(three);
        QList<double> ids;
        ids << store::SaveDoor(three, "Front", "Hall", "Oak").doorid;
        ids << store::SaveDoor(three, "Back", "Yard", "Steel").doorid;
        QTEST(ids, "doorids");
        // Saving a label that exists changes that door only.
        const store::SavedDoor again = store::SaveDoor(three, "Front", "Porch", "Glass");
        // Saving a label that exists updates that door in place: added is false, the door number
        // is kept and the row order is unchanged.
        QVERIFY(!again.added);
        QCOMPARE(again.doorid, ids[0]);
        QCOMPARE(column("SELECT DoorLocation || '/' || DoorDescription FROM Doors WHERE SystemNumber = 3 "
                        "ORDER BY rowid"),
                 QStringList({"Porch/Glass", "Yard/Steel"}));
    }

    // A door without a label (an older store may hold one) shows in no list
    // but still takes its number, so a later run does not hand the same
    // Doorid out again.
    void unlabelledDoorKeepsItsNumber()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, 10001, '', '', '', ?)",
            {n, key12("")});
        // The unlabelled door, numbered 10001, is left out of the door list.
        QVERIFY(store::doorLists(n).doors.isEmpty());
        store::resetRunState();
        store::doorLists(n);
        // It still counts when the run state is rebuilt, so system 1's next door is 10002, not
        // 10001 again.
        QCOMPARE(store::SaveDoor(n, "D", "", "").doorid, 10002.0);
        QCOMPARE(FreshStore::count("Doors"), 2);
    }

    // A new door's label: what no list could show, or what would share its
    // first 12 characters (the label column doors are matched by) with
    // another door, is refused with the reason, and nothing is written.
    void newDoorLabels_data()
    {
        // Each row saves one new door next to an older 17-character label. refusal is a fragment
        // the refusal text must contain; empty means the door is saved.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("refusal"); // a word of the reason; empty: saved
        QTest::newRow("a label") << "Gate" << "";
        QTest::newRow("twelve characters") << "Conference 1" << "";
        QTest::newRow("one leading blank") << " Gate" << "";
        QTest::newRow("empty") << "" << "Enter";
        QTest::newRow("blanks only") << "   " << "Enter";
        QTest::newRow("two leading blanks") << "  Gate" << "blanks";
        // Thirteen characters are one over the 12 the label column holds.
        QTest::newRow("thirteen characters") << "Conference R1" << "12";
        QTest::newRow("Conference Room 2") << "Conference Room 2" << "12";
        // Refused because "Conference R" equals the first 12 characters of the older "Conference
        // Room 1"; the refusal names that door. "Conference 1" above differs within the first 12
        // and is saved.
        QTest::newRow("first 12 of an older long label") << "Conference R" << "Conference Room 1";
    }
    void newDoorLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, refusal);
        FreshStore fs;
        const int n = createSystem(fivePins());
        // A door an older store kept with a longer label.
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, 10001, 'Conference Room 1', '', '', ?)",
            {n, key12("")});
        const store::SavedDoor saved = store::SaveDoor(n, label, "Hall", "Oak");
        QCOMPARE(saved.added, refusal.isEmpty());
        QVERIFY2(saved.refusal.contains(refusal), qPrintable(saved.refusal));
        QCOMPARE(saved.refusal.isEmpty(), refusal.isEmpty());
        // The older door is in every count, so a saved door makes 2 and a refusal leaves 1.
        QCOMPARE(FreshStore::count("Doors"), refusal.isEmpty() ? 2 : 1);
        // The older door keeps its label and can still be saved under it.
        QVERIFY(!store::SaveDoor(n, "Conference Room 1", "Annex", "").added);
        QCOMPARE(store::doorDetails(n, "Conference Room 1")->location, QString("Annex"));
    }

    void doorLabelRule_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("fault");
        using F = store::DoorLabelFault;
        QTest::newRow("A1") << "A1" << int(F::None);
        QTest::newRow("12 characters") << QString(12, 'x') << int(F::None);
        QTest::newRow("13 characters") << QString(13, 'x') << int(F::TooLong);
        QTest::newRow("empty") << "" << int(F::Empty);
        QTest::newRow("one blank") << " " << int(F::Empty);
        QTest::newRow("one leading blank") << " A" << int(F::None);
        QTest::newRow("two leading blanks") << "  A" << int(F::LeadingBlanks);
        // Leading blanks are checked before length: this label is also 15 characters, yet the
        // fault is LeadingBlanks.
        QTest::newRow("long and blank-led") << "  " + QString(13, 'x') << int(F::LeadingBlanks);
    }
    void doorLabelRule()
    {
        QFETCH(QString, label);
        QTEST(int(store::doorLabelFault(label)), "fault");
    }

    void doorTextsAreCutToTheirFields()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        const QString label(12, QLatin1Char('L'));
        // Location and description are cut to 50 and 60 characters. The 12-character label is
        // stored whole and is how the door is found again.
        store::SaveDoor(n, label, QString(80, 'p'), QString(90, 'd'));
        QCOMPARE(column("SELECT DoorLabel FROM Doors"), QStringList{label});
        QCOMPARE(column("SELECT length(DoorLocation) || ',' || length(DoorDescription) FROM Doors"),
                 QStringList{"50,60"});
        const std::optional<store::DoorDetails> d = store::doorDetails(n, label);
        QVERIFY(d.has_value());
        QCOMPARE(d->location, QString(50, 'p'));
    }

    void labelsDifferingInCaseAreTwoDoors()
    {
        Site s;
        store::SaveDoor(s.n, "a1", "low", "one");
        store::SaveDoor(s.n, "A1", "up", "two");
        QCOMPARE(FreshStore::count("Doors"), 2);
        QCOMPARE(store::doorDetails(s.n, "a1")->location, QString("low"));
        QCOMPARE(store::doorDetails(s.n, "A1")->location, QString("up"));
        // Labels match exactly, case included: "A 1" finds neither door, and deleteDoor reports
        // success only once.
        QVERIFY(!store::doorDetails(s.n, "A 1").has_value());
        QVERIFY(store::deleteDoor(s.n, "A1"));
        QVERIFY(!store::deleteDoor(s.n, "A1"));
        QCOMPARE(column("SELECT DoorLabel FROM Doors"), QStringList{"a1"});
    }

    // Doors an older store keeps with labels alike in their first 12
    // characters stay two doors: Add To and Remove change the one whose
    // entry was chosen, and Remove only the door of the key shown.
    void doorsAlikeInTwelveCharactersStayTwo()
    {
        Site s;
        int sequence = 0;
        // Two doors with 17-character labels that are alike in their first 12. Their descriptions
        // are the labels' last characters, their numbers 10001 and 10002, and both start
        // unassigned (a blank label column).
        for (const char* d : {"Conference Room 1", "Conference Room 2"})
            sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
                "VALUES (?, ?, ?, '', ?, ?)",
                {s.n, 10000 + ++sequence, d, QString(d).right(1), key12("")});
        const QString a1 = store::doorKeyEntry("A1", "Front door");
        const QString a10 = store::doorKeyEntry("A10", "Store room");
        const QString room1 = store::doorEntry("Conference Room 1", "1");
        const QString room2 = store::doorEntry("Conference Room 2", "2");
        // Each door's assigned key, in door row order.
        auto keys = [&] { return column("SELECT CutsLabel FROM Doors ORDER BY rowid"); };
        // assignDoor returns the number of doors it changed; the entry for Room 1 reaches only
        // that door.
        QCOMPARE(store::assignDoor(s.n, room1, a1), 1);
        QCOMPARE(keys(), QStringList({key12("A1"), key12("")}));
        QCOMPARE(store::assignDoor(s.n, room2, a10), 1);
        QCOMPARE(keys(), QStringList({key12("A1"), key12("A10")}));
        QCOMPARE(store::assignedDoors(s.n, a1).entries, QStringList{room1});
        // Removing from A1 leaves A10's door alone.
        QCOMPARE(store::removeDoor(s.n, room1, a1), 1);
        QCOMPARE(keys(), QStringList({key12(""), key12("A10")}));
        // Two doors whose entries read alike: one click, one door.
        sql("UPDATE Doors SET DoorDescription = 'x', CutsLabel = ?", {key12("")});
        const QString alike = store::doorEntry("Conference Room", "x");
        // Each assign takes one door not yet on A1: the first call the first door, the second the
        // other, and the third finds none and returns 0.
        QCOMPARE(store::assignDoor(s.n, alike, a1), 1);
        QCOMPARE(keys(), QStringList({key12("A1"), key12("")}));
        QCOMPARE(store::assignDoor(s.n, alike, a1), 1);
        QCOMPARE(keys(), QStringList({key12("A1"), key12("A1")}));
        QCOMPARE(store::assignDoor(s.n, alike, a1), 0);
        // Remove takes one of the doors on A1 and leaves the other.
        QCOMPARE(store::removeDoor(s.n, alike, a1), 1);
        QCOMPARE(keys(), QStringList({key12(""), key12("A1")}));
    }

    void doorLists()
    {
        Site s;
        // Cells 4 and 104 get labels too; per the comment below, masters are left out of the
        // keyable list.
        label(s.n, 1, 4, "BM", "", "block master");
        label(s.n, 1, 104, "PM", "", "page master");
        // The empty and blank-led labels are refused by SaveDoor, so three doors exist. Their
        // labels come back sorted without case, with "7" first.
        for (const char* d : {"back", "Front", "", "  hidden", "7"})
            store::SaveDoor(s.n, d, "", QStringLiteral("of %1").arg(d));
        const store::DoorLists lists = store::doorLists(s.n);
        QVERIFY(lists.hasPatterns);
        // Masters and keys without an ID are never keyable.
        QCOMPARE(lists.keyIds, QStringList({key12("A1") + "Front door", key12("A10") + "Store room",
                                            key12("B2") + "Boiler"}));
        QCOMPARE(lists.doorLabels, QStringList({"7", "back", "Front"}));
        // Each door entry is the label's 12-character column followed by its description.
        QCOMPARE(lists.doors, QStringList({key12("7") + "of 7", key12("back") + "of back",
                                           key12("Front") + "of Front"}));
    }

    void assignAndRemoveDoors()
    {
        Site s;
        for (const char* d : {"7", "Gate"})
            store::SaveDoor(s.n, d, "", d);
        const QString a1 = store::doorKeyEntry("A1", "Front door");
        const QString a10 = store::doorKeyEntry("A10", "Store room");
        auto assigned = [&](const QString& key) { return store::assignedDoors(s.n, key).entries; };

        // A one-character label is a door like any other.
        QCOMPARE(store::assignDoor(s.n, store::doorEntry("7", "7"), a1), 1);
        QCOMPARE(assigned(a1), QStringList{store::doorEntry("7", "7")});
        QVERIFY(assigned(a10).isEmpty());
        // Removing through a key the door is not assigned to changes nothing and returns 0.
        QCOMPARE(store::removeDoor(s.n, store::doorEntry("7", "7"), a10), 0);
        QCOMPARE(store::removeDoor(s.n, store::doorEntry("7", "7"), a1), 1);
        QVERIFY(assigned(a1).isEmpty());

        // Assigning again moves the door to the other key.
        store::assignDoor(s.n, store::doorEntry("Gate", "Gate"), a10);
        QCOMPARE(store::assignDoor(s.n, store::doorEntry("Gate", "Gate"), a1), 1);
        QCOMPARE(assigned(a1), QStringList{store::doorEntry("Gate", "Gate")});
        QVERIFY(assigned(a10).isEmpty());
        // With no Key ID chosen the door loses its assignment.
        store::assignDoor(s.n, store::doorEntry("Gate", "Gate"), QString());
        QVERIFY(assigned(a1).isEmpty());
        QCOMPARE(column("SELECT DISTINCT CutsLabel FROM Doors"), QStringList{key12("")});
        // No door chosen: nothing changes.
        QCOMPARE(store::assignDoor(s.n, QString(), a1), 0);
        QCOMPARE(store::removeDoor(s.n, QString(), a1), 0);

        // A key without an ID lists no doors, even though unassigned doors
        // carry blanks; the system has doors all the same.
        const store::AssignedDoors none = store::assignedDoors(s.n, QString());
        // A key without an ID lists no doors, though unassigned doors carry the same blank column;
        // anyDoors still reports that doors exist.
        QVERIFY(none.entries.isEmpty());
        QVERIFY(none.anyDoors);
    }

    void doorsViewFollowsDoorWrites()
    {
        Site s;
        auto& rs = store::runState();
        rs.CurrentSystemNumber = s.n;
        // loadDoors opens DoorsView in the run state, empty while the system has no doors.
        const store::DoorLists lists = store::loadDoors(s.n);
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);
        QCOMPARE(rs.DoorsView.RecordCount(), 0);
        store::SaveDoor(s.n, "Gate", "", "");
        // lists.keyIds.first() is A1's entry, since keyable IDs are listed in order.
        store::assignDoor(s.n, store::doorEntry("Gate", ""), lists.keyIds.first());
        // The test never reopens DoorsView: the saved door and its assignment already show in it.
        rs.DoorsView.MoveFirst();
        QCOMPARE(rs.DoorsView.text("CutsLabel"), key12("A1"));
        QVERIFY(!store::assignedDoors(s.n, store::doorKeyEntry("A1", "")).entries.isEmpty());
    }

    // ------------------------------------------------------------ key users

    void addUserDepartmentRule_data()
    {
        // Each row adds one user with a typed department. stored is what the user gets; added says
        // whether a new Department row is made. No row is made for an empty or one-character name,
        // for a case-blind match, or for a name an existing non-empty row begins.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("added");
        QTest::newRow("SALES EAST while SALES exists") << QStringList{"SALES"} << "Sales East" << "SALES EAST" << false;
        QTest::newRow("same name, other case") << QStringList{"SALES"} << "sales" << "SALES" << false;
        QTest::newRow("a new name") << QStringList{"SALES"} << "Stores" << "STORES" << true;
        // SAL is added even though SALES begins with it: only an existing name that begins the
        // typed one blocks a new row.
        QTest::newRow("shorter than an existing name") << QStringList{"SALES"} << "sal" << "SAL" << true;
        QTest::newRow("one character") << QStringList{} << "s" << "S" << false;
        QTest::newRow("none") << QStringList{} << "" << "" << false;
        QTest::newRow("blanks only") << QStringList{} << "    " << "" << false;
        QTest::newRow("blanks around") << QStringList{} << "  Stores " << "STORES" << true;
        QTest::newRow("cut to 34") << QStringList{} << QString(40, 'q') << QString(34, 'Q') << true;
        // The empty existing row begins every text, yet it does not block a new row.
        QTest::newRow("an empty department row is no prefix") << QStringList{""} << "Stores" << "STORES" << true;
    }
    void addUserDepartmentRule()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, added);
        FreshStore fs;
        const int n = createSystem(fivePins());
        for (const QString& d : existing)
            sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)", {n, d});
        const store::AddedUser user = store::addKeyUser(n, "Lee", "Kim", typed);
        QCOMPARE(user.department, stored);
        QCOMPARE(user.departmentAdded, added);
        // The user keeps the stored department whether or not a row was added.
        QCOMPARE(userDepartments(n), QStringList{stored});
        QStringList rows = existing;
        if (added)
            rows << stored;
        QCOMPARE(departmentRows(n), rows);
    }

    void usersAreNumberedAndListedByHolderText()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        // User numbers count from 1 in each system.
        QCOMPARE(store::addKeyUser(n, "Smith", "John", "sales").userId, 1);
        QCOMPARE(store::addKeyUser(n, "", "", "").userId, 2); // empty names are allowed
        // Last names are cut to 50.
        QCOMPARE(store::addKeyUser(n, QString(60, 'L'), "Ann", "").userId, 3);
        QCOMPARE(column("SELECT length(Lastname) FROM KeyUsers WHERE UserID = 3"), QStringList{"50"});
        // Holder entries read last name, blank, first name, " - ", department, and are sorted. The
        // user with empty names gives "  - ", which sorts first.
        QCOMPARE(store::holderEntries(n),
                 QStringList({"  - ", QString(50, 'L') + " Ann - ", "Smith John - SALES"}));
    }

    void keyCaption_data()
    {
        // Where a dash falls in the key entry decides the caption, as the row names give. A dash
        // in the label itself keeps the whole label column, an early dash in the description adds
        // text after it, and an entry with no dash gives no caption.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the label column") << store::keyUsersKeyEntry("A1", "Front door") << key12("A1");
        QTest::newRow("a dash in the label") << store::keyUsersKeyEntry("A-1", "Front door") << key12("A-1");
        QTest::newRow("a dash early in the description")
            << store::keyUsersKeyEntry("A1", "a-b door") << key12("A1") + "-  a";
        QTest::newRow("a dash after the first 20 characters")
            << store::keyUsersKeyEntry("A1", "front-door") << key12("A1");
        QTest::newRow("no dash") << QString("A1") << QString();
        QTest::newRow("nothing chosen") << QString() << QString();
    }
    void keyCaption()
    {
        QFETCH(QString, entry);
        QTEST(store::keyCaption(entry), "caption");
    }

    void keyIdListHoldsLabelledKeysMastersIncluded()
    {
        Site s;
        // Cell 104 gets a label as well: this list, unlike the door lists, keeps masters with the
        // other labelled keys.
        label(s.n, 1, 104, "PM", "", "page master");
        QCOMPARE(store::keyIdEntries(s.n),
                 QStringList({store::keyUsersKeyEntry("A1", "Front door"), store::keyUsersKeyEntry("A10", "Store room"),
                              store::keyUsersKeyEntry("B2", "Boiler"), store::keyUsersKeyEntry("PM", "page master")}));
    }

    void issueUnit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("unit");
        // outcome is an IssueOutcome; unitsOfA1 is A1's sorted unit list afterwards, starting from
        // units 1 and 2.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("unitsOfA1");
        const QStringList before{"1", "2"};
        QTest::newRow("a new unit") << "A1" << "3" << int(store::IssueOutcome::Issued) << QStringList{"1", "2", "3"};
        QTest::newRow("the same unit twice") << "A1" << "2" << int(store::IssueOutcome::AlreadyIssued) << before;
        // A trailing blank does not make a new unit ID.
        QTest::newRow("the same unit with a trailing blank")
            << "A1" << "2 " << int(store::IssueOutcome::AlreadyIssued) << before;
        // Case counts: u1 is a new unit.
        QTest::newRow("differs in case") << "A1" << "u1" << int(store::IssueOutcome::Issued)
                                         << QStringList{"1", "2", "u1"};
        // Units belong to a key, so ID 1 under A10 is new, and A1's list is unchanged.
        QTest::newRow("the same unit ID under another key") << "A10" << "1" << int(store::IssueOutcome::Issued)
                                                            << before;
        // Unit IDs are cut to 8 characters.
        QTest::newRow("cut to 8") << "A1" << "ABCDEFGHIJ" << int(store::IssueOutcome::Issued)
                                  << QStringList{"1", "2", "ABCDEFGH"};
        QTest::newRow("blank unit ID") << "A1" << "   " << int(store::IssueOutcome::BlankUnitId) << before;
        QTest::newRow("no key chosen") << "" << "9" << int(store::IssueOutcome::NoKey) << before;
        // Quotes and pattern characters are taken as text; "%_'*?[" sorts before the digits.
        QTest::newRow("quotes and pattern characters") << "A1" << "%_'*?[" << int(store::IssueOutcome::Issued)
                                                       << QStringList{"%_'*?[", "1", "2"};
    }
    void issueUnit()
    {
        QFETCH(QString, key);
        QFETCH(QString, unit);
        Site s;
        const QString a1 = s.caption("A1");
        // Units are numbered from the system's base, 100000 for system 1, counting on by one.
        QCOMPARE(store::issueUnit(s.n, a1, "1").unitIdNumber, 100001);
        QCOMPARE(store::issueUnit(s.n, a1, "2").unitIdNumber, 100002);
        // An empty key gives an empty caption, which issueUnit turns down as NoKey.
        const store::IssuedUnit issued = store::issueUnit(s.n, key.isEmpty() ? QString() : s.caption(key), unit);
        QTEST(int(issued.outcome), "outcome");
        QTEST(store::unitEntries(s.n, a1), "unitsOfA1");
        // The number counts on over the whole system, not per key: even the issue under A10 gets
        // 100003.
        if (issued.outcome == store::IssueOutcome::Issued)
            QCOMPARE(issued.unitIdNumber, 100003);
        else
            QCOMPARE(FreshStore::count("KeyUnit"), 2);
    }

    void unitNumbersStartAtTheSystemsBase()
    {
        FreshStore fs;
        createSystem(fivePins());
        const int two = createSystem(fivePins());
        label(two, 1, 0, "A1");
        const QString a1 = store::keyCaption(store::keyUsersKeyEntry("A1", ""));
        // System 2's units start at 200001.
        QCOMPARE(store::issueUnit(two, a1, "1").unitIdNumber, 200001);
        QCOMPARE(store::issueUnit(two, a1, "2").unitIdNumber, 200002);
    }

    void unitsOfA1AreNotThoseOfA10()
    {
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        const QString john = "Smith John - SALES";
        for (const char* id : {"A1", "A10"}) {
            store::issueUnit(s.n, s.caption(id), QStringLiteral("U-%1").arg(id));
            QCOMPARE(store::assignUser(s.n, s.caption(id), QStringLiteral("U-%1").arg(id), john),
                     store::AssignOutcome::Assigned);
        }
        // A1's units leave out A10's, though "A1" begins "A10": the key is matched by its whole
        // label column.
        QCOMPARE(store::unitEntries(s.n, s.caption("A1")), QStringList{"U-A1"});
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A1")), QStringList{"U-A1 - " + john});
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A10")), QStringList{"U-A10 - " + john});
        // A caption longer than the label column still finds the key's holders.
        const QString longer = store::keyCaption(store::keyUsersKeyEntry("A1", "a-b"));
        QCOMPARE(store::unitUserEntries(s.n, longer), QStringList{"U-A1 - " + john});
        QCOMPARE(store::assignUser(s.n, longer, "U-A1", john), store::AssignOutcome::AlreadyAssigned);
    }

    void assignAndRemoveUsers()
    {
        Site s;
        const QString a1 = s.caption("A1");
        store::issueUnit(s.n, a1, "1");
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        // A holder text of more than 49 characters, to see how it is cut.
        const QString longName = QString("Featherstonehaugh-Cholmondeley") + " Maximilian - FACILITIES";
        QVERIFY(longName.size() > 49);
        store::addKeyUser(s.n, "Featherstonehaugh-Cholmondeley", "Maximilian", "Facilities");
        QVERIFY(store::holderEntries(s.n).contains(longName));

        QCOMPARE(store::assignUser(s.n, a1, "1", longName), store::AssignOutcome::Assigned);
        // The same holder on the same unit again is reported, not stored twice.
        QCOMPARE(store::assignUser(s.n, a1, "1", longName), store::AssignOutcome::AlreadyAssigned);
        QCOMPARE(store::assignUser(s.n, a1, "1", "Smith John - SALES"), store::AssignOutcome::Assigned);
        // A blank unit or a blank holder is Incomplete and writes nothing, so only two UTUIDs are
        // given out.
        QCOMPARE(store::assignUser(s.n, a1, QString(), "Smith John - SALES"), store::AssignOutcome::Incomplete);
        QCOMPARE(store::assignUser(s.n, a1, "1", QString()), store::AssignOutcome::Incomplete);
        QCOMPARE(column("SELECT UTUID FROM UsertoUnit ORDER BY rowid"), QStringList({"1", "2"}));

        // The holder text over 49 characters is stored cut, and listed so.
        const QString cut = longName.left(49);
        QCOMPARE(store::unitUserEntries(s.n, a1), QStringList({"1 - " + cut, "1 - Smith John - SALES"}));
        // removeUser with the cut entry takes that one row and returns 1.
        QCOMPARE(store::removeUser(s.n, a1, "1 - " + cut), 1);
        QCOMPARE(store::unitUserEntries(s.n, a1), QStringList({"1 - Smith John - SALES"}));
        // Another key's caption removes nothing of A1.
        QCOMPARE(store::removeUser(s.n, s.caption("A10"), "1 - Smith John - SALES"), 0);
        QCOMPARE(store::removeUser(s.n, a1, QString()), 0);
    }

    // Remove User takes the one holder row of the chosen entry, whole: not
    // the rows whose entry begins it.
    void removeUserTakesTheChosenEntryOnly_data()
    {
        // Units U1 and U10 on A1 carry three holder rows. Each row gives an entry to remove, how
        // many rows go, and what remains listed.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("left");
        const QString sales = "U1 - Lee Kim - SALES";
        const QString east = "U1 - Lee Kim - SALES EAST";
        const QString u10 = "U10 - Lee Kim - SALES";
        QTest::newRow("SALES EAST spares SALES") << east << 1 << QStringList{sales, u10};
        QTest::newRow("SALES spares SALES EAST") << sales << 1 << QStringList{east, u10};
        // Neither a longer text nor the start of an entry matches; only an entry equal in full
        // removes a row.
        QTest::newRow("an entry longer than any") << east + " 2" << 0 << QStringList{sales, east, u10};
        QTest::newRow("a beginning of an entry") << "U1 - Lee" << 0 << QStringList{sales, east, u10};
    }
    void removeUserTakesTheChosenEntryOnly()
    {
        QFETCH(QString, entry);
        Site s;
        const QString a1 = s.caption("A1");
        for (const char* unit : {"U1", "U10"})
            store::issueUnit(s.n, a1, unit);
        store::assignUser(s.n, a1, "U1", "Lee Kim - SALES");
        store::assignUser(s.n, a1, "U1", "Lee Kim - SALES EAST");
        store::assignUser(s.n, a1, "U10", "Lee Kim - SALES");
        QTEST(store::removeUser(s.n, a1, entry), "removed");
        QTEST(store::unitUserEntries(s.n, a1), "left");
    }

    void deleteUnitTakesItsHoldersAlong()
    {
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        store::addKeyUser(s.n, "Wu", "Mei", "SALES");
        for (const char* id : {"A1", "A10"}) {
            store::issueUnit(s.n, s.caption(id), "7");
            store::assignUser(s.n, s.caption(id), "7", "Smith John - SALES");
            store::assignUser(s.n, s.caption(id), "7", "Wu Mei - SALES");
        }
        store::issueUnit(s.n, s.caption("A1"), "8");
        store::assignUser(s.n, s.caption("A1"), "8", "Wu Mei - SALES");

        // Deleting unit 7 of A1 takes its two holder rows along with it.
        const store::DeletedUnit deleted = store::deleteUnit(s.n, s.caption("A1"), "7");
        QCOMPARE(deleted.units, 1);
        QCOMPARE(deleted.holders, 2);
        QCOMPARE(store::unitEntries(s.n, s.caption("A1")), QStringList{"8"});
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A1")), QStringList{"8 - Wu Mei - SALES"});
        // The same unit ID under A10 is another unit.
        QCOMPARE(store::unitEntries(s.n, s.caption("A10")), QStringList{"7"});
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A10")).size(), 2);
        // An empty unit ID deletes nothing.
        QCOMPARE(store::deleteUnit(s.n, s.caption("A1"), QString()).units, 0);
    }

    void deletedPersonKeepsTheirHolders()
    {
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        store::addKeyUser(s.n, "Smith", "John", "SALES"); // the same holder text twice
        store::addKeyUser(s.n, "Smith", "Joan", "SALES");
        store::issueUnit(s.n, s.caption("A1"), "1");
        store::assignUser(s.n, s.caption("A1"), "1", "Smith John - SALES");

        // deleteKeyUser removes every user whose holder text matches, here the two duplicates, and
        // returns how many.
        QCOMPARE(store::deleteKeyUser(s.n, "Smith John - SALES"), 2);
        QCOMPARE(store::holderEntries(s.n), QStringList{"Smith Joan - SALES"});
        // The unit holder row stores its own text, so it survives the user's deletion.
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A1")), QStringList{"1 - Smith John - SALES"});
        QCOMPARE(store::deleteKeyUser(s.n, "Smith John - SALES"), 0);
    }

    // A holder text written before a rename keeps the old department.
    void renameLeavesStoredHolderTexts()
    {
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        store::issueUnit(s.n, s.caption("A1"), "1");
        store::assignUser(s.n, s.caption("A1"), "1", "Smith John - SALES");
        store::renameDepartment(s.n, "SALES", "Stores");
        // Holder entries are built from KeyUsers and show the new name, while the holder row keeps
        // the text it was given when assigned.
        QCOMPARE(store::holderEntries(s.n), QStringList{"Smith John - STORES"});
        QCOMPARE(store::unitUserEntries(s.n, s.caption("A1")), QStringList{"1 - Smith John - SALES"});
    }

    // Numbers that a field cannot hold are refused with a message, and
    // nothing is written; a stored number that cannot be there is reported
    // as store damage.
    void numberingLimitsAndDamage_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("textInANumberField"); // damage a server's typed field refuses to hold
        // Each row stores a number at its field's last value, or text in a number field, then runs
        // action (an index into actions below). message is a fragment of the StoreError text.
        QTest::newRow("the last key user number")
            << "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
               "VALUES (1, 32767, 'Last', 'One', '')"
            << 0 << "Key users are numbered up to 32767" << false;
        QTest::newRow("the last holder number")
            << "INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (1, 32767, 'B2', '1', 'x')"
            << 1 << "Unit holders are numbered up to 32767" << false;
        QTest::newRow("the last unit number")
            << "INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (1, 2147483647, 'B2', '1')"
            << 2 << "Units are numbered up to 2147483647" << false;
        QTest::newRow("a key user number that is text")
            << "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
               "VALUES (1, 'seven', 'Last', 'One', '')"
            << 0 << "damaged" << true;
        QTest::newRow("a door number that is text")
            << "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
               "VALUES (1, 'x', 'D', '', '', '')"
            << 3 << "damaged" << true;
    }
    void numberingLimitsAndDamage()
    {
        QFETCH(QString, setup);
        QFETCH(int, action);
        QFETCH(QString, message);
        QFETCH(bool, textInANumberField);
        // SKIP_ON_SERVER skips the rows that need text in a typed number column.
        if (textInANumberField)
            SKIP_ON_SERVER("a server's number field cannot hold text");
        Site s;
        // The setup statements write SystemNumber 1, so Site's system must be system 1.
        QCOMPARE(s.n, 1);
        // A unit under A1, so the assignUser action has a unit 1 to assign to.
        store::issueUnit(s.n, s.caption("A1"), "1");
        sql(setup);
        // Taken after the setup row is in, so the comparison at the end sees only what the action
        // wrote.
        const QString before = storeDigest();
        const std::function<void()> actions[] = {
            [&] { store::addKeyUser(s.n, "Wu", "Mei", "Stores"); },
            [&] { store::assignUser(s.n, s.caption("A1"), "1", "Wu Mei - STORES"); },
            [&] { store::issueUnit(s.n, s.caption("A1"), "2"); },
            [&] { store::SaveDoor(s.n, "Gate", "", ""); },
        };
        // The action must throw StoreError; reaching QFAIL means it went through.
        try {
            actions[action]();
            QFAIL("the action went through");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
        }
        QCOMPARE(storeDigest(), before);
    }

    // ------------------------------------------------------------ side lists

    // What these calls record is what the main window's side lists read
    // through the shared views they keep open.
    void sideListsShowWhatIsRecorded()
    {
        Site s;
        auto& rs = store::runState();
        rs.CurrentSystemNumber = s.n;
        // DoorsView is opened in the run state so that doorsOfKey has a view to read.
        rs.DoorsView = store::queries::doors(s.n);
        // Cell 0 was OLD before it became A1: both IDs stay reserved for its cuts.
        const QString a1Cuts = cutsAt(s.n, 1, 0, 5);
        for (const char* id : {"OLD", "A1"})
            sql("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, 1, 0)",
                {s.n, key12(id), ScrambleText(a1Cuts + " ")});
        sql("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, 1, 1)",
            {s.n, key12("A10"), ScrambleText(cutsAt(s.n, 1, 1, 5) + " ")});
        // AllKeysView is reopened after the inserts so it holds the three rows.
        rs.AllKeysView = store::queries::allKeys(s.n);

        for (const char* door : {"Front", "Cellar", "Loft"})
            store::SaveDoor(s.n, door, "", door);
        // Cellar goes to OLD, an ID found only in AllKeys, so it is reached only through the cuts.
        for (const auto& [door, key] : {std::pair{"Front", "A1"}, {"Cellar", "OLD"}, {"Loft", "A10"}})
            store::assignDoor(s.n, store::doorEntry(door, door), store::doorKeyEntry(key, ""));
        // doorsOfKey gives each door as its label, a blank and its description.
        QCOMPARE(store::doorsOfKey(key12("A1")), QStringList{"Front Front"});

        // The block master of cells 0 to 3 opens A1, its old ID OLD, and A10.
        const QString master = keying::masterPattern(cutsAt(s.n, 1, 4, 5), "92705", 5);
        const QStringList keys =
            store::keysWhere([&](const QString& cuts) { return keying::fitsPattern(cuts, master, 5); });
        QStringList doors;
        for (const QString& id : keys)
            doors << store::doorsOfKey(id);
        // The one-pass form gives the same doors in the order of the keys asked for.
        QCOMPARE(store::doorsOfKeys(keys + keys), doors + doors);
        // Sorted, because the order keysWhere gives is not what is being tested.
        doors.sort();
        QCOMPARE(doors, QStringList({"Cellar Cellar", "Front Front", "Loft Loft"}));

        store::addKeyUser(s.n, "Smith", "John", "SALES");
        for (const char* id : {"A1", "A10"}) {
            store::issueUnit(s.n, s.caption(id), QStringLiteral("U-%1").arg(id));
            store::assignUser(s.n, s.caption(id), QStringLiteral("U-%1").arg(id), "Smith John - SALES");
        }
        // unitsOfKey gives each unit as the unit ID, a dash and the holder text.
        QCOMPARE(store::unitsOfKey(s.n, "A1"), QStringList{"U-A1-Smith John - SALES"});
    }

    // ------------------------------------------------------------ all or nothing

    // A store that fails part-way through an action (here a trigger that
    // refuses one of its statements) keeps everything as it was, and the
    // store's own text reaches the caller.
    void failingActionWritesNothing_data()
    {
        // refused names the statement kind and table the trigger refuses; condition, when not
        // empty, limits the refusal to rows where it holds. action indexes actions below.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("action");
        QTest::newRow("rename: key users refused after patterns") << "UPDATE ON KeyUsers" << "" << 0;
        // The patterns are rewritten row by row; the first is written when
        // the second is refused. (The open patterns view then follows rows
        // the store already holds so, which writes nothing.)
        QTest::newRow("rename: the patterns' second row refused")
            << "UPDATE ON Patterns" << "new.Position = 1" << 0;
        QTest::newRow("delete department: key users refused") << "UPDATE ON KeyUsers" << "" << 1;
        QTest::newRow("add user: the new department refused") << "INSERT ON Department" << "" << 2;
        QTest::newRow("delete unit: the unit refused after its holders") << "DELETE ON KeyUnit" << "" << 3;
        QTest::newRow("assign door refused") << "UPDATE ON Doors" << "" << 4;
        QTest::newRow("save door refused") << "INSERT ON Doors" << "" << 5;
    }
    void failingActionWritesNothing()
    {
        QFETCH(QString, refused);
        QFETCH(QString, condition);
        QFETCH(int, action);
        Site s;
        // A1 and A10 get departments, in two cases, so that rename and delete have key rows to
        // rewrite.
        label(s.n, 1, 0, "A1", "Sales", "Front door");
        label(s.n, 1, 1, "A10", "SALES", "Store room");
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        store::issueUnit(s.n, s.caption("A1"), "1");
        store::assignUser(s.n, s.caption("A1"), "1", "Smith John - SALES");
        store::SaveDoor(s.n, "Main Entry", "", "");
        store::SaveDoor(s.n, "Back Entry", "", "");
        // Taken before the views are opened and the refusal goes in.
        const QString before = storeDigest();
        auto& rs = store::runState();
        rs.CurrentSystemNumber = s.n;
        // Opening the views lets the end of the test check that a failed action leaves them
        // matching the store.
        store::openKeyUsersViews(s.n);
        refuseWrites("refuse", refused, "refused by the test", condition);

        const std::function<void()> actions[] = {
            [&] { store::renameDepartment(s.n, "SALES", "STORES"); },
            [&] { store::deleteDepartment(s.n, "SALES"); },
            [&] { store::addKeyUser(s.n, "Wu", "Mei", "Stores"); },
            [&] { store::deleteUnit(s.n, s.caption("A1"), "1"); },
            [&] { store::assignDoor(s.n, store::doorEntry("Main Entry", ""), s.keyEntry("A1")); },
            [&] { store::SaveDoor(s.n, "Gate", "", ""); },
        };
        try {
            actions[action]();
            QFAIL("the action went through");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.description().contains("refused by the test"), qPrintable(e.description()));
        }
        // The refusal is dropped before reading back, so the reads themselves cannot be refused.
        dropRefusal("refuse");
        const QString after = storeDigest();
        QCOMPARE(after, before);
        // One user: the add-user action left none behind.
        QCOMPARE(FreshStore::count("KeyUsers"), 1);
        // The open views show what the store holds.
        for (rs.PatternsView.MoveFirst(); !rs.PatternsView.Eof(); rs.PatternsView.MoveNext()) {
            const int position = rs.PatternsView.integer("Position");
            if (rs.PatternsView.integer("PageNumber") == 1 && position < 3)
                QCOMPARE(rs.PatternsView.text("Department"), keyDepartment(s.n, position));
        }
        QCOMPARE(rs.DepartmentView.RecordCount(), FreshStore::count("Department"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestAssignments)
#include "tst_assignments.moc"
