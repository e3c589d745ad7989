#pragma once

#include <QMap>
#include <QString>

// cylindra-cli log: the change log of a store, entry by entry, or the check
// of its chain of hashes.
namespace cli {

// Lists the entries (text or JSON) or, with "verify", checks the chain:
// 0 whole (and its head printed), 1 broken (the first bad entry named) or
// failed, 2 bad usage.
int logCommand(const QMap<QString, QString>& options);

} // namespace cli
