#pragma once

#include "keying/Layout.h"
#include "keying/Parameters.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace keying {

// A cut text before scrambling: the cut digits, the safety mark on key rows,
// then the system number text (" 1"). Plain ASCII, short, kept inline.
struct CutText {
    std::array<char, 24> chars{};
    std::uint8_t size = 0;

    std::string_view view() const { return {chars.data(), size}; }
    QString toString() const { return QString::fromLatin1(chars.data(), size); }
};

struct PatternRow {
    int page = 0;
    int position = 0;
    bool master = false;
    CutText cuts;
};

// Every Patterns row of a system, in the order they are written: key rows
// page by page, each page master after its page, the upper masters at the
// ends of their loops and the top master last. Page prefixes holding a
// master cut are abandoned, so they use no page number.
// Throws std::invalid_argument when parameters are not generatable().
void generatePatterns(const KeyingParameters& parameters, int systemNumber,
                      const std::function<void(const PatternRow&)>& sink);
std::vector<PatternRow> generatePatterns(const KeyingParameters& parameters, int systemNumber);

} // namespace keying
