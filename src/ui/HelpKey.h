#pragma once

// F1 anywhere in the program asks for help on the window in front: it
// presses that window's Help button when it has one (so the help opens at
// the button's topic, recorded as the button records it), else it opens the
// help at the window's own section.
namespace ui {
void installHelpKey();
} // namespace ui
