#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace ui {

// Enter and Escape of one window, as they come back unused from its controls
// (a multi-line box, an open list, a list that takes Enter itself keep it).
//
// Enter presses the button that has the focus, else the button that stands
// for the control with the focus (Save for a record's boxes, ...), else the
// window's default button; the button Enter would press is drawn as the
// default one. A hidden or disabled button is not pressed. Escape runs the
// window's cancel action, or closes the window when it has none.
// Only the plain keys count (keypad Enter is Enter); with Shift, Ctrl or Alt
// held they are left to the controls.
class WindowKeys final : public QObject {
public:
    WindowKeys(QWidget* window, QPushButton* defaultButton, std::function<void()> escape = {});

    // The button Enter presses while nothing more particular has the focus.
    void setDefault(QPushButton* button);
    // The button Enter presses while field (or a child of it) has the focus;
    // nullptr: Enter does nothing there.
    void setButtonFor(QWidget* field, QPushButton* button);

    // The button Enter would press now (nullptr: none).
    QPushButton* enterButton() const;
    // What Enter does; whether a button was pressed.
    bool enter();
    // What Escape does.
    void escape();
    // Draws the button Enter would press now as the default one (done by
    // itself whenever the focus moves inside the window).
    void markDefault();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The button for the control with the focus, else the default one.
    QPushButton* fieldButton() const;

    QWidget* window;
    std::function<void()> cancel;
    QPointer<QPushButton> fallback;
    QHash<QWidget*, QPointer<QPushButton>> buttons;
    QPointer<QPushButton> shownDefault;
};

// Presses a button for a key: the focus stays where it is. A hidden or
// disabled button is not pressed; whether it was.
bool pressButton(QAbstractButton* button);

// The common case: Enter presses `enter`, Escape presses `escape`, or closes
// the window when there is no such button. Either may be null.
WindowKeys* keyboardButtons(QWidget* window, QPushButton* enter, QAbstractButton* escape);

} // namespace ui
