#include "assign/FormKeys.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace assign {

FormKeys::FormKeys(QWidget* window, std::function<void()> escape)
    : QObject(window), window(window), escape(std::move(escape))
{
    // Shortcuts of the window come before its controls see the key, so Enter
    // and Escape act the same whichever control has the focus; an open list
    // of a combo box is a window of its own and keeps its keys.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &FormKeys::enter);
    }
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, [this] {
        if (this->escape)
            this->escape();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this->window)
            focusMoved();
    });
}

void FormKeys::setDefault(QPushButton* button)
{
    fallback = button;
    focusMoved();
}

void FormKeys::setButtonFor(QWidget* field, QPushButton* button)
{
    buttons.insert(field, button);
    focusMoved();
}

QPushButton* FormKeys::enterButton() const
{
    QWidget* focus = window->focusWidget();
    if (auto* b = qobject_cast<QPushButton*>(focus))
        return b;
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (const auto it = buttons.constFind(w); it != buttons.constEnd())
            return it->data();
    return fallback.data();
}

void FormKeys::enter()
{
    focusMoved();
    QPushButton* b = enterButton();
    if (b && b->isVisible() && b->isEnabled())
        b->click();
}

void FormKeys::focusMoved()
{
    QPushButton* now = enterButton();
    if (now == shownDefault)
        return;
    if (shownDefault)
        shownDefault->setDefault(false);
    shownDefault = now;
    if (now)
        now->setDefault(true);
}

} // namespace assign
