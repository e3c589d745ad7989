#pragma once

#include "store/Changes.h"

#include <functional>

namespace store {

// Calls refresh whenever a change notice concerns the `shown` kinds of
// records of system `own`, for as long as receiver lives: how a window keeps
// its lists in step with the store.
QMetaObject::Connection followChanges(QObject* receiver, int own, RecordKinds shown,
                                      std::function<void()> refresh);

} // namespace store
