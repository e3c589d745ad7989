/*
 * Carries out the test doubles declared beside it. The scripted dialogs pick and record an answer
 * for each box. The recording navigator logs each window request as a readable line and then hands
 * it to the program's navigator. GuiServices installs all the doubles and takes them down again.
 * The window finders and closeAllWindows walk the application's top-level widgets, returning the
 * first match in that list.
 */
#include "support/GuiTest.h"

#include "flow/WindowFlow.h"
#include "ui/Busy.h"

#include <QApplication>
#include <QPointer>

ui::Answer ScriptedDialogs::message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon icon)
{
    // The default follows the buttons: Yes for Yes/No, Cancel for Retry/Cancel, OK for anything
    // else. A queued answer replaces it.
    ui::Answer a = buttons == ui::Buttons::YesNo         ? ui::Answer::Yes
                   : buttons == ui::Buttons::RetryCancel ? ui::Answer::Cancel
                                                         : ui::Answer::OK;
    // The hook sees the box before any answer is taken, so it can still queue the answer for this
    // very box.
    if (whileShown)
        whileShown(text, buttons);
    if (!answers.isEmpty())
        a = answers.dequeue();
    // The box is kept with the answer actually returned, whether it came from the queue or the
    // default.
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

bool RecordingNavigator::open(ui::Window window)
{
    // Logged before forwarding, so the request is recorded even when opening it fails.
    requests << ui::windowName(window);
    return ui::programNavigator()->open(window);
}

void RecordingNavigator::openCompanyInfo(ui::CompanyInfoFrom from)
{
    requests << (from == ui::CompanyInfoFrom::MainWindow ? QStringLiteral("frmCompanyInfo from the main window")
                                                         : QStringLiteral("frmCompanyInfo on the first run"));
    ui::programNavigator()->openCompanyInfo(from);
}

void RecordingNavigator::openPinSizes(const QString& brand)
{
    requests << QStringLiteral("frmManufacturer ") + brand;
    ui::programNavigator()->openPinSizes(brand);
}

void RecordingNavigator::openChangePassword(int accountId)
{
    requests << QStringLiteral("frmChangePassword %1").arg(accountId);
    ui::programNavigator()->openChangePassword(accountId);
}

// Hiding, the main window link and leaving the system pass straight through and are not recorded.
void RecordingNavigator::hide(ui::Window window) { ui::programNavigator()->hide(window); }

ui::MainWindowLink* RecordingNavigator::mainWindow() { return ui::programNavigator()->mainWindow(); }

bool RecordingNavigator::leaveSystem() { return ui::programNavigator()->leaveSystem(); }

void RecordingNavigator::openReportLost(int systemNumber, const QString& keyCaption, const QString& unitId)
{
    // Only the log trims the caption: key "A1          " with unit "1" records "frmReportLost
    // A1|1", while the navigator gets the caption untrimmed.
    requests << QStringLiteral("frmReportLost %1|%2").arg(keyCaption.trimmed(), unitId);
    ui::programNavigator()->openReportLost(systemNumber, keyCaption, unitId);
}

GuiServices::GuiServices()
{
    // With a single value the scripted source returns 0.5 on every call.
    random.values = {0.5};
    flow::install();
    // Every service points at a member of this object, so the object must outlive any window that
    // uses them.
    ui::services() = ui::Services{&dialogs, &help, &end, &random, &clock, &navigator};
}

GuiServices::~GuiServices()
{
    // Windows are closed while the doubles are still installed. The real services come back only
    // afterwards.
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

void closeAllWindows()
{
    // Windows are deleted outright so that no close handler opens another.
    for (int round = 0; round < 3; ++round) {
        // Deleting a window also deletes the top-level widgets it owns (its
        // menus), so the list is held through guarded pointers.
        QList<QPointer<QWidget>> windows;
        // The list is read afresh each round. A window made while others were being deleted is
        // caught by a later round, up to three rounds.
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        // A pointer already cleared by an earlier delete is skipped, as is any widget that has a
        // parent.
        for (const QPointer<QWidget>& w : windows)
            if (w && !w->parentWidget())
                delete w.data();
        // Carries out pending deleteLater requests, so those widgets are gone before the next
        // round reads the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
