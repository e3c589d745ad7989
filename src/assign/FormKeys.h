#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QPushButton;
class QWidget;

namespace assign {

// The keyboard of an assignment window. Enter presses the button that has
// the focus, else the button that stands for the control with the focus
// (Save for the door boxes, Issue Unit for the unit box, ...), else the
// window's default button; the button that Enter would press is drawn as
// the default one. Escape runs the window's cancel action (leave a mode,
// close the window).
class FormKeys final : public QObject {
public:
    FormKeys(QWidget* window, std::function<void()> escape);

    // The button Enter presses while nothing more particular has the focus.
    void setDefault(QPushButton* button);
    // The button Enter presses while field (or a child of it) has the focus;
    // nullptr: Enter does nothing there.
    void setButtonFor(QWidget* field, QPushButton* button);

    // The button Enter would press now (nullptr: none).
    QPushButton* enterButton() const;
    // What Enter does: presses enterButton() when it is shown and enabled.
    void enter();

private:
    void focusMoved();

    QWidget* window;
    std::function<void()> escape;
    QPointer<QPushButton> fallback;
    QHash<QWidget*, QPointer<QPushButton>> buttons;
    QPointer<QPushButton> shownDefault;
};

} // namespace assign
