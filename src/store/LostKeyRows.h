#pragma once

#include "store/ReportRows.h"

#include <QString>
#include <QStringList>

#include <vector>

// The rows of one key that a lost unit's account reads, each found by the
// key's label column in the store instead of among every row of the system.
// Every function throws StoreError on failure.
namespace store {

// The labelled patterns whose label column is the key's, in the patterns
// view's order by Key ID.
std::vector<LabelledPatternRow> labelledPatternsOf(int systemNumber, const QString& keyColumn);

// The key's issued units and their holder rows, stored order.
std::vector<KeyUnitRow> keyUnitRowsOf(int systemNumber, const QString& keyColumn);
std::vector<UnitHolderRow> unitHolderRowsOf(int systemNumber, const QString& keyColumn);

} // namespace store
