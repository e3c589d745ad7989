#pragma once

#include "ui/Controls.h"

#include <QLayout>
#include <QWidget>

namespace assign {

// Places a window at a quarter of the free screen space, measured at the
// size it will show with: its style applied and its layout settled, so that
// showing it does not grow it past the place it was given.
inline void placeAtQuarter(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    window->resize(window->size().expandedTo(window->minimumSizeHint()));
    ui::placeWindow(window, 4);
}

} // namespace assign
