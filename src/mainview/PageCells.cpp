#include "mainview/PageCells.h"

#include "store/PageRows.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"

namespace mainview {

void PageCells::reset()
{
    clearTexts();
    CellState.fill(0);
}

void PageCells::clearTexts()
{
    CellCuts.fill(EmptyCellCuts);
    CellEmpty.fill(true);
    CellTip.fill(QString());
    CellLabel.fill(QString(LabelWidth, QLatin1Char(' ')));
    CellDescription.fill(QString(DescriptionWidth, QLatin1Char(' ')));
    CellDepartment.fill(QString(DepartmentWidth, QLatin1Char(' ')));
}

// The order lives in the run state beside the view, so that a window that
// opens the view in the other order is followed here.
void openPatternsView(int systemNumber, PatternsOrder order)
{
    store::openPatternsView(systemNumber, order == PatternsOrder::ByLabel ? store::PatternOrder::ByLabel
                                                                          : store::PatternOrder::ByPage);
}

PatternsOrder patternsViewOrder()
{
    return store::runState().PatternsViewOrder == store::PatternOrder::ByPage ? PatternsOrder::ByPage
                                                                              : PatternsOrder::ByLabel;
}

std::array<QString, 5> upperMasterCuts(const QString& c, const QString& m, int n)
{
    std::array<QString, 5> out;
    if (c.isEmpty())
        return out;
    for (int k = 0; k <= n - 3 && k < 5; ++k)
        out[k] = c.left(n - 3 - k) + m.mid(n - 3 - k);
    return out;
}

CellValues cellValuesOf(const QString& plainCuts, const QString& label, const QString& description,
                        const QString& department, int n, bool readPrintPinning)
{
    CellValues v;
    v.cuts = plainCuts.left(n + 1);
    v.tip = store::CutAtDoubleSpace(label, 20) + QLatin1Char(' ');
    if (readPrintPinning)
        v.tip += v.cuts + QLatin1Char(' ');
    v.tip += store::CutAtDoubleSpace(description, 40);
    v.label = store::fixedWidth(label, LabelWidth);
    v.description = store::fixedWidth(description, DescriptionWidth);
    v.department = store::fixedWidth(department, DepartmentWidth);
    return v;
}

namespace {
void put(PageCells& cells, int cell, const CellValues& v)
{
    cells.CellCuts[cell] = v.cuts;
    cells.CellEmpty[cell] = false;
    cells.CellTip[cell] = v.tip;
    cells.CellLabel[cell] = v.label;
    cells.CellDescription[cell] = v.description;
    cells.CellDepartment[cell] = v.department;
}
} // namespace

int lastPage(int systemNumber) { return store::maxPageNumber(systemNumber); }

int fillPage(PageCells& cells, const PageRequest& r)
{
    const int n = r.pinCount;
    const store::PatternOrder order =
        r.order == PatternsOrder::ByLabel ? store::PatternOrder::ByLabel : store::PatternOrder::ByPage;

    // The upper master texts come from the page's key at position 0, the
    // first such row in the view's order; they are taken before page 0 turns
    // into page 1.
    const QString positionZero = UnscrambleText(store::storedCutsAt(r.systemNumber, r.page, 0, order));
    const std::array<QString, 5> masters = upperMasterCuts(positionZero, r.masterKeyCuts, n);
    std::array<QString, 5> heads;
    for (int k = 0; k < 5; ++k)
        heads[k] = masters[k].left(n);

    const int page = r.page == 0 ? 1 : r.page;

    // The page's rows and every row whose cuts begin as an upper master's do,
    // applied in the view's order, exactly as a scan of the whole view would
    // meet them.
    QStringList prefixes;
    for (const QString& head : heads) {
        const QString stored = ScrambleText(head);
        if (!head.isEmpty() && !prefixes.contains(stored))
            prefixes << stored;
    }
    const std::vector<store::PageRow> rows = store::pageRows(r.systemNumber, page, prefixes, order);

    cells.clearTexts();
    for (const store::PageRow& row : rows) {
        const QString cuts = UnscrambleText(row.storedCuts);
        const QString head = cuts.left(n);
        int upper = -1;
        for (int k = 0; k < 5; ++k) {
            if (!heads[k].isEmpty() && head == heads[k]) {
                upper = keying::pageMasterPosition + k;
                break;
            }
        }
        const bool onPage = row.page == page && row.position >= 0 && row.position < keying::positionsPerPage;
        if (upper < 0 && !onPage)
            continue;
        const CellValues v = cellValuesOf(cuts, row.label, row.description, row.department, n, r.readPrintPinning);
        if (upper >= 0)
            put(cells, upper, v);
        if (onPage)
            put(cells, row.position, v);
    }
    return page;
}

} // namespace mainview
