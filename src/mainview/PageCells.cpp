#include "mainview/PageCells.h"

#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace mainview {

void PageCells::reset()
{
    clearTexts();
    CellState.fill(0);
}

void PageCells::clearTexts()
{
    CellCuts.fill(EmptyCellCuts);
    CellTip.fill(QString());
    CellLabel.fill(QString(LabelWidth, QLatin1Char(' ')));
    CellDescription.fill(QString(DescriptionWidth, QLatin1Char(' ')));
    CellDepartment.fill(QString(DepartmentWidth, QLatin1Char(' ')));
}

namespace {
PatternsOrder currentOrder = PatternsOrder::ByLabel;

// The same ORDER BY the shared view uses (store::Recordset): texts without
// regard to case, ties in stored order. rid is the row's rowid. Within one
// look-up by index the first term is written as an expression (+Label), so
// that the planner keeps to the look-up's own index rather than walking the
// whole system in label order.
QString orderClause(PatternsOrder order, bool lookUp = false)
{
    const QString first = lookUp ? QStringLiteral("+") : QString();
    return order == PatternsOrder::ByLabel
               ? QStringLiteral(" ORDER BY ") + first + QStringLiteral("Label COLLATE NOCASE, rid")
               : QStringLiteral(" ORDER BY ") + first
                     + QStringLiteral("PageNumber COLLATE NOCASE, Position COLLATE NOCASE, rid");
}

// The smallest text greater than every text that begins with prefix.
QString prefixEnd(const QString& prefix)
{
    QString end = prefix;
    end[end.size() - 1] = QChar(end.at(end.size() - 1).unicode() + 1);
    return end;
}
} // namespace

void openPatternsView(int systemNumber, PatternsOrder order)
{
    auto& rs = store::runState();
    rs.PatternsView = order == PatternsOrder::ByLabel ? store::queries::patternsByLabel(systemNumber)
                                                      : store::queries::patternsByPage(systemNumber);
    currentOrder = order;
}

PatternsOrder patternsViewOrder() { return currentOrder; }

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
    cells.CellTip[cell] = v.tip;
    cells.CellLabel[cell] = v.label;
    cells.CellDescription[cell] = v.description;
    cells.CellDepartment[cell] = v.department;
}
} // namespace

int lastPage(int systemNumber)
{
    // Read through the page index rather than by scanning the view.
    QSqlQuery q(store::Store::db());
    if (!q.prepare(QStringLiteral("SELECT MAX(PageNumber) FROM Patterns WHERE SystemNumber = ?")))
        throw store::StoreError(store::errorText(q.lastError()));
    q.addBindValue(systemNumber);
    store::execOrThrow(q);
    return q.next() ? q.value(0).toInt() : 0;
}

int fillPage(PageCells& cells, const PageRequest& r)
{
    const int n = r.pinCount;
    const QString order = orderClause(r.order);
    QSqlQuery q(store::Store::db());
    q.setForwardOnly(true);

    // The upper master texts come from the page's key at position 0, the
    // first such row in the view's order; they are taken before page 0 turns
    // into page 1.
    QString positionZero;
    if (!q.prepare(QStringLiteral("SELECT rowid AS rid, Cuts, Label, PageNumber, Position FROM Patterns "
                                  "WHERE SystemNumber = ? AND PageNumber = ? AND Position = 0")
                   + orderClause(r.order, true) + QStringLiteral(" LIMIT 1")))
        throw store::StoreError(store::errorText(q.lastError()));
    q.addBindValue(r.systemNumber);
    q.addBindValue(r.page);
    store::execOrThrow(q);
    if (q.next())
        positionZero = UnscrambleText(q.value(1).toString());
    q.finish();

    const std::array<QString, 5> masters = upperMasterCuts(positionZero, r.masterKeyCuts, n);
    std::array<QString, 5> heads;
    for (int k = 0; k < 5; ++k)
        heads[k] = masters[k].left(n);

    const int page = r.page == 0 ? 1 : r.page;

    // The page's rows, and every row whose cuts begin as an upper master's
    // do (the stored cuts are scrambled position by position, so a plain
    // prefix is a scrambled prefix). Both look-ups go by index; the rows
    // are then applied in the view's order, exactly as a scan of the whole
    // view would meet them.
    const QString columns = QStringLiteral("SELECT rowid AS rid, Cuts, PageNumber, Position, Label, "
                                           "Description, Department FROM Patterns WHERE SystemNumber = ? ");
    QString sql = columns + QStringLiteral("AND PageNumber = ?");
    QVariantList binds{r.systemNumber, page};
    QStringList prefixes;
    for (const QString& head : heads) {
        if (head.isEmpty() || prefixes.contains(head))
            continue;
        prefixes << head;
        const QString low = ScrambleText(head);
        sql += QStringLiteral(" UNION ") + columns + QStringLiteral("AND Cuts >= ? AND Cuts < ?");
        binds << r.systemNumber << low << prefixEnd(low);
    }
    sql += order;
    if (!q.prepare(sql))
        throw store::StoreError(store::errorText(q.lastError()));
    for (const QVariant& v : binds)
        q.addBindValue(v);
    store::execOrThrow(q);

    cells.clearTexts();
    while (q.next()) {
        const QString cuts = UnscrambleText(q.value(1).toString());
        const int rowPage = q.value(2).toInt();
        const int position = q.value(3).toInt();
        const QString head = cuts.left(n);
        int upper = -1;
        for (int k = 0; k < 5; ++k) {
            if (!heads[k].isEmpty() && head == heads[k]) {
                upper = PageMasterCell + k;
                break;
            }
        }
        const bool onPage = rowPage == page && position >= 0 && position < CellCount;
        if (upper < 0 && !onPage)
            continue;
        const CellValues v = cellValuesOf(cuts, q.value(4).toString(), q.value(5).toString(),
                                          q.value(6).toString(), n, r.readPrintPinning);
        if (upper >= 0)
            put(cells, upper, v);
        if (onPage)
            put(cells, position, v);
    }
    return page;
}

} // namespace mainview
