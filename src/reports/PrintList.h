#pragma once

#include "reports/ReportText.h"
#include "reports/Selection.h"
#include "store/ReportRows.h"

#include <functional>
#include <optional>
#include <vector>

// How a print list is filled, for the selection windows and the command line
// alike: which rows Add All takes, where it stops, and what the user is told
// when the pinning chart's limit leaves keys out.
namespace reports {

// The candidates of a key window from the system's labelled patterns, in the
// patterns view's order.
std::vector<Candidate> keyCandidates(KeyWindow window,
                                     const std::vector<store::LabelledPatternRow>& patterns);

// Where Add All stopped: the row that was refused and how many takers, that
// one included, were left out.
struct AddAllStop {
    int row = -1;
    int left = 0;
};

// Add All: every row that Add All takes joins the list, in the rows' order,
// as long as admit lets it; the first refusal ends it.
std::optional<AddAllStop> addAll(const std::vector<Candidate>& rows, SortedList& list,
                                 const std::function<bool(int row)>& admit);

// The pinning entry of a labelled pattern.
PinningEntry pinningEntry(const store::LabelledPatternRow& pattern, int pinCount);

// What the user is told when Add All reached the pinning chart's limit at
// the key with that label.
QString pinningAddAllFullText(int left, const QString& label);

// Add All of a key report for the command line: the print list and the
// pinning selection as the window's Add All leaves them, and the note the
// window shows when the limit left keys out (empty when none were).
struct KeyPrintList {
    QStringList printList;
    std::vector<PinningEntry> pinning;
    QString note;
};
KeyPrintList allKeys(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns, int pinCount);

} // namespace reports
