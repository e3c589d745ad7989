/*
 * Builds what the selection windows list for each source row: the print-list text, the shown
 * entry, and the candidate and Add All flags. It also finds the candidate that a selected entry
 * names. The pinning selection is kept as two lists in the same order: label columns for lookup
 * and entries for printing. add, remove and clear keep these two lists in step.
 */
#include "reports/Selection.h"

#include "reports/ReportText.h"
#include "store/TextRules.h"

namespace reports {

Candidate keyCandidate(KeyWindow window, const QString& label, bool master, const QString& description)
{
    Candidate c;
    c.keyText = label;
    // A labelled master-level key is a candidate in the key issue and doors windows but not in the
    // pinning window. Add All follows the same rule.
    c.candidate = store::isLabelled(label) && !(window == KeyWindow::Pinning && master);
    c.addAllTakes = c.candidate;
    c.entry = window == KeyWindow::Pinning ? padded(label, 12, 12) + description
                                           : padded(label, 25, 12) + description;
    return c;
}

Candidate userCandidate(const store::KeyUserRow& user)
{
    Candidate c;
    c.keyText = user.lastname + QLatin1Char(' ') + user.firstname;
    // Example: an empty Lastname with "Ann" gives " Ann", which is not a candidate. "Lee" with an
    // empty Firstname is a candidate but is not taken by Add All.
    c.candidate = !c.keyText.startsWith(QLatin1Char(' '));
    c.addAllTakes = !user.firstname.isEmpty() && !user.lastname.startsWith(QLatin1Char(' '));
    c.entry = padded(c.keyText, 12, 24) + user.department;
    return c;
}

int chosenRow(const std::vector<Candidate>& rows, const QString& selectedEntry)
{
    // A null entry means nothing is selected. An empty but non-null entry is still compared.
    if (selectedEntry.isNull())
        return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].candidate && rows[i].entry == selectedEntry)
            return static_cast<int>(i);
    }
    return -1;
}

QString keyIdCutsText(const QString& label, const QString& cuts, int pinCount)
{
    return store::labelColumn(label) + QStringLiteral("- ") + cuts.left(pinCount);
}

PinningSelection::Result PinningSelection::add(const QString& label, const PinningEntry& entry)
{
    const QString column = store::labelColumn(label);
    // Duplicates are checked before the limit, so re-adding a chosen key to a full selection
    // reports AlreadyChosen.
    if (labels.contains(column))
        return Result::AlreadyChosen;
    if (isFull())
        return Result::Full;
    labels << column;
    chosen.push_back(entry);
    return Result::Added;
}

bool PinningSelection::remove(const QString& label)
{
    const qsizetype i = labels.indexOf(store::labelColumn(label));
    if (i < 0)
        return false;
    labels.removeAt(i);
    // The same index is valid in chosen because both lists grow and shrink together.
    chosen.erase(chosen.begin() + i);
    return true;
}

void PinningSelection::clear()
{
    labels.clear();
    chosen.clear();
}

QString pinningFullText(const QString& label)
{
    return QStringLiteral("The Pinning Chart prints at most %1 keys at a time; %2 was not added.")
        .arg(PinningSelection::limit)
        .arg(trimmedKeyId(store::labelColumn(label)));
}

} // namespace reports
