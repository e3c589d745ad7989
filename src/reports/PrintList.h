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

// The candidates of Keys by Users from the system's key users, in the key
// users view's order.
std::vector<Candidate> userCandidates(const std::vector<store::KeyUserRow>& users);

// The row a Key ID names, given whole: the first candidate whose label
// column is the Key ID's; -1 for none.
int keyIdRow(const std::vector<Candidate>& rows, const QString& keyId);

// The row a key user names ("Lastname Firstname"): the first candidate with
// that key text; -1 for none.
int userRow(const std::vector<Candidate>& rows, const QString& name);

// Add To of one row: a key text that is listed already is not listed again,
// and admit may refuse the row. True when the row joined the list.
bool addTo(const std::vector<Candidate>& rows, int row, SortedList& list,
           const std::function<bool(int row)>& admit);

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

// A key report's print list and pinning selection, and the note the window
// shows when the pinning chart's limit left keys out (empty when none were).
struct KeyPrintList {
    QStringList printList;
    std::vector<PinningEntry> pinning;
    QString note;
};

// A key window's print list filled as its Add To and Add All fill it, the
// pinning window's limit included; for the command line.
class KeyPrintListFill {
public:
    KeyPrintListFill(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns, int pinCount);
    const std::vector<Candidate>& candidates() const { return rows; }
    // Add To of a row; false when the pinning chart's limit refused it.
    bool addTo(int row);
    // Add All, into the list as it is.
    void addAll();
    const KeyPrintList& result() const { return filled; }

private:
    bool admit(int row);

    KeyWindow window;
    const std::vector<store::LabelledPatternRow>& patterns;
    int pinCount;
    std::vector<Candidate> rows;
    SortedList list;
    PinningSelection selection;
    KeyPrintList filled;
};

// Add All of a key report for the command line, as the window's Add All
// leaves it.
KeyPrintList allKeys(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns, int pinCount);

} // namespace reports
