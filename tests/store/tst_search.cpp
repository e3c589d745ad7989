// Finding a key by its Key ID, cuts or description, the units of a key user
// or a department, and the shared views the find window leaves behind.

#include "AssignKit.h"

#include "store/Departments.h"
#include "store/KeyUsers.h"
#include "store/PageRows.h"
#include "store/RunState.h"
#include "store/Search.h"
#include "store/SharedViews.h"
#include "support/TestStore.h"

using namespace assignkit;

namespace {

// A five-pin system (master 92705) with Key IDs placed so that a careless
// prefix search would meet the wrong key first: A10 before A1 in page order.
struct Site {
    // Must stay declared first: members are built in declaration order, so the fresh store exists
    // before createSystem runs for n.
    FreshStore fs;
    // Number of the system every Site test searches in.
    int n = createSystem(fivePins());
    int lastPage = 0;
    Site()
    {
        label(n, 1, 0, "A10", "", "Store room");
        label(n, 1, 2, "A1", "", "Front door");
        label(n, 1, 3, "O'Neil", "", "Front door annex");
        label(n, 2, 0, "50%_off", "", "[sale] 100%");
        // The master key row in findByCuts expects this page, so it is read from the data instead
        // of fixed.
        lastPage = column("SELECT MAX(PageNumber) FROM Patterns WHERE SystemNumber = ?", {n}).value(0).toInt();
    }
    // The first key without a Key ID in page order.
    QPair<int, int> firstUnlabelled() const
    {
        // Unlabelled keys hold a label that begins with a blank in the padded column. The rowid
        // tie-break makes the pick deterministic when page and position repeat.
        QSqlQuery q = rowsOf("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? AND Label LIKE ' %' "
                          "ORDER BY PageNumber, Position, rowid LIMIT 1",
                          {n});
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt()};
    }
};

// A holder text longer than the 49 characters a holder row keeps.
const QString longName = QStringLiteral("Featherstonehaugh-Cholmondeley Maximilian - FACILITIES");

// Expected hit in table rows: page 0 means not found, and -1 and -2 are resolved later by the
// tests.
struct Where {
    int page;
    int position;
};

} // namespace

// Registers Where with the metatype system, which QTest::addColumn<Where> and QFETCH need.
Q_DECLARE_METATYPE(Where)

class TestSearch : public QObject {
    Q_OBJECT

    // found: page and position, or page 0 for nothing found; page -1 stands
    // for the first key without an ID.
    static void compareFound(const store::FoundKey& key, const Where& expected, const Site& s)
    {
        Where want = expected;
        // Page -1 is replaced by the first unlabelled key, so rows need not know where the system
        // put blank labels.
        if (want.page == -1) {
            const QPair<int, int> first = s.firstUnlabelled();
            want = {first.first, first.second};
        }
        // The result counts as found exactly when the expected page is not 0.
        QCOMPARE(key.found, want.page != 0);
        // Page and position are compared only for a hit; a miss's page and position are not
        // checked.
        if (key.found) {
            QCOMPARE(key.page, want.page);
            QCOMPARE(key.position, want.position);
        }
    }

private slots:
    void findByKeyId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Where>("where");
        // A10 sits at position 0 of the same page, before A1, so a prefix match would return (1,
        // 0) here.
        QTest::newRow("A1, not A10 before it") << "A1" << Where{1, 2};
        QTest::newRow("A10") << "A10" << Where{1, 0};
        // The ID is matched with its letter case.
        QTest::newRow("a1 finds neither") << "a1" << Where{0, 0};
        QTest::newRow("a beginning is not a word") << "A" << Where{0, 0};
        // A trailing blank still finds A1; the ID column is padded with blanks.
        QTest::newRow("a blank after the ID") << "A1 " << Where{1, 2};
        QTest::newRow("quote in an ID") << "O'Neil" << Where{1, 3};
        QTest::newRow("% and _ in an ID") << "50%_off" << Where{2, 0};
        // These rows expect LIKE wildcards, quotes, brackets and statement text to be taken
        // literally, and none of these IDs exists.
        QTest::newRow("% is no wildcard") << "50%" << Where{0, 0};
        QTest::newRow("_ is no wildcard") << "A_" << Where{0, 0};
        QTest::newRow("% alone") << "%" << Where{0, 0};
        QTest::newRow("* and ?") << "A*" << Where{0, 0};
        QTest::newRow("? alone") << "?" << Where{0, 0};
        QTest::newRow("bracket") << "[A]1" << Where{0, 0};
        QTest::newRow("quote alone") << "'" << Where{0, 0};
        QTest::newRow("statement text") << "A1'; DROP TABLE Patterns; --" << Where{0, 0};
        // 300 characters, more than the 12-character label column holds, find nothing.
        QTest::newRow("over-long") << QString(300, 'A') << Where{0, 0};
        // The word of a key without an ID is blank: blanks find the first of them.
        QTest::newRow("blanks only") << "   " << Where{-1, 0};
        QTest::newRow("empty") << "" << Where{-1, 0};
    }
    void findByKeyId()
    {
        QFETCH(QString, text);
        QFETCH(Where, where);
        Site s;
        const store::FoundKey key = store::findByKeyId(s.n, text);
        compareFound(key, where, s);
        // None of these rows reports a key as shown on more than one page.
        QVERIFY(!key.onNumerousPages);
        // Patterns still has rows, so the statement-text row ran no SQL of its own.
        QVERIFY(FreshStore::count("Patterns") > 0);
    }

    void findByCuts_data()
    {
        QTest::addColumn<QString>("text"); // {A1}: the cuts of A1, {PM}: of page 1's page master
        QTest::addColumn<Where>("where");  // page -2: the last page
        QTest::addColumn<bool>("numerous");
        QTest::newRow("a key's cuts") << "{A1}" << Where{1, 2} << false;
        // Six characters: only the first five, the pin count, are compared.
        QTest::newRow("more characters than pins: the first five count") << "{A1}7" << Where{1, 2} << false;
        QTest::newRow("too few digits") << "{A1}-" << Where{0, 0} << false;
        // The master key is expected in the top cell, 106, of the last page, and flagged as
        // showing on several pages.
        QTest::newRow("the master key: the top cell of the last page") << "92705" << Where{-2, 106} << true;
        // The page master of page 1 is at position 104 and belongs to that page only.
        QTest::newRow("a page master's cuts") << "{PM}" << Where{1, 104} << false;
        QTest::newRow("a letter") << "9270a" << Where{0, 0} << false;
        QTest::newRow("letters only") << "abcde" << Where{0, 0} << false;
        QTest::newRow("blanks") << "     " << Where{0, 0} << false;
        QTest::newRow("%") << "%%%%%" << Where{0, 0} << false;
        QTest::newRow("_") << "_____" << Where{0, 0} << false;
        QTest::newRow("quotes") << "'''''" << Where{0, 0} << false;
        QTest::newRow("* ? [") << "*?[]*" << Where{0, 0} << false;
        QTest::newRow("empty") << "" << Where{0, 0} << false;
    }
    void findByCuts()
    {
        QFETCH(QString, text);
        QFETCH(Where, where);
        QFETCH(bool, numerous);
        Site s;
        // Five cuts of the key at page 1, position 2 (A1).
        const QString a1 = cutsAt(s.n, 1, 2, 5);
        // "{A1}-" must be replaced before "{A1}". Otherwise the plain placeholder would be
        // replaced first and leave a trailing '-' instead of a four-digit cut string.
        text.replace("{A1}-", a1.left(4)).replace("{A1}", a1).replace("{PM}", cutsAt(s.n, 1, 104, 5));
        if (where.page == -2)
            where.page = s.lastPage;
        const store::FoundKey key = store::findByCuts(s.n, 5, text);
        compareFound(key, where, s);
        QCOMPARE(key.onNumerousPages, numerous);
    }

    // With six pins the grand master is at 107 and the group master at 106:
    // both show on every page.
    void upperMastersOfSixPinsShowOnEveryPage()
    {
        FreshStore fs;
        const int n = createSystem(sixPins());
        const store::FoundKey top = store::findByCuts(n, 6, "654321");
        QVERIFY(top.found);
        QCOMPARE(top.position, 107);
        QVERIFY(top.onNumerousPages);
        // The page master of page 1 is found at 104 but, unlike the upper masters, is not flagged
        // as showing on several pages.
        const store::FoundKey pageMaster = store::findByCuts(n, 6, cutsAt(n, 1, 104, 6));
        QCOMPARE(pageMaster.position, 104);
        QVERIFY(!pageMaster.onNumerousPages);
    }

    void findByDescription_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Where>("where");
        QTest::newRow("first in page order") << "Front door" << Where{1, 2};
        QTest::newRow("a longer one") << "Front door annex" << Where{1, 3};
        // Brackets and % match only literally.
        QTest::newRow("pattern characters are plain") << "[sale] 100%" << Where{2, 0};
        QTest::newRow("% is no wildcard") << "%" << Where{0, 0};
        // An empty entry finds nothing here, unlike an empty Key ID, which finds the first
        // unlabelled key.
        QTest::newRow("nothing chosen") << "" << Where{0, 0};
    }
    void findByDescription()
    {
        QFETCH(QString, entry);
        QFETCH(Where, where);
        Site s;
        compareFound(store::findByDescription(s.n, entry), where, s);
    }

    // The exact description comes before one that merely begins with it, and
    // Go again from a match moves on to the next one, round to the first.
    void findByDescriptionAgain_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Where>("current"); // the key shown now; page 0 for none
        QTest::addColumn<Where>("where");
        QTest::newRow("Office before Office 2") << "Office" << Where{0, 0} << Where{1, 1};
        QTest::newRow("again: the second Office") << "Office" << Where{1, 1} << Where{2, 0};
        QTest::newRow("again: round to the first") << "Office" << Where{2, 0} << Where{1, 1};
        QTest::newRow("shown key no match: the first") << "Office" << Where{1, 2} << Where{1, 1};
        QTest::newRow("Office 2") << "Office 2" << Where{0, 0} << Where{1, 0};
        QTest::newRow("Office 2 again stays") << "Office 2" << Where{1, 0} << Where{1, 0};
        QTest::newRow("no exact one: the beginning") << "Offi" << Where{0, 0} << Where{1, 0};
        QTest::newRow("no exact one, again") << "Offi" << Where{1, 0} << Where{1, 1};
        QTest::newRow("no exact one, round") << "Offi" << Where{2, 0} << Where{1, 0};
        QTest::newRow("none") << "Kitchen" << Where{1, 1} << Where{0, 0};
    }
    void findByDescriptionAgain()
    {
        QFETCH(QString, entry);
        QFETCH(Where, current);
        QFETCH(Where, where);
        FreshStore fs;
        const int n = createSystem(fivePins());
        // Layout: page 1 has "Office 2" at 0, "Office" at 1 and "Lab" at 2; page 2 has "Office" at
        // 0.
        label(n, 1, 0, "K0", "", "Office 2");
        label(n, 1, 1, "K1", "", "Office");
        label(n, 1, 2, "K2", "", "Lab");
        label(n, 2, 0, "K3", "", "Office");
        // The key shown now, given to the search as its starting point; page 0 leaves found false.
        store::FoundKey shown;
        shown.found = current.page != 0;
        shown.page = current.page;
        shown.position = current.position;
        const store::FoundKey key = store::findByDescription(n, entry, shown);
        QCOMPARE(key.found, where.page != 0);
        if (key.found) {
            QCOMPARE(key.page, where.page);
            QCOMPARE(key.position, where.position);
        }
    }

    void keysOfUsersAndDepartments_data()
    {
        QTest::addColumn<bool>("byDepartment");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("keys");
        // labelColumn pads to 12, so each expected row begins with the padded Key ID.
        const QString a1 = store::labelColumn("A1");
        const QString a10 = store::labelColumn("A10");
        // Unit 3 of A1 is assigned twice and both holders are listed, the cut long name before
        // Young Amy. Units 4 to 7 of A10 come from the loop in the test slot.
        const QStringList everyUnit{a1 + "  1 - Smith John - SALES", a1 + "  3 - " + longName.left(49),
                                    a1 + "  3 - Young Amy - EVERYONE", a10 + "  2 - Wu Mei - STORES",
                                    a10 + "  4 - Brown Al - ART", a10 + "  5 - Lee Kim - DEPART",
                                    a10 + "  6 - Chan Bo - ALLERGY CLINIC", a10 + "  7 - Ray Jo - MART"};
        // Looking up a user gives the holder first, then the padded ID and unit, the other way
        // round from department rows.
        QTest::newRow("a user") << false << "Smith John - SALES" << QStringList{"Smith John - SALES - " + a1 + "  1"};
        QTest::newRow("a user's text other than stored") << false << "Smith John - SALE" << QStringList{};
        // The stored holder was cut to 49 characters, so the full text matches nothing.
        QTest::newRow("a user whose holder text was longer than 49")
            << false << longName << QStringList{};
        QTest::newRow("a department") << true << "SALES" << QStringList{a1 + "  1 - Smith John - SALES"};
        QTest::newRow("another department") << true << "STORES" << QStringList{a10 + "  2 - Wu Mei - STORES"};
        // "ALL STAFF", "EVERYONE" and other letter cases list every unit, including holders of
        // other departments.
        QTest::newRow("ALL STAFF lists every unit") << true << "ALL STAFF" << everyUnit;
        QTest::newRow("All Staff") << true << "All Staff" << everyUnit;
        QTest::newRow("EVERYONE lists every unit") << true << "EVERYONE" << everyUnit;
        QTest::newRow("everyone") << true << "everyone" << everyUnit;
        QTest::newRow("% is no wildcard") << true << "%" << QStringList{};
        QTest::newRow("quote") << false << "'" << QStringList{};
        // A department is the whole text after the name, not its last letters.
        QTest::newRow("ART is not DEPART or MART")
            << true << "ART" << QStringList{a10 + "  4 - Brown Al - ART"};
        QTest::newRow("DEPART") << true << "DEPART" << QStringList{a10 + "  5 - Lee Kim - DEPART"};
        QTest::newRow("ALLERGY CLINIC is a department, not everyone")
            << true << "ALLERGY CLINIC" << QStringList{a10 + "  6 - Chan Bo - ALLERGY CLINIC"};
    }
    void keysOfUsersAndDepartments()
    {
        QFETCH(bool, byDepartment);
        QFETCH(QString, chosen);
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "Sales");
        store::addKeyUser(s.n, "Wu", "Mei", "Stores");
        store::addKeyUser(s.n, "Young", "Amy", "Everyone");
        store::addKeyUser(s.n, "Featherstonehaugh-Cholmondeley", "Maximilian", "Facilities");
        // Captions of A1 and A10 in the form that issueUnit and assignUser take.
        const QString a1 = store::keyCaption(store::keyUsersKeyEntry("A1", ""));
        const QString a10 = store::keyCaption(store::keyUsersKeyEntry("A10", ""));
        store::issueUnit(s.n, a1, "1");
        store::issueUnit(s.n, a10, "2");
        store::issueUnit(s.n, a1, "3");
        store::assignUser(s.n, a1, "1", "Smith John - SALES");
        store::assignUser(s.n, a10, "2", "Wu Mei - STORES");
        store::assignUser(s.n, a1, "3", "Young Amy - EVERYONE");
        store::assignUser(s.n, a1, "3", longName);
        // Departments that end alike or begin like "All".
        const char* const others[][3] = {
            {"Brown", "Al", "ART"}, {"Lee", "Kim", "DEPART"}, {"Chan", "Bo", "ALLERGY CLINIC"}, {"Ray", "Jo", "MART"}};
        // Units 4 to 7 go to A10 in the order of others, matching the last four rows of everyUnit.
        int unit = 4;
        for (const auto& o : others) {
            store::addKeyUser(s.n, o[0], o[1], o[2]);
            const QString u = QString::number(unit++);
            store::issueUnit(s.n, a10, u);
            store::assignUser(s.n, a10, u, store::holderText(o[0], o[1], o[2]));
        }
        // QTEST compares the list with the "keys" column of the current row.
        QTEST(byDepartment ? store::keysOfDepartment(s.n, chosen) : store::keysOfUser(s.n, chosen), "keys");
    }

    // Whom a stored holder text (Lastname Firstname - Department, cut to 49)
    // belongs to: the whole name and the whole department, never a beginning
    // or an end of either.
    void holderRules_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("inDepartment");
        // The long name is 54 characters, so the first 49 end in "- FACIL". The name still matches
        // in full; FACILITIES does not.
        const QString longHolder = longName.left(49); // department cut off
        QTest::newRow("own name and department") << "Smith John - SALES" << "Smith John" << true << "SALES" << true;
        QTest::newRow("a shorter name is another person")
            << "Smith John - SALES" << "Smith Jo" << false << "ES" << false;
        // A name that is only a beginning, even one ending in a blank, is not a match.
        QTest::newRow("a name ending in a blank") << "Smith John - SALES" << "Smith " << false << "" << false;
        // A trailing blank in the department fails here, unlike SameDepartment, which accepted
        // "SALES      ".
        QTest::newRow("a longer name") << "Smith Jo - LAB" << "Smith John" << false << "LAB " << false;
        QTest::newRow("letter case counts") << "Smith John - SALES" << "smith john" << false << "sales" << false;
        // A holder with nothing after " - " has the empty department.
        QTest::newRow("no department") << "Adams Zoe - " << "Adams Zoe" << true << "" << true;
        QTest::newRow("department's end") << "Lee Kim - DEPART" << "Lee" << false << "ART" << false;
        QTest::newRow("holder cut inside the department")
            << longHolder << "Featherstonehaugh-Cholmondeley Maximilian" << true << "FACILITIES" << false;
        // A 49-character holder with no " - " is taken as naming a 50-character name that begins
        // with it, yet it is in no department, not even the empty one.
        QTest::newRow("name over the stored width")
            << QString(49, 'x') << QString(50, 'x') << true << "" << false;
        QTest::newRow("empty name") << "Smith John - SALES" << "" << false << "" << false;
    }
    void holderRules()
    {
        QFETCH(QString, holder);
        QFETCH(QString, name);
        QFETCH(QString, department);
        QTEST(store::holderIsNamed(holder, name), "named");
        QTEST(store::holderIsInDepartment(holder, department), "inDepartment");
    }

    // "All" or "Everyone" as the department's first word means every unit.
    void departmentsMeaningEveryone_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("everyone");
        QTest::newRow("ALL") << "ALL" << true;
        QTest::newRow("All Staff") << "All Staff" << true;
        QTest::newRow("all staff") << "all staff" << true;
        QTest::newRow("EVERYONE") << "EVERYONE" << true;
        QTest::newRow("Everyone Else") << "Everyone Else" << true;
        // Only a whole first word counts: ALLERGY, ALLOCATIONS and EVERYONES begin with the
        // letters but not the word, and SMALL only contains ALL.
        QTest::newRow("ALLERGY CLINIC") << "ALLERGY CLINIC" << false;
        QTest::newRow("ALLOCATIONS") << "ALLOCATIONS" << false;
        QTest::newRow("EVERYONES") << "EVERYONES" << false;
        QTest::newRow("SMALL") << "SMALL" << false;
        QTest::newRow("empty") << "" << false;
    }
    void departmentsMeaningEveryone()
    {
        QFETCH(QString, department);
        QTEST(store::departmentMeansEveryone(department), "everyone");
    }

    void findWindowLists()
    {
        Site s;
        store::addKeyUser(s.n, "Smith", "John", "Sales");
        // "adams" is listed before "Smith" in the expected list, so the users are not in byte
        // order.
        store::addKeyUser(s.n, "adams", "Zoe", "");
        // A department starting with a blank and an empty one are added directly; neither appears
        // in the departments list.
        sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, ' HIDDEN'), (?, '')", {s.n, s.n});
        const store::FindKeyLists lists = store::loadFindKey(s.n);
        QCOMPARE(lists.users, QStringList({"adams Zoe - ", "Smith John - SALES"}));
        QCOMPARE(lists.departments, QStringList{"SALES"});
        QCOMPARE(lists.descriptions, QStringList({"[sale] 100%", "Front door", "Front door annex", "Store room"}));
        QVERIFY(lists.hasPatterns);
    }

    // The find window opens the shared views again; from then on PatternsView
    // is in page and position order for every window that reads it, also
    // after a later write opens it again.
    void searchLeavesThePatternsViewInPageOrder()
    {
        Site s;
        auto& rs = store::runState();
        rs.CurrentSystemNumber = s.n;
        // The view is first opened in label order, the order the find window must replace.
        store::openPatternsView(s.n, store::PatternOrder::ByLabel);
        auto positions = [&] {
            QList<QPair<int, int>> out;
            for (rs.PatternsView.MoveFirst(); !rs.PatternsView.Eof(); rs.PatternsView.MoveNext())
                out << qMakePair(rs.PatternsView.integer("PageNumber"), rs.PatternsView.integer("Position"));
            return out;
        };
        QList<QPair<int, int>> before = positions();
        QList<QPair<int, int>> sorted = before;
        std::sort(sorted.begin(), sorted.end());
        // Label order must differ from page order here, or the later checks would prove nothing.
        QVERIFY(before != sorted);

        // A door row with A1's cuts label, so the reopened DoorsView is expected to hold one
        // record.
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, 10001, 'Gate', '', '', ?)",
            {s.n, store::labelColumn("A1")});
        // Only the reopening of the views is tested; the returned lists are not used.
        store::loadFindKey(s.n);
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);
        QCOMPARE(positions(), sorted);
        QCOMPARE(rs.DoorsView.RecordCount(), 1);
        QVERIFY(rs.KeyUsersView.isOpen() && rs.DepartmentView.isOpen());

        // A later write that opens the view again keeps the order.
        store::addKeyUser(s.n, "Smith", "John", "SALES");
        store::renameDepartment(s.n, "SALES", "STORES");
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);
        QCOMPARE(positions(), sorted);
        // The page view draws in the view's order.
        const std::vector<store::PageRow> page = store::pageRows(s.n, 1, {}, rs.PatternsViewOrder);
        // The first row drawn for page 1 is position 0, A10, following the view's page order.
        QCOMPARE(page.front().position, 0);
        QCOMPARE(page.front().label, store::labelColumn("A10"));
    }

    void damagedPageNumberIsReported()
    {
        // Needs a store whose integer column accepts text; a server rejects the bad value before
        // the search could meet it.
        SKIP_ON_SERVER("a server's whole-number field cannot hold text");
        Site s;
        sql("UPDATE Patterns SET PageNumber = 'one' WHERE SystemNumber = ? AND Label = ?",
              {s.n, store::labelColumn("A1")});
        // The search must throw a StoreError that names the damaged column, not read the text as a
        // page.
        try {
            store::findByKeyId(s.n, "A1");
            QFAIL("a damaged page number was taken as a page");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.description().contains("Patterns.PageNumber"), qPrintable(e.description()));
        }
    }

    void emptySystemFindsNothing()
    {
        FreshStore fs;
        // System 7 was never created in this fresh store, so every search and list comes back
        // empty.
        QVERIFY(!store::findByKeyId(7, "A1").found);
        QVERIFY(!store::findByKeyId(7, "").found);
        QVERIFY(!store::findByCuts(7, 5, "12345").found);
        QVERIFY(!store::findByDescription(7, "x").found);
        // ALL would mean every unit, but with no units it lists none.
        QVERIFY(store::keysOfDepartment(7, "ALL").isEmpty());
        const store::FindKeyLists lists = store::loadFindKey(7);
        QVERIFY(lists.users.isEmpty() && lists.departments.isEmpty() && lists.descriptions.isEmpty());
        QVERIFY(!lists.hasPatterns);
    }
};

// Same GUI-less main as the other test file; moc output is included for the class defined here.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
