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

std::optional<AddAllStop> addAll(const std::vector<Candidate>& rows, SortedList& list,
                                 const std::function<bool(int row)>& admit)
{
    std::vector<int> takers;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].addAllTakes)
            takers.push_back(int(i));
    for (size_t t = 0; t < takers.size(); ++t) {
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
    return QStringLiteral("The Pinning Chart prints at most %1 keys at a time; the first %1 were added, "
                          "and %2 more from %3 on were not.")
        .arg(PinningSelection::limit)
        .arg(left)
        .arg(trimmedKeyId(store::labelColumn(label)));
}

KeyPrintList allKeys(KeyWindow window, const std::vector<store::LabelledPatternRow>& patterns, int pinCount)
{
    const std::vector<Candidate> rows = keyCandidates(window, patterns);
    SortedList list;
    PinningSelection selection;
    const std::optional<AddAllStop> stop = addAll(rows, list, [&](int row) {
        return window != KeyWindow::Pinning ||
               selection.add(patterns[size_t(row)].label, pinningEntry(patterns[size_t(row)], pinCount)) !=
                   PinningSelection::Result::Full;
    });
    KeyPrintList result{list.entries(), selection.entries(), QString()};
    if (stop)
        result.note = pinningAddAllFullText(stop->left, patterns[size_t(stop->row)].label);
    return result;
}

} // namespace reports
