#pragma once

#include "keying/Parameters.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace keying {

// The control that takes the focus after a message.
enum class Focus { None, SystemName, MasterKey };

struct CheckMessage {
    QString text;
    Focus focus = Focus::None;
};

// The first failing check of Create, in order: the name, the master's
// length, then per master character the safety factor, letters, maximum and
// minimum. Nothing is written when one fails.
std::optional<CheckMessage> firstFailure(const CreationFields& fields);

// "You need <pins text> Cuts for Master Key": shown with OK when the master's
// length differs from the pin-count text read as a number (a text such as
// "6.4"); the checks go on after it.
std::optional<CheckMessage> pinCountNotice(const CreationFields& fields);

// The advisory OK/Cancel texts about the master's right and left sides, right
// side first. A window shows each and writes nothing if any is cancelled.
// Only meaningful once firstFailure() found nothing.
QStringList sideWarnings(const CreationFields& fields);

// All of the above in the order the Create command meets them.
struct CreateChecks {
    std::optional<CheckMessage> failure;
    std::optional<CheckMessage> notice;
    QStringList warnings;
    bool passed() const { return !failure.has_value(); }
};
CreateChecks checkCreate(const CreationFields& fields);

} // namespace keying
