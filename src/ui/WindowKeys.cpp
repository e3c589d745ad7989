/*
 * Handles the Enter and Escape keys of one window. The constructor filters the window's key
 * presses and follows application-wide focus changes. From the focused widget it picks the button
 * Enter would press, and markDefault keeps only that button drawn as the default through
 * shownDefault. The key filter then presses that button through pressButton, or runs the cancel
 * action for Escape.
 */
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace ui {

WindowKeys::WindowKeys(QWidget* window, QPushButton* defaultButton, std::function<void()> escape)
    : QObject(window), window(window), cancel(std::move(escape)), fallback(defaultButton)
{
    window->installEventFilter(this);
    // focusChanged fires for every window in the application, so only focus moves inside this one
    // redraw the default.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this->window)
            markDefault();
    });
    markDefault();
}

void WindowKeys::setDefault(QPushButton* button)
{
    fallback = button;
    markDefault();
}

void WindowKeys::setButtonFor(QWidget* field, QPushButton* button)
{
    buttons.insert(field, button);
    markDefault();
}

QPushButton* WindowKeys::enterButton() const
{
    if (auto* b = qobject_cast<QPushButton*>(window->focusWidget()))
        return b;
    return fieldButton();
}

QPushButton* WindowKeys::fieldButton() const
{
    QWidget* focus = window->focusWidget();
    // Walking up the parents lets a child of a registered field use that field's button; a field
    // mapped to nullptr, or to a deleted button, gives null, so Enter does nothing there.
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (const auto it = buttons.constFind(w); it != buttons.constEnd())
            return it->data();
    return fallback.data();
}

bool WindowKeys::enter()
{
    markDefault();
    return pressButton(enterButton());
}

void WindowKeys::escape()
{
    if (cancel)
        cancel();
    else
        window->close();
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Masking out the keypad flag lets keypad Enter count as a plain key.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        markDefault();
        QPushButton* target = enterButton();
        // A focused button drawn as the default takes Enter itself; a key
        // that still reaches the window was sent to the window, not typed
        // on that button.
        if (target && target == window->focusWidget() && target->isDefault())
            target = fieldButton();
        return pressButton(target);
    }
    if (key->key() == Qt::Key_Escape) {
        escape();
        // Returning true consumes Escape so no control sees it after the window acts.
        return true;
    }
    return false;
}

void WindowKeys::markDefault()
{
    QPushButton* now = enterButton();
    if (now == shownDefault)
        return;
    // A default button that has since been deleted reads as null here and is skipped.
    if (shownDefault)
        shownDefault->setDefault(false);
    shownDefault = now;
    if (now)
        now->setDefault(true);
}

bool pressButton(QAbstractButton* button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    // The focus stays where the user is typing: after a search that found
    // nothing, the next try is typed into the same box.
    button->click();
    return true;
}

WindowKeys* keyboardButtons(QWidget* window, QPushButton* enter, QAbstractButton* escape)
{
    if (!escape)
        return new WindowKeys(window, enter);
    // The guarded pointer turns a deleted cancel button into null, which pressButton refuses.
    const QPointer<QAbstractButton> cancel = escape;
    return new WindowKeys(window, enter, [cancel] { pressButton(cancel); });
}

} // namespace ui
