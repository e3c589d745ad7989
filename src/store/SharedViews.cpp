#include "store/SharedViews.h"

#include "store/Queries.h"
#include "store/RunState.h"

namespace store {

void openPatternsView(int n, PatternOrder order)
{
    auto& rs = runState();
    rs.PatternsView = order == PatternOrder::ByPage ? queries::patternsByPage(n) : queries::patternsByLabel(n);
    rs.PatternsViewOrder = order;
}

void openDoorsViews(int n)
{
    auto& rs = runState();
    rs.KeySystemView = queries::keySystem(n);
    openPatternsView(n, PatternOrder::ByPage);
    rs.DoorsView = queries::doors(n);
}

void openKeyUsersViews(int n)
{
    auto& rs = runState();
    rs.KeySystemView = queries::keySystem(n);
    rs.UsertoUnitView = queries::usertoUnit(n);
    openPatternsView(n, PatternOrder::ByPage);
    rs.DoorsView = queries::doors(n);
    rs.DepartmentView = queries::departments(n);
    rs.KeyUsersView = queries::keyUsers(n);
    rs.KeyUnitView = queries::keyUnits(n);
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
    if ((views & KeyUnitShared) && rs.KeyUnitView.isOpen())
        rs.KeyUnitView = queries::keyUnits(n);
}

} // namespace store
