/*
 * Opens the Recordset views the windows read for one key system, each filtered on a bound system
 * number and sorted by the listed fields, with rowid breaking ties and giving stored order when
 * none are listed. patternsByPageFrom sorts an open patterns view again in memory rather than
 * reading the store, using the same field and page order as patternsByPage.
 */
#include "store/Queries.h"

namespace store::queries {
namespace {
const QString sysNo = QStringLiteral("SystemNumber");
// Shared so that patternsByPage and patternsByPageFrom sort by the same fields in the same order.
const QStringList pageOrder{QStringLiteral("PageNumber"), QStringLiteral("Position")};
}

// The KeySystem table is filtered on SystemID, not on SystemNumber.
Recordset keySystem(int n) { return Recordset::openWhere("KeySystem", "SystemID", n); }
Recordset patternsByLabel(int n) { return Recordset::openWhere("Patterns", sysNo, n, {"Label"}); }
Recordset patternsByPage(int n) { return Recordset::openWhere("Patterns", sysNo, n, pageOrder); }
Recordset patternsByPageFrom(const Recordset& view, int n)
{
    return view.reordered("Patterns", sysNo, n, pageOrder);
}
Recordset doors(int n) { return Recordset::openWhere("Doors", sysNo, n); }
Recordset departments(int n) { return Recordset::openWhere("Department", sysNo, n); }
Recordset keyUsers(int n) { return Recordset::openWhere("KeyUsers", sysNo, n); }
Recordset allKeys(int n) { return Recordset::openWhere("AllKeys", sysNo, n); }
Recordset keyUnits(int n) { return Recordset::openWhere("KeyUnit", sysNo, n); }
Recordset usertoUnit(int n) { return Recordset::openWhere("UsertoUnit", sysNo, n); }
Recordset usertoUnitByKeyAndUnit(int n)
{
    return Recordset::openWhere("UsertoUnit", sysNo, n, {"KeyID", "UnitID"});
}
Recordset usertoUnitByHolder(int n) { return Recordset::openWhere("UsertoUnit", sysNo, n, {"UserID"}); }
Recordset companyInfo() { return Recordset::openAll("CompanyInfo"); }

} // namespace store::queries
