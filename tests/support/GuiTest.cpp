#include "support/GuiTest.h"

#include "ui/Busy.h"

#include <QApplication>
#include <QPointer>

ui::Answer ScriptedDialogs::message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon icon)
{
    ui::Answer a = buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    if (!answers.isEmpty())
        a = answers.dequeue();
    boxes.push_back({title, text, buttons, icon, a});
    return a;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& b : boxes)
        out << b.text;
    return out;
}

GuiServices::GuiServices()
{
    random.values = {0.5};
    ui::services() = ui::Services{&dialogs, &help, &end, &random, &clock};
}

GuiServices::~GuiServices()
{
    closeAllWindows();
    ui::normalPointer();
    ui::useRealServices();
}

QWidget* visibleWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

QWidget* loadedWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

void processEventsFor(int ms)
{
    waitFor([] { return false; }, ms);
}

void closeAllWindows()
{
    // Windows are deleted outright so that no close handler opens another.
    for (int round = 0; round < 3; ++round) {
        // Deleting a window also deletes the top-level widgets it owns (its
        // menus), so the list is held through guarded pointers.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows)
            if (w && !w->parentWidget())
                delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
