/*
 * Polls a predicate every 50 ms until it holds or the deadline passes.
 */
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QThread>

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        // Checked only after a failed look, so pred runs at least once even when timeoutMs is 0.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}
