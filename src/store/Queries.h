#pragma once

#include "store/Recordset.h"

// The views the windows open on the open key system, one per query shape.
// The system number is always a bound value.
namespace store::queries {

Recordset keySystem(int systemNumber);       // the system's KeySystem row
Recordset patternsByLabel(int systemNumber); // its patterns by Key ID
Recordset patternsByPage(int systemNumber);  // its patterns by page and position
// The rows of an open patterns view of the system, sorted again in memory
// into what patternsByPage would read; not open when they cannot be (see
// Recordset::reordered), and the view is then to be read again.
Recordset patternsByPageFrom(const Recordset& view, int systemNumber);
Recordset doors(int systemNumber);
Recordset departments(int systemNumber);
Recordset keyUsers(int systemNumber);
Recordset allKeys(int systemNumber);   // its Key ID register
Recordset keyUnits(int systemNumber);
Recordset usertoUnit(int systemNumber);              // unit holders, stored order
Recordset usertoUnitByKeyAndUnit(int systemNumber);  // the same by key and unit
Recordset usertoUnitByHolder(int systemNumber);      // the same by holder
Recordset companyInfo();

} // namespace store::queries
