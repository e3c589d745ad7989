#include "store/SharedViews.h"

#include "store/Queries.h"
#include "store/RunState.h"

namespace store {
namespace {

// Whether PatternsView is open on system n in page order already.
bool patternsInPageOrderOf(int n)
{
    auto& rs = runState();
    Recordset& view = rs.PatternsView;
    if (!view.isOpen() || rs.PatternsViewOrder != PatternOrder::ByPage || view.RecordCount() == 0)
        return false;
    view.MoveFirst();
    return view.integer(QStringLiteral("SystemNumber")) == n;
}

} // namespace

void openPatternsView(int n, PatternOrder order)
{
    auto& rs = runState();
    rs.PatternsView = order == PatternOrder::ByPage ? queries::patternsByPage(n) : queries::patternsByLabel(n);
    rs.PatternsViewOrder = order;
}

namespace {

// Turns PatternsView to page order. The rows already read in Key ID order
// are sorted again in memory when that gives exactly what reading them
// again would: a seven-pin system's patterns are read in about as long as
// a window may take to open.
void turnPatternsToPageOrder(int n)
{
    auto& rs = runState();
    Recordset sorted = queries::patternsByPageFrom(rs.PatternsView, n);
    if (!sorted.isOpen()) {
        openPatternsView(n, PatternOrder::ByPage);
        return;
    }
    rs.PatternsView = std::move(sorted);
    rs.PatternsViewOrder = PatternOrder::ByPage;
}

} // namespace

void openDoorsViews(int n)
{
    auto& rs = runState();
    rs.KeySystemView = queries::keySystem(n);
    if (!patternsInPageOrderOf(n))
        turnPatternsToPageOrder(n);
    rs.DoorsView = queries::doors(n);
}

void openKeyUsersViews(int n)
{
    openDoorsViews(n);
    auto& rs = runState();
    rs.DepartmentView = queries::departments(n);
    rs.KeyUsersView = queries::keyUsers(n);
}

void openFindKeyViews(int n) { openKeyUsersViews(n); }

void reopenOpenViews(int n, unsigned views)
{
    auto& rs = runState();
    if (rs.CurrentSystemNumber != n)
        return;
    if ((views & PatternsShared) && rs.PatternsView.isOpen())
        openPatternsView(n, rs.PatternsViewOrder);
    if ((views & DoorsShared) && rs.DoorsView.isOpen())
        rs.DoorsView = queries::doors(n);
    if ((views & DepartmentShared) && rs.DepartmentView.isOpen())
        rs.DepartmentView = queries::departments(n);
    if ((views & KeyUsersShared) && rs.KeyUsersView.isOpen())
        rs.KeyUsersView = queries::keyUsers(n);
}

} // namespace store
