/*
 * Seeds the random source from the milliseconds elapsed since midnight.
 */
#include "keying/Random.h"

#include <QTime>

namespace keying {

TimeSeededRandom::TimeSeededRandom() : engine(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay())) {}

} // namespace keying
