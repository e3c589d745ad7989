#pragma once

#include "reports/Selection.h"
#include "store/ReportRows.h"

#include <vector>

namespace reportwindows {

// The candidates of a key window from the system's labelled patterns, in
// the patterns view's order; throws store::StoreError.
inline std::vector<reports::Candidate> keyCandidates(reports::KeyWindow window,
                                                     const std::vector<store::LabelledPatternRow>& patterns)
{
    std::vector<reports::Candidate> rows;
    rows.reserve(patterns.size());
    for (const store::LabelledPatternRow& p : patterns)
        rows.push_back(reports::keyCandidate(window, p.label, p.master, p.description));
    return rows;
}

} // namespace reportwindows
