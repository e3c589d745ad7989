#pragma once

#include "keying/Layout.h"

#include <QString>
#include <QStringList>

#include <array>

// The page view's cell cache: what the main window knows of the 109 positions
// of the page it shows. Selection and key-record editing work on these values,
// never on the store.
namespace mainview {

// The cut text of a cell that holds no pattern (seven zeros and a blank,
// whatever the number of pins). A real seven-pin key of cuts 0000000 without
// the safety mark has the same text, so whether a cell is empty is its own
// flag (CellEmpty), never read from the text.
inline const QString EmptyCellCuts = QStringLiteral("0000000 ");

// Widths of the cached texts.
inline constexpr int LabelWidth = 20;
inline constexpr int DescriptionWidth = 60;
inline constexpr int DepartmentWidth = 34;

struct PageCells {
    std::array<QString, keying::positionsPerPage> CellCuts;        // cuts and safety mark, or EmptyCellCuts
    std::array<QString, keying::positionsPerPage> CellTip;         // hover text
    std::array<QString, keying::positionsPerPage> CellLabel;       // Key ID, 20 characters
    std::array<QString, keying::positionsPerPage> CellDescription; // 60 characters
    std::array<QString, keying::positionsPerPage> CellDepartment;  // 34 characters
    std::array<int, keying::positionsPerPage> CellState{};         // role code, then icon code
    std::array<bool, keying::positionsPerPage> CellEmpty{};        // no pattern at this position

    PageCells() { reset(); }
    // Every cell empty, state 0.
    void reset();
    // Every cell empty; the states stay as they are.
    void clearTexts();
    bool isEmpty(int cell) const { return CellEmpty[cell]; }
};

// The order of the shared patterns view decides which row wins a cell when
// several land in it, so the page drawing follows whatever order the view
// was last opened in, by any window (store/SharedViews.h keeps the order).
enum class PatternsOrder { ByLabel, ByPage };
void openPatternsView(int systemNumber, PatternsOrder order);
PatternsOrder patternsViewOrder();

// What drawing one page needs besides the store.
struct PageRequest {
    int systemNumber = 0;
    int page = 0;             // 0 is drawn as page 1
    int pinCount = 0;         // N
    QString masterKeyCuts;    // the plain master key
    bool readPrintPinning = false;
    PatternsOrder order = PatternsOrder::ByLabel;
};

// The cut texts of the upper master cells 104..108 of a page, from the cuts
// of the page's key at position 0: M(104 + k) keeps the first N - 3 - k cuts
// of that key and takes the master's from there on; empty where k > N - 3,
// and all empty when the page has no key at position 0.
std::array<QString, 5> upperMasterCuts(const QString& positionZeroCuts, const QString& master, int pinCount);

// The cell values of one pattern row.
struct CellValues {
    QString cuts;
    QString tip;
    QString label;
    QString description;
    QString department;
};
CellValues cellValuesOf(const QString& plainCuts, const QString& label, const QString& description,
                        const QString& department, int pinCount, bool readPrintPinning);

// The highest page of a system's patterns (of the rows the patterns view
// holds when freshly opened), 0 when it has none. Throws store::StoreError.
int lastPage(int systemNumber);

// Fills cells (after clearing their texts) with the rows of the requested page and
// the five upper masters matched by their cuts, reading only those rows from
// the store, applied in the view's order so that the last row in that order
// wins a cell. Returns the page drawn. Throws store::StoreError.
int fillPage(PageCells& cells, const PageRequest& request);

} // namespace mainview
