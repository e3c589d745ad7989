/*
 * Keeps the run's one RunState as a function-local static built on first use; resetRunState
 * overwrites it with a default-constructed one.
 */
#include "store/RunState.h"

namespace store {
namespace {
RunState& instance()
{
    static RunState state;
    return state;
}
} // namespace

RunState& runState() { return instance(); }

void resetRunState() { instance() = RunState{}; }

} // namespace store
