/*
 * Fills a report's print list from candidate rows built from the store's patterns or key users.
 * The free addTo and addAll take an admit callback that may refuse a row. KeyPrintListFill passes
 * one that, in the pinning window, also records the key in a PinningSelection and refuses once
 * that is full; after each step it copies the list and the selection into its KeyPrintList.
 * keyIdRow and userRow find the row a typed Key ID or user name stands for.
 */
#include "reports/PrintList.h"

#include "store/TextRules.h"

namespace reports {

std::vector<Candidate> keyCandidates(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns)
{
    std::vector<Candidate> rows;
    rows.reserve(patterns.size());
    for (const store::LabelledPatternRow& p : patterns)
        rows.push_back(keyCandidate(window, p.label, p.master, p.description));
    return rows;
}

std::vector<Candidate> userCandidates(const std::vector<store::KeyUserRow>& users)
{
    std::vector<Candidate> rows;
    rows.reserve(users.size());
    for (const store::KeyUserRow& user : users)
        rows.push_back(userCandidate(user));
    return rows;
}

int keyIdRow(const std::vector<Candidate>& rows, const QString& keyId)
{
    // A Key ID of more than 12 characters is answered -1 at once and never compared by label
    // column.
    if (store::characterCount(keyId) > 12)
        return -1;
    const QString column = store::labelColumn(keyId);
    // Only rows marked as candidates can match, and the first match wins.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].candidate && store::labelColumn(rows[i].keyText) == column)
            return int(i);
    return -1;
}

int userRow(const std::vector<Candidate>& rows, const QString& name)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].candidate && rows[i].keyText == name)
            return int(i);
    return -1;
}

bool addTo(const std::vector<Candidate>& rows, int row, SortedList& list,
           const std::function<bool(int row)>& admit)
{
    // row must be a valid index into rows.
    const QString& keyText = rows[size_t(row)].keyText;
    // The duplicate test comes first, so admit, which can change the pinning selection, never sees
    // a row that is already listed.
    if (list.contains(keyText) || !admit(row))
        return false;
    list.add(keyText);
    return true;
}

std::optional<AddAllStop> addAll(const std::vector<Candidate>& rows, SortedList& list,
                                 const std::function<bool(int row)>& admit)
{
    // The takers are gathered first so that a refusal can say how many were left.
    std::vector<int> takers;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].addAllTakes)
            takers.push_back(int(i));
    for (size_t t = 0; t < takers.size(); ++t) {
        // With 5 takers refused at t = 3, left is 5 − 3 = 2 (the refused one and the one after
        // it); the 3 already added stay in the list.
        if (!admit(takers[t]))
            return AddAllStop{takers[t], int(takers.size() - t)};
        list.add(rows[size_t(takers[t])].keyText);
    }
    return std::nullopt;
}

PinningEntry pinningEntry(const store::LabelledPatternRow& pattern, int pinCount)
{
    return {pattern.description, keyIdCutsText(pattern.label, pattern.cuts, pinCount)};
}

QString pinningAddAllFullText(int left, const QString& label)
{
    // The first arg fills both %1 places with the limit; left then goes to %2 and the trimmed
    // label column to %3.
    return QStringLiteral("The Pinning Chart prints at most %1 keys at a time; the first %1 were added, "
                          "and %2 more from %3 on were not.")
        .arg(PinningSelection::limit)
        .arg(left)
        .arg(trimmedKeyId(store::labelColumn(label)));
}

KeyPrintListFill::KeyPrintListFill(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns,
                                   int pinCount)
    : window(window), patterns(patterns), pinCount(pinCount), rows(keyCandidates(window, patterns))
{
}

bool KeyPrintListFill::admit(int row)
{
    // Outside the pinning window every row is admitted. In it, admitting means adding the entry to
    // the selection, and only a Full result refuses.
    return window != KeyWindow::Pinning ||
           selection.add(patterns[size_t(row)].label, pinningEntry(patterns[size_t(row)], pinCount)) !=
               PinningSelection::Result::Full;
}

bool KeyPrintListFill::addTo(int row)
{
    bool refused = false;
    // The flag separates a refusal by the limit from a duplicate: a duplicate also leaves the list
    // as it was, but this still returns true.
    reports::addTo(rows, row, list, [&](int r) {
        refused = !admit(r);
        return !refused;
    });
    filled.printList = list.entries();
    filled.pinning = selection.entries();
    return !refused;
}

void KeyPrintListFill::addAll()
{
    // The note is only set when Add All stopped; otherwise the earlier note is kept.
    if (const std::optional<AddAllStop> stop =
            reports::addAll(rows, list, [this](int row) { return admit(row); }))
        filled.note = pinningAddAllFullText(stop->left, patterns[size_t(stop->row)].label);
    filled.printList = list.entries();
    filled.pinning = selection.entries();
}

KeyPrintList allKeys(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns, int pinCount)
{
    // A new fill starts from an empty list and selection.
    KeyPrintListFill fill(window, patterns, pinCount);
    fill.addAll();
    return fill.result();
}

} // namespace reports
