#pragma once

#include "reports/Reports.h"
#include "store/ReportRows.h"

#include <QString>
#include <QStringList>

#include <vector>

// The rules of the report selection windows, without the windows: which rows
// are candidates, what their entries read, which row an entry chooses, and
// the pinning selection with its limit.
namespace reports {

enum class KeyWindow { KeyIssue, Pinning, DoorsByKey };

// A row of the source view as a selection window lists it.
struct Candidate {
    QString keyText;          // what the print list holds
    QString entry;            // what the candidate list shows
    bool candidate = false;   // listed, and Add To may choose it
    bool addAllTakes = false; // Add All takes it
};

// Key windows: a labelled pattern is a candidate; the pinning window also
// leaves out master-level keys. The entry is the label column followed by
// the description.
Candidate keyCandidate(KeyWindow window, const QString& label, bool master, const QString& description);

// Keys by Users: the key text is Lastname, a blank and Firstname; a row is a
// candidate when that text does not start with a blank, and Add All takes
// every row whose Firstname is not empty and whose Lastname does not start
// with a blank. The entry is the key text padded with 12 blanks to 24,
// followed by the department.
Candidate userCandidate(const store::KeyUserRow& user);

// Add To: the index of the first candidate whose entry is the selected
// entry, whole; -1 for none.
int chosenRow(const std::vector<Candidate>& rows, const QString& selectedEntry);

// The Key ID-Cuts text of a key: its label column, "- ", and its first
// pinCount cuts.
QString keyIdCutsText(const QString& label, const QString& cuts, int pinCount);

// The keys chosen for the pinning chart, in the order they were added.
class PinningSelection {
public:
    static constexpr int limit = 600;
    enum class Result { Added, AlreadyChosen, Full };

    // Appends a key unless its label column is chosen already or the
    // selection is full.
    Result add(const QString& label, const PinningEntry& entry);
    // Removes the key of that label column; false when it is not chosen.
    bool remove(const QString& label);
    void clear();

    int size() const { return static_cast<int>(chosen.size()); }
    bool isFull() const { return size() >= limit; }
    const std::vector<PinningEntry>& entries() const { return chosen; }

private:
    QStringList labels; // label columns, in the same order
    std::vector<PinningEntry> chosen;
};

// What a window shows when a key would pass the pinning selection's limit.
QString pinningFullText(const QString& label);

} // namespace reports
