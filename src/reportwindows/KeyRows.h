#pragma once

#include "reports/PrintList.h"
#include "store/ReportRows.h"

#include <vector>

namespace reportwindows {

// The candidates of a key window from the system's labelled patterns, in
// the patterns view's order.
inline std::vector<reports::Candidate> keyCandidates(reports::KeyWindow window,
                                                     const std::vector<store::LabelledPatternRow>& patterns)
{
    return reports::keyCandidates(window, patterns);
}

} // namespace reportwindows
