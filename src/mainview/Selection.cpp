/*
 * Works out, for one selected cell, every cell's role and what the lower master panel names. Cells
 * 0 to 79 form four columns (a) of four blocks (b) of five rows (c), the fifth row being the block
 * master; 80 to 99 hold line masters and, at every fifth, area masters; 100 to 103 hold the column
 * masters; from pageMasterPosition up come the page and upper masters. select walks that geometry
 * with one branch per kind of cell. iconCode and cutsFieldText turn a cell's role and texts into
 * what it shows.
 */
#include "mainview/Selection.h"

#include "mainview/PageCells.h"

namespace mainview::selection {
namespace {

PanelEntry cell(int index) { return {PanelEntry::Cell, index}; }
PanelEntry notApplicable() { return {PanelEntry::NotApplicable, -1}; }

// Cell indices of the page layout: a the column, b the block, c the row.
int changeKey(int a, int b, int c) { return 20 * a + 5 * b + c; }
int blockMaster(int a, int b) { return 20 * a + 5 * b + 4; }
int lineMaster(int b, int c) { return 80 + 5 * b + c; }
int areaMaster(int b) { return 84 + 5 * b; }
int columnMaster(int a) { return 100 + a; }

} // namespace

Selection select(int i)
{
    Selection s;
    auto& role = s.roles;
    role[i] = Selected;
    // The upper masters stand above every cell below them.
    if (i < keying::pageMasterPosition)
        for (int k = keying::pageMasterPosition; k <= keying::grandMasterPosition; ++k)
            role[k] = PreMaster;

    // A change key. Example: 27 gives a=1, b=1, c=2, so block master 29, line master 87, area
    // master 89 and column master 101.
    if (i < 80 && (i + 1) % 5 != 0) {
        const int a = i / 20, b = (i % 20) / 5, c = i % 5;
        s.block = cell(blockMaster(a, b));
        s.line = cell(lineMaster(b, c));
        s.area = cell(areaMaster(b));
        s.column = cell(columnMaster(a));
        for (int k : {blockMaster(a, b), lineMaster(b, c), areaMaster(b), columnMaster(a)})
            role[k] = PreMaster;
    } else if (i < 80) {
        // A block master, e.g. 29: keys 25 to 28 open under it, while its line is not applicable.
        const int a = i / 20, b = (i % 20) / 5;
        s.block = cell(i);
        s.line = notApplicable();
        s.area = cell(areaMaster(b));
        s.column = cell(columnMaster(a));
        for (int c = 0; c < 4; ++c)
            role[changeKey(a, b, c)] = SubKey;
        role[areaMaster(b)] = PreMaster;
        role[columnMaster(a)] = PreMaster;
    } else if (i < 100 && (i - 80) % 5 != 4) {
        // A line master, e.g. 87 (b=1, c=2): row 2 of block 1 in each column, which is cells 7,
        // 27, 47 and 67.
        const int b = (i - 80) / 5, c = (i - 80) % 5;
        s.block = notApplicable();
        s.line = cell(i);
        s.area = cell(areaMaster(b));
        s.column = notApplicable();
        for (int a = 0; a < 4; ++a)
            role[changeKey(a, b, c)] = SubKey;
        role[areaMaster(b)] = PreMaster;
    } else if (i < 100) {
        const int b = (i - 84) / 5;
        s.block = s.line = s.column = notApplicable();
        s.area = cell(i);
        for (int a = 0; a < 4; ++a) {
            for (int c = 0; c < 4; ++c)
                role[changeKey(a, b, c)] = SubKey;
            role[blockMaster(a, b)] = SubMaster;
        }
        for (int c = 0; c < 4; ++c)
            role[lineMaster(b, c)] = SubMaster;
    } else if (i < keying::pageMasterPosition) {
        const int a = i - 100;
        s.block = s.line = s.area = notApplicable();
        s.column = {PanelEntry::ColumnMaster, i};
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 4; ++c)
                role[changeKey(a, b, c)] = SubKey;
            role[blockMaster(a, b)] = SubMaster;
        }
    } else {
        // The page master or an upper master: everything of the page lies beneath it.
        s.block = s.line = s.area = s.column = {PanelEntry::AllForPage, -1};
        // Every fifth cell below 80 is a block master.
        for (int k = 0; k < 80; ++k)
            role[k] = (k + 1) % 5 == 0 ? SubMaster : SubKey;
        for (int k = 80; k < keying::pageMasterPosition; ++k)
            role[k] = SubMaster;
        for (int k = keying::pageMasterPosition; k < i; ++k)
            role[k] = SubMaster;
        for (int k = i + 1; k <= keying::grandMasterPosition; ++k)
            role[k] = PreMaster;
    }
    return s;
}

int iconCode(int role, bool empty, const QString& cellCuts, const QString& cellLabel)
{
    if (empty)
        return 15;
    // Example: a SubKey cell (2) with a Key ID and the safety mark gives 32; a label padded with
    // blanks that holds no ID counts as no Key ID.
    const bool hasId = !cellLabel.isEmpty() && !cellLabel.startsWith(QLatin1Char(' '));
    const bool unsafe = cellCuts.contains(QLatin1Char('*'));
    return role + (hasId ? 10 : 0) + (unsafe ? 20 : 0);
}

QString cutsFieldText(const QString& cellCuts, bool readPrintPinning)
{
    return readPrintPinning ? cellCuts : QStringLiteral("********");
}

} // namespace mainview::selection
