// Selecting a cell: the fields, the master panel, the roles of the other
// cells and their icon codes.
#include "MainKit.h"

#include <QSet>

using namespace mainkit;

namespace {

// Labels every pattern after its position ("K60"), so that the panel shows
// which cell it took each level from.
int labelledSystem(const SystemShape& shape)
{
    const int n = createSystem(shape);
    // The filter is on SystemNumber alone, so every page of the system is relabelled. For example,
    // position 60 gets Label K60 and Description "door of 60", which the panel checks in the
    // selection test compare against.
    sql("UPDATE Patterns SET Label = 'K' || Position, Description = 'door of ' || Position "
        "WHERE SystemNumber = ?",
        {n});
    return n;
}

using Cells = QList<int>;

// Both ends are inclusive, so range(104, 108) yields the five cells 104 to 108. When from is
// greater than to, the list is empty.
Cells range(int from, int to)
{
    Cells out;
    for (int k = from; k <= to; ++k)
        out << k;
    return out;
}
// Skips every fifth cell (4, 9, … 79), leaving the 64 cells below 80 that are not block masters.
Cells changeKeys()
{
    Cells out;
    for (int k = 0; k < 80; ++k)
        if ((k + 1) % 5 != 0)
            out << k;
    return out;
}
// The 16 cells 4, 9, … 79, which together with changeKeys() cover exactly 0 to 79.
Cells blockMasters()
{
    Cells out;
    for (int k = 4; k < 80; k += 5)
        out << k;
    return out;
}

} // namespace

// Each test builds a fresh store and a GUI service set, opens the main form on a newly created
// system, clicks a cell, and reads the form's controls and its CellState and CellCuts arrays.
class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // The selection table: which cells fill the lower master panel, and the
    // role every other cell takes (2 sub key, 3 pre-master, 4 sub-master).
    void selectionNamesTheMastersAndMarksTheRoles_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QStringList>("panel"); // Block, Line, Area, Column IDs
        QTest::addColumn<Cells>("sub");
        QTest::addColumn<Cells>("pre");
        QTest::addColumn<Cells>("subMaster");
        // Cells 104 to 108 are the page-level masters. They are expected as pre-masters for every
        // change key and for the lower masters.
        const Cells upper = range(104, 108);

        // The change-key rows agree with these rules for a key k: block master is the end of its
        // group of five, line master is 80 + k % 20, area master is 84 + 5 * ((k % 20) / 5), and
        // column master is 100 + k / 20. For 60 that gives 64, 80, 84 and 103; for 27 it gives 29,
        // 87, 89 and 101.
        QTest::newRow("change key 60") << 60 << QStringList{"K64", "K80", "K84", "K103"} << Cells{}
                                       << (Cells{64, 80, 84, 103} + upper) << Cells{};
        QTest::newRow("change key 27") << 27 << QStringList{"K29", "K87", "K89", "K101"} << Cells{}
                                       << (Cells{29, 87, 89, 101} + upper) << Cells{};
        QTest::newRow("block master 64") << 64 << QStringList{"K64", "N/A", "K84", "K103"} << Cells{60, 61, 62, 63}
                                         << (Cells{84, 103} + upper) << Cells{};
        QTest::newRow("line master 85") << 85 << QStringList{"N/A", "K85", "K89", "N/A"} << Cells{5, 25, 45, 65}
                                        << (Cells{89} + upper) << Cells{};
        // Builds 5–8, 25–28, 45–48 and 65–68: the 16 change keys whose k % 20 falls in 5..8, which
        // are the keys under area 89.
        Cells area1;
        for (int a = 0; a < 4; ++a)
            for (int c = 0; c < 4; ++c)
                area1 << 20 * a + 5 + c;
        QTest::newRow("area master 89") << 89 << QStringList{"N/A", "N/A", "K89", "N/A"} << area1 << upper
                                        << Cells{9, 29, 49, 69, 85, 86, 87, 88};
        Cells column1;
        // Cells 20 to 39 without 24, 29, 34 and 39, giving the 16 change keys under column 101.
        for (int k = 20; k < 40; ++k)
            if ((k + 1) % 5 != 0)
                column1 << k;
        QTest::newRow("column master 101") << 101 << QStringList{"N/A", "N/A", "N/A", "Column Master"} << column1
                                           << upper << Cells{24, 29, 34, 39};
        // QStringList(4, text) repeats the text four times, because a page-level master fills all
        // four lower fields alike. For group master 106, the page and base masters 104 and 105
        // move from pre-masters to sub-masters.
        QTest::newRow("page master 104") << 104 << QStringList(4, "All for this Page") << changeKeys()
                                         << range(105, 108) << (blockMasters() + range(80, 103));
        QTest::newRow("group master 106") << 106 << QStringList(4, "All for this Page") << changeKeys()
                                          << range(107, 108) << (blockMasters() + range(80, 105));
    }
    void selectionNamesTheMastersAndMarksTheRoles()
    {
        QFETCH(int, cell);
        QFETCH(QStringList, panel);
        QFETCH(Cells, sub);
        QFETCH(Cells, pre);
        QFETCH(Cells, subMaster);
        FreshStore fs;
        GuiServices services;
        // sevenPins gives all five upper levels, so the upper-panel checks below can expect K104
        // to K108.
        frmMain* w = openMain(labelledSystem(sevenPins()));
        QVERIFY(w);
        clickCell(w, cell);
        QCOMPARE(store::runState().CurrentPosition, cell);

        // Collected in the same order as the panel column (block, line, area, column) so one
        // QCOMPARE covers all four.
        const QStringList shown{w->controls().lblBlockMasterID->text().trimmed(), w->controls().lblLineMasterID->text().trimmed(),
                                w->controls().lblAreaMasterID->text().trimmed(), w->controls().lblColumnMasterID->text().trimmed()};
        QCOMPARE(shown, panel);
        if (panel[0] == "N/A")
            QCOMPARE(w->controls().lblBlockMasterDesc->text(), QStringLiteral("N/A"));
        if (panel[0] == "All for this Page")
            QCOMPARE(w->controls().lblColumnMasterDesc->text(), QStringLiteral("N/A"));
        // Only column master 101 shows "Column Master" as its ID. Its description then comes from
        // labelledSystem as "door of 101".
        if (panel[3] == "Column Master")
            QCOMPARE(w->controls().lblColumnMasterDesc->text().trimmed(), QStringLiteral("door of %1").arg(cell));
        // The description follows the area ID: K84 must show "door of 84".
        if (panel[2].startsWith('K'))
            QCOMPARE(w->controls().lblAreaMasterDesc->text().trimmed(), "door of " + panel[2].mid(1));
        // The upper panel is the same for every selection.
        QCOMPARE(w->controls().lblGrandMasterID->text().trimmed(), QStringLiteral("K108"));
        QCOMPARE(w->controls().lblSystemMasterID->text().trimmed(), QStringLiteral("K107"));
        QCOMPARE(w->controls().lblGroupMasterID->text().trimmed(), QStringLiteral("K106"));
        QCOMPARE(w->controls().lblBaseMasterID->text().trimmed(), QStringLiteral("K105"));
        QCOMPARE(w->controls().lblPageMasterID->text().trimmed(), QStringLiteral("K104"));

        // The order of the tests matters: the clicked cell is role 1 even though it appears in
        // none of the lists, and a cell in no list keeps role 0. For example, a sub key whose cuts
        // hold '*' must show 2 + 10 + 20 = 32.
        for (int k = 0; k < keying::positionsPerPage; ++k) {
            int role = 0;
            if (k == cell)
                role = 1;
            else if (sub.contains(k))
                role = 2;
            else if (pre.contains(k))
                role = 3;
            else if (subMaster.contains(k))
                role = 4;
            // Every key here has an ID: the code is its role plus 10, and 20
            // more when it breaks the safety factor.
            const int code = w->cells().CellState[k];
            const int mark = w->cells().CellCuts[k].contains('*') ? 20 : 0;
            // The failure message names the cell and the code actually found, so a failing row
            // points at one position.
            QVERIFY2(code == role + 10 + mark, qPrintable(QStringLiteral("cell %1: %2").arg(k).arg(code)));
        }
    }

    void iconCodesAddTheIdAndSafetyMarks()
    {
        FreshStore fs;
        GuiServices services;
        SystemShape shape = fivePins();
        // With safety set to "4" on five pins, some change keys get '*' in their cuts. The loop
        // below needs one such key beside an unmarked one.
        shape.safety = "4";
        const int n = createSystem(shape);
        frmMain* w = openMain(n);
        QVERIFY(w);
        // A block with one plain and one marked change key.
        int block = -1, plain = -1, marked = -1;
        for (int b = 4; b < 80 && block < 0; b += 5) {
            // Both indices are reset for each block, so a match is never assembled from two
            // different blocks.
            plain = marked = -1;
            for (int k = b - 4; k < b; ++k)
                (w->cells().CellCuts[k].endsWith('*') ? marked : plain) = k;
            if (plain >= 0 && marked >= 0)
                block = b;
        }
        QVERIFY(block >= 0);
        // Uses the same area rule as the selection table: block 64 gives 84 + 5 * 0 = 84, and
        // block 69 gives 84 + 5 * 1 = 89.
        const int area = 84 + 5 * ((block % 20) / 5);
        // Only the marked key and the block master get a label. The plain key stays without an ID,
        // so its code lacks the +10.
        sql("UPDATE Patterns SET Label = 'LBL' WHERE SystemNumber = ? AND PageNumber = 1 AND Position IN (?, ?)",
            {n, marked, block});
        // Moving to page 2 and back reloads page 1, so the labels written straight to the table
        // are picked up.
        w->controls().scrlPage->setValue(2);
        w->controls().scrlPage->setValue(1);
        clickCell(w, block); // a block master: the four keys below are sub keys
        const auto& s = w->cells().CellState;
        // The selected block master has an ID: 1 + 10 = 11.
        QCOMPARE(s[block], 11);
        QCOMPARE(s[marked], 32);
        QCOMPARE(s[plain], 2);
        // Taking the value modulo 20 accepts both 3 and 23.
        QCOMPARE(s[area] % 20, 3); // a pre-master without ID, with or without the line
        QCOMPARE(s[107], 15);
        QCOMPARE(w->controls().ChgKey[marked]->property("iconName").toString(), QStringLiteral("NRUsedSubKey"));
        QCOMPARE(w->controls().ChgKey[block]->property("iconName").toString(), QStringLiteral("UsedActiveKey"));
        QCOMPARE(w->controls().ChgKey[plain]->property("iconName").toString(), QStringLiteral("SubKey"));
        // Once the marked key is selected it becomes role 1 with ID and mark (1 + 10 + 20 = 31).
        // The block master above it turns into a labelled pre-master (3 + 10 = 13).
        clickCell(w, marked);
        QCOMPARE(s[marked], 31);
        QCOMPARE(s[block], 13);
    }

    void cutsAreShownOnlyWithTheRightToReadThem_data()
    {
        QTest::addColumn<bool>("readPrint");
        QTest::newRow("with ReadPrintPinning") << true;
        QTest::newRow("without") << false;
    }
    void cutsAreShownOnlyWithTheRightToReadThem()
    {
        QFETCH(bool, readPrint);
        FreshStore fs;
        GuiServices services;
        Rights rights;
        rights.readPrintPinning = readPrint;
        frmMain* w = openMain(createSystem(fivePins()), rights);
        QVERIFY(w);
        clickCell(w, 5);
        // Compared without trimming, so the trailing space in the shown cuts is part of the
        // expectation.
        QCOMPARE(w->controls().lblCuts->text(), readPrint ? QStringLiteral("10141 ") : QStringLiteral("********"));
        QCOMPARE(w->controls().cmdPinning->isEnabled(), readPrint);
    }

    void unlabelledUnsafeKeyWarnsAndStaysSelected_data()
    {
        QTest::addColumn<bool>("labelled");
        QTest::newRow("without a Key ID") << false;
        QTest::newRow("with a Key ID") << true;
    }
    void unlabelledUnsafeKeyWarnsAndStaysSelected()
    {
        QFETCH(bool, labelled);
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        frmMain* w = openMain(n);
        QVERIFY(w);
        int marked = -1;
        // Takes the first cell below 104 whose cuts end in '*'.
        for (int k = 0; k < 104 && marked < 0; ++k)
            if (w->cells().CellCuts[k].endsWith('*'))
                marked = k;
        QVERIFY(marked >= 0);
        if (labelled) {
            sql("UPDATE Patterns SET Label = 'SAFE1' WHERE SystemNumber = ? AND PageNumber = 1 AND Position = ?",
                {n, marked});
            w->controls().scrlPage->setValue(2);
            w->controls().scrlPage->setValue(1);
        }
        // Clearing the recorded boxes first means only dialogs raised by the click are counted.
        services.dialogs.boxes.clear();
        clickCell(w, marked);
        const QStringList warned{"This Pattern is Not Recomended for use due to Safety Factor Limitation!"};
        QCOMPARE(services.dialogs.texts(), labelled ? QStringList{} : warned);
        if (!labelled)
            QCOMPARE(services.dialogs.boxes.first().title, QStringLiteral("Cylindra for Test Locks"));
        QCOMPARE(store::runState().CurrentPosition, marked);
        // Modulo 10 strips the +10 ID and +20 mark, so 11, 21 and 31 all pass as role 1.
        QCOMPARE(w->cells().CellState[marked] % 10, 1);
    }

    // The levels above the master key stay empty and are hidden; the level
    // that holds the master key is captioned Grand Master.
    void masterPanelFollowsThePinCount_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<QList<bool>>("shown"); // Grand, System, Group
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("masterCaptionCell"); // where the master key's ID shows
        QTest::newRow("5 pins") << "5" << QList<bool>{false, false, true}
                                << QStringList{"Grand Master", "System Master", "Grand Master"} << "group";
        QTest::newRow("6 pins") << "6" << QList<bool>{false, true, true}
                                << QStringList{"Grand Master", "Grand Master", "Group Master"} << "system";
        QTest::newRow("7 pins") << "7" << QList<bool>{true, true, true}
                                << QStringList{"Grand Master", "System Master", "Group Master"} << "grand";
    }
    void masterPanelFollowsThePinCount()
    {
        QFETCH(QString, pins);
        QFETCH(QList<bool>, shown);
        QFETCH(QStringList, captions);
        QFETCH(QString, masterCaptionCell);
        FreshStore fs;
        GuiServices services;
        const SystemShape shape = pins == "5" ? fivePins() : pins == "6" ? sixPins() : sevenPins();
        const int n = labelledSystem(shape);
        // Position 101 + pins is 106, 107 or 108 for 5, 6 or 7 pins. This overrides the K label
        // labelledSystem gave that cell, so "TOP" shows which ID field holds the master key.
        sql("UPDATE Patterns SET Label = 'TOP' WHERE SystemNumber = ? AND Position = ?",
            {n, 101 + pins.toInt()});
        frmMain* w = openMain(n);
        QVERIFY(w);
        clickCell(w, 12);
        const QList<QList<QLabel*>> levels{
            {w->controls().lblGrandMaster, w->controls().lblGrandMasterID, w->controls().lblGrandMasterDesc},
            {w->controls().lblSystemMaster, w->controls().lblSystemMasterID, w->controls().lblSystemMasterDesc},
            {w->controls().lblGroupMaster, w->controls().lblGroupMasterID, w->controls().lblGroupMasterDesc},
        };
        // All three labels of a level must share the expected visibility, while the caption check
        // runs for hidden levels too.
        for (int l = 0; l < 3; ++l) {
            for (QLabel* label : levels[l])
                QCOMPARE(label->isVisible(), shown[l]);
            QCOMPARE(levels[l][0]->text(), captions[l]);
        }
        // The six lower levels stay visible for every pin count.
        for (QLabel* always : {w->controls().lblBaseMaster, w->controls().lblPageMaster, w->controls().lblAreaMaster, w->controls().lblColumnMaster,
                               w->controls().lblLineMaster, w->controls().lblBlockMaster})
            QVERIFY(always->isVisible());
        QLabel* masterId = masterCaptionCell == "group"    ? w->controls().lblGroupMasterID
                           : masterCaptionCell == "system" ? w->controls().lblSystemMasterID
                                                           : w->controls().lblGrandMasterID;
        QCOMPARE(masterId->text().trimmed(), QStringLiteral("TOP"));
    }

    void selectionShowsTheCellsRecordInTheFields()
    {
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        sql("UPDATE Patterns SET Label = 'B-12', Department = 'Stores', Description = 'Back stair' "
            "WHERE SystemNumber = ? AND PageNumber = 1 AND Position = 6",
            {n});
        frmMain* w = openMain(n);
        QVERIFY(w);
        // The stale entries show that selecting a cell empties both lists rather than appending to
        // them.
        w->controls().lstActiveDoors->addItem("stale");
        w->controls().lstKeyUsers->addItem("stale");
        clickCell(w, 6);
        QCOMPARE(w->controls().txtKeyID->text().trimmed(), QStringLiteral("B-12"));
        // 'Stores' is stored but "STORES" is expected in the department box.
        QCOMPARE(w->controls().cmbDepartment->currentText().trimmed(), QStringLiteral("STORES"));
        QCOMPARE(w->controls().txtDescription->toPlainText().trimmed(), QStringLiteral("Back stair"));
        QCOMPARE(w->controls().txtKeyID->selectionStart(), 0);
        // The key ID is selected from its start for at most 12 characters; "B-12" has 4, so 4 are
        // selected.
        QCOMPARE(w->controls().txtKeyID->selectedText().size(), qMin(12, w->controls().txtKeyID->text().size()));
        QCOMPARE(w->controls().lstActiveDoors->count(), 0);
        QCOMPARE(w->controls().lstKeyUsers->count(), 0);
        // Loading the record into the fields must not count as an edit.
        QVERIFY(!w->keyRecordChanged());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot, each
// data-driven test once per row.
QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
