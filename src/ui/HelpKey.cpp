/*
 * Installs one application-wide event filter that turns an unmodified F1 key press into a click on
 * the front window's Help button. When that window has no such button, the filter asks for help
 * with topic 0 instead. The filter consumes the key only when it acts on it.
 */
#include "ui/HelpKey.h"

#include "ui/Controls.h"
#include "ui/HelpViewer.h"
#include "ui/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace ui {
namespace {

QAbstractButton* helpButton(QWidget* window)
{
    const auto buttons = window->findChildren<QAbstractButton*>();
    // Only a button of this window itself qualifies, not one in a child window, and it must be
    // shown and enabled.
    for (QAbstractButton* b : buttons)
        if (b->isVisible() && b->isEnabled() && b->window() == window && answersF1(b))
            return b;
    return nullptr;
}

class HelpKey final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad flag, such as Shift+F1, lets the key pass untouched.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // The help window itself, and message boxes, have nothing to add.
        if (qobject_cast<HelpViewer*>(window) || window->isModal())
            return false;
        if (QAbstractButton* button = helpButton(window))
            button->click();
        else
            showHelp(HelpCommand::ForceFile, 0);
        // The key is consumed, so the focused widget never sees this F1.
        return true;
    }
};

} // namespace

void installHelpKey()
{
    static HelpKey* filter = nullptr;
    // A second call does nothing; because the filter is parented to qApp, it is deleted with the
    // application.
    if (filter || !qApp)
        return;
    filter = new HelpKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace ui
