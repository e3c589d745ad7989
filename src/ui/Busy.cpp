/*
 * A depth counter shared by all callers sets the wait cursor when it rises from 0 and restores the
 * cursor when it falls back to 0.
 */
#include "ui/Busy.h"

#include <QApplication>

namespace ui {
namespace {
int depth = 0;
}

void beginBusy()
{
    if (depth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void endBusy()
{
    if (depth == 0)
        return;
    if (--depth == 0)
        QApplication::restoreOverrideCursor();
}

void normalPointer()
{
    while (depth > 0)
        endBusy();
}

int busyDepth() { return depth; }

} // namespace ui
