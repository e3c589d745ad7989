#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The look-ups behind the main window's page view: one page of a system and
// its upper masters, read by index instead of by scanning every pattern.
namespace store {

// The two orders of the shared patterns view.
enum class PatternOrder { ByLabel, ByPage };

struct PageRow {
    QString storedCuts; // scrambled, as stored
    int page = 0;
    int position = 0;
    QString label;
    QString description;
    QString department;
};

// The highest page number of a system's patterns, 0 when it has none.
int maxPageNumber(int systemNumber);

// The stored cuts of the first row at (page, position) in the view's order;
// empty when there is none.
QString storedCutsAt(int systemNumber, int page, int position, PatternOrder order);

// The rows of one page and every row whose stored cuts begin with one of the
// given stored prefixes, each once, in the view's order (texts without regard
// to case, ties in stored order).
std::vector<PageRow> pageRows(int systemNumber, int page, const QStringList& storedPrefixes, PatternOrder order);

} // namespace store
