// The selection rules of the page view as plain functions: the role of every
// cell for each of the 109 selections, the lower master panel, the icon codes.
#include "keying/Layout.h"
#include "mainview/Selection.h"

#include <QtTest>

using namespace mainview::selection;

namespace {

// Whether a cell is a master is taken from the layout's own test, not from the selection under
// test.
bool isMaster(int cell) { return keying::CheckMaster(cell); }

// Lists, in ascending cell order, every position on the page whose role in s is role. The tests
// compare the result against sorted lists.
QList<int> cellsWithRole(const Selection& s, int role)
{
    QList<int> out;
    for (int k = 0; k < keying::positionsPerPage; ++k)
        if (s.roles[k] == role)
            out << k;
    return out;
}

// at, na and all build the lower-panel entries the tests expect: a named cell, a level that does
// not apply, and all of the page. The last two carry -1 as their cell.
PanelEntry at(int cell) { return {PanelEntry::Cell, cell}; }
const PanelEntry na{PanelEntry::NotApplicable, -1};
const PanelEntry all{PanelEntry::AllForPage, -1};

} // namespace

class TestSelectionRules : public QObject {
    Q_OBJECT
private slots:
    // Across all 109 selections: a cell y is a master above x exactly when
    // selecting y marks x as beneath it, sub keys are keys and sub-masters
    // are masters, and only the selected cell is selected.
    void rolesAgreeBothWaysForEveryPairOfCells()
    {
        // Every selection is computed once up front, so the pairwise check below calls select 109
        // times rather than once per pair.
        std::array<Selection, keying::positionsPerPage> sel;
        for (int i = 0; i < keying::positionsPerPage; ++i)
            sel[i] = select(i);
        for (int x = 0; x < keying::positionsPerPage; ++x) {
            QCOMPARE(cellsWithRole(sel[x], Selected), QList<int>{x});
            for (int y = 0; y < keying::positionsPerPage; ++y) {
                if (x == y)
                    continue;
                // down is x's role when y is selected; above says whether selecting x shows y as a
                // master over it. The check requires both views of the pair to agree.
                const int down = sel[y].roles[x];
                const bool above = sel[x].roles[y] == PreMaster;
                QVERIFY2(above == (down == SubKey || down == SubMaster),
                         qPrintable(QString("cells %1 and %2").arg(x).arg(y)));
                if (down == SubKey)
                    QVERIFY2(!isMaster(x), qPrintable(QString("sub key %1 of %2").arg(x).arg(y)));
                if (down == SubMaster)
                    QVERIFY2(isMaster(x), qPrintable(QString("sub-master %1 of %2").arg(x).arg(y)));
                if (above)
                    QVERIFY(isMaster(y));
            }
        }
    }

    // How many keys and masters lie beneath each kind of master, and how many
    // masters stand above each kind of cell.
    void countsByKindOfCell_data()
    {
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<int>("subKeys");
        QTest::addColumn<int>("subMasters");
        QTest::addColumn<int>("preMasters");
        // The cells are split by position. Of 0–79, every fifth cell (4, 9, …, 79) is a block
        // master and the other 64 are change keys. Of 80–99, cells 84, 89, 94 and 99 are area
        // masters and the other 16 are line masters. Cells 100–103 are column masters.
        QList<int> changeKeys, blockMasters, lineMasters, areaMasters, columnMasters;
        for (int k = 0; k < 80; ++k)
            ((k + 1) % 5 ? changeKeys : blockMasters) << k;
        for (int k = 80; k < 100; ++k)
            ((k - 80) % 5 == 4 ? areaMasters : lineMasters) << k;
        for (int k = 100; k < 104; ++k)
            columnMasters << k;
        // Example: change key 60 has the nine masters 64, 80, 84, 103 and 104–108 above it.
        QTest::newRow("64 change keys") << changeKeys << 0 << 0 << 9;
        QTest::newRow("16 block masters") << blockMasters << 4 << 0 << 7;
        QTest::newRow("16 line masters") << lineMasters << 4 << 0 << 6;
        QTest::newRow("4 area masters") << areaMasters << 16 << 8 << 5;
        QTest::newRow("4 column masters") << columnMasters << 16 << 4 << 5;
        // Beneath the page master lie 64 keys and 40 masters (16 + 16 + 4 + 4). The grand master
        // at 108 adds 104–107, giving 44, and has nothing above it.
        QTest::newRow("page master") << QList<int>{104} << 64 << 40 << 4;
        QTest::newRow("grand master of 7 pins") << QList<int>{108} << 64 << 44 << 0;
    }
    void countsByKindOfCell()
    {
        QFETCH(QList<int>, cells);
        QFETCH(int, subKeys);
        QFETCH(int, subMasters);
        QFETCH(int, preMasters);
        for (int i : cells) {
            const Selection s = select(i);
            QCOMPARE(cellsWithRole(s, SubKey).size(), subKeys);
            QCOMPARE(cellsWithRole(s, SubMaster).size(), subMasters);
            QCOMPARE(cellsWithRole(s, PreMaster).size(), preMasters);
        }
    }

    // The lower panel names, for every cell below the page master, exactly
    // the masters above it that lie on its page, each at its level.
    void lowerPanelNamesTheMastersAboveForEveryCell()
    {
        // A master's own panel may name the cell itself at its level, as block master 64 names 64,
        // so that entry is left out. The remaining named cells must equal the masters above, once
        // those at 104 and beyond are removed.
        for (int i = 0; i < 104; ++i) {
            const Selection s = select(i);
            QList<int> named;
            for (const PanelEntry& e : {s.block, s.line, s.area, s.column})
                if (e.kind == PanelEntry::Cell && e.cell != i)
                    named << e.cell;
            std::sort(named.begin(), named.end());
            QList<int> above = cellsWithRole(s, PreMaster);
            above.erase(std::remove_if(above.begin(), above.end(), [](int k) { return k >= 104; }), above.end());
            QCOMPARE(named, above);
        }
        // From the page master onward, every level of the lower panel reads AllForPage.
        for (int i = keying::pageMasterPosition; i < keying::positionsPerPage; ++i) {
            const Selection s = select(i);
            QCOMPARE(QList<PanelEntry>({s.block, s.line, s.area, s.column}), QList<PanelEntry>(4, all));
        }
    }

    void selectionsOfTheLayoutsExamples_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QList<PanelEntry>>("panel"); // block, line, area, column
        QTest::addColumn<QList<int>>("subKeys");
        QTest::addColumn<QList<int>>("preMasters");
        QTest::newRow("change key 60") << 60 << QList<PanelEntry>{at(64), at(80), at(84), at(103)} << QList<int>{}
                                       << QList<int>{64, 80, 84, 103, 104, 105, 106, 107, 108};
        QTest::newRow("block master 64") << 64 << QList<PanelEntry>{at(64), na, at(84), at(103)}
                                         << QList<int>{60, 61, 62, 63} << QList<int>{84, 103, 104, 105, 106, 107, 108};
        QTest::newRow("line master 91") << 91 << QList<PanelEntry>{na, at(91), at(94), na}
                                        << QList<int>{11, 31, 51, 71} << QList<int>{94, 104, 105, 106, 107, 108};
        QTest::newRow("column master 101")
            << 101 << QList<PanelEntry>{na, na, na, {PanelEntry::ColumnMaster, 101}}
            << QList<int>{20, 21, 22, 23, 25, 26, 27, 28, 30, 31, 32, 33, 35, 36, 37, 38}
            << QList<int>{104, 105, 106, 107, 108};
        QTest::newRow("base master 105") << 105 << QList<PanelEntry>(4, all) << QList<int>{} << QList<int>{106, 107, 108};
    }
    void selectionsOfTheLayoutsExamples()
    {
        QFETCH(int, cell);
        QFETCH(QList<PanelEntry>, panel);
        QFETCH(QList<int>, subKeys);
        QFETCH(QList<int>, preMasters);
        const Selection s = select(cell);
        QCOMPARE(QList<PanelEntry>({s.block, s.line, s.area, s.column}), panel);
        // A row with an empty sub-key list, such as base master 105, skips the sub-key check and
        // checks only the panel and the masters above.
        if (!subKeys.isEmpty())
            QCOMPARE(cellsWithRole(s, SubKey), subKeys);
        QCOMPARE(cellsWithRole(s, PreMaster), preMasters);
    }

    void iconCodes_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("cuts");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("code");
        const QString blank(20, ' ');
        // The rows fit code = role, plus 10 when the label begins with a non-blank, plus 20 when
        // the cuts end in '*'. Example: a sub-master (4) with ID "M" and cuts "10181*" gives 4 +
        // 10 + 20 = 34. A label starting with a blank, or an empty label, counts as no ID. A cell
        // flagged empty gives 15 whatever its role or label.
        QTest::newRow("unselected, no ID") << 0 << false << "10121 " << blank << 0;
        QTest::newRow("selected, with ID") << 1 << false << "10121 " << "A1" + QString(18, ' ') << 11;
        QTest::newRow("sub-master with ID, unsafe") << 4 << false << "10181*" << "M" << 34;
        QTest::newRow("pre-master, unsafe, no ID") << 3 << false << "10181*" << blank << 23;
        QTest::newRow("ID that begins with a blank") << 2 << false << "10121 " << " A1" << 2;
        QTest::newRow("empty label") << 2 << false << "10121 " << "" << 2;
        QTest::newRow("no pattern, whatever the role") << 3 << true << "0000000 " << "A1" << 15;
        // The empty-cell marker is also the text of the real seven-pin key
        // 0000000: the cell's flag decides, not its text.
        QTest::newRow("seven-pin key 0000000") << 1 << false << "0000000 " << blank << 1;
        QTest::newRow("seven-pin key 0000000 with ID") << 0 << false << "0000000 " << "Z7" << 10;
    }
    void iconCodes()
    {
        QFETCH(int, role);
        QFETCH(bool, empty);
        QFETCH(QString, cuts);
        QFETCH(QString, label);
        QFETCH(int, code);
        QCOMPARE(iconCode(role, empty, cuts, label), code);
    }

    // Without the right, the field shows eight asterisks even for a six-character pattern, so its
    // length reveals nothing.
    void cutsFieldShowsAsterisksWithoutTheRight()
    {
        QCOMPARE(cutsFieldText("10121 ", true), QStringLiteral("10121 "));
        QCOMPARE(cutsFieldText("10121 ", false), QStringLiteral("********"));
    }
};

// Unlike the other test, this one creates a full application object before running the slots.
QTEST_MAIN(TestSelectionRules)
#include "tst_selectionrules.moc"
