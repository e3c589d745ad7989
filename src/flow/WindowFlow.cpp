#include "flow/WindowFlow.h"

#include "access/frmAbout.h"
#include "access/frmChangePassword.h"
#include "access/frmCompanyInfo.h"
#include "access/frmCreateFile.h"
#include "access/frmExit.h"
#include "access/frmFirst.h"
#include "access/frmLicense.h"
#include "access/frmLogoff.h"
#include "access/frmLogon.h"
#include "access/frmOpenFile.h"
#include "access/frmPermissions.h"
#include "access/frmStart.h"
#include "assign/frmDepartments.h"
#include "assign/frmDoors.h"
#include "assign/frmKeyUsers.h"
#include "assign/frmManufacturer.h"
#include "assign/frmReportLost.h"
#include "mainview/frmFindKey.h"
#include "mainview/frmMain.h"
#include "mainview/frmPinningChart.h"
#include "reportwindows/KeyListChart.h"
#include "reportwindows/frmDoorsList.h"
#include "reportwindows/frmHistory.h"
#include "reportwindows/frmKeysbyUsers.h"
#include "reportwindows/frmPrintKeyPages.h"
#include "reportwindows/frmPrintPinning.h"
#include "store/RunState.h"
#include "ui/Form.h"
#include "ui/HelpKey.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/SystemWindow.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>

namespace flow {
namespace {

void bringForward(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

template <class T>
bool showForm()
{
    bringForward(ui::FormSlot<T>::load());
    return true;
}

// A window that reads records as it loads is loaded on a store that can be
// read: after a lost connection the user is asked first, and a Cancel
// leaves it unopened instead of opened empty. A loaded window is shown as
// it was left, without reading.
bool readableForNew(bool loaded)
{
    return loaded || ui::storeReachable();
}

template <class T>
bool showReadingForm()
{
    if (!readableForNew(ui::FormSlot<T>::loaded()))
        return false;
    return showForm<T>();
}

class WindowFlow final : public ui::Navigator {
public:
    bool open(ui::Window window) override
    {
        using ui::Window;
        switch (window) {
        case Window::frmFirst: return showForm<frmFirst>();
        case Window::frmCompanyInfo: openCompanyInfo(ui::CompanyInfoFrom::MainWindow); return true;
        case Window::frmLogon: return showForm<frmLogon>();
        case Window::frmOpenFile: return openCatalogue();
        case Window::frmCreateFile: return showReadingForm<frmCreateFile>();
        case Window::frmMain: return openMain();
        case Window::frmExit: return showForm<frmExit>();
        case Window::frmPermissions: return showReadingForm<frmPermissions>();
        case Window::frmLogoff: return showForm<frmLogoff>();
        case Window::frmManufacturer: openPinSizes(QString()); return true;
        case Window::frmPinningChart: return openPinning();
        case Window::frmDepartments: return showReadingForm<frmDepartments>();
        case Window::frmDoors: return showReadingForm<frmDoors>();
        case Window::frmKeyUsers: return showReadingForm<frmKeyUsers>();
        case Window::frmFindKey: return openFind();
        case Window::frmPrintKeyPages: return showReadingForm<frmPrintKeyPages>();
        case Window::frmPrintPinning: return showReadingForm<frmPrintPinning>();
        case Window::frmDoorsList: return showReadingForm<frmDoorsList>();
        case Window::frmKeysbyUsers: return showReadingForm<frmKeysbyUsers>();
        // The Key List Chart has no window: it prints at once.
        case Window::KeyListChart:
            if (!ui::storeReachable())
                return false;
            reportwindows::KeyListChart(reportwindows::Output::Printer);
            return true;
        case Window::KeyListChartPreview:
            if (!ui::storeReachable())
                return false;
            reportwindows::KeyListChart(reportwindows::Output::Preview, mainWindowWidget());
            return true;
        case Window::frmAbout: return showForm<frmAbout>();
        case Window::frmLicense: return showForm<frmLicense>();
        case Window::frmChangePassword: return showForm<frmChangePassword>();
        case Window::frmHistory: return showReadingForm<frmHistory>();
        default: break;
        }
        return false;
    }

    void openCompanyInfo(ui::CompanyInfoFrom from) override
    {
        // From the main window the window shows the stored company.
        if (from == ui::CompanyInfoFrom::MainWindow)
            store::runState().FirstRun = false;
        if (!readableForNew(ui::FormSlot<frmCompanyInfo>::loaded()))
            return;
        auto* w = ui::FormSlot<frmCompanyInfo>::load();
        w->setOpenedFrom(from);
        bringForward(w);
    }

    void openPinSizes(const QString& brand) override
    {
        // Every opening reads the stored sizes, also in a loaded window.
        if (!ui::storeReachable())
            return;
        ui::FormSlot<frmManufacturer>::load()->openOn(brand);
    }

    void openChangePassword(int accountId) override
    {
        auto* w = ui::FormSlot<frmChangePassword>::load();
        w->setAccount(accountId);
        bringForward(w);
    }

    void openReportLost(int systemNumber, const QString& keyCaption, const QString& unitId) override
    {
        if (!ui::storeReachable())
            return;
        auto* w = ui::FormSlot<frmReportLost>::load();
        w->showUnit(systemNumber, keyCaption, unitId);
        bringForward(w);
    }

    void hide(ui::Window window) override
    {
        const QString name = ui::windowName(window);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                w->hide();
    }

    ui::MainWindowLink* mainWindow() override { return ui::FormSlot<frmMain>::loaded(); }

    bool leaveSystem() override
    {
        QList<QPointer<QWidget>> bound;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<ui::SystemWindow*>(w))
                bound << w;
        // Every question first: a No leaves every window as it was.
        for (const QPointer<QWidget>& w : bound)
            if (w && w->isVisible() && dynamic_cast<ui::SystemWindow*>(w.data())->holdsTypedText()) {
                bringForward(w);
                if (ui::message(ui::closeTypedTextQuestion(w->windowTitle()), ui::Buttons::YesNo,
                                ui::Icon::Question)
                    != ui::Answer::Yes)
                    return false;
            }
        // The windows go without bringing the main window back, which is leaving.
        const QScopedValueRollback<bool> closing(closingSystemWindows, true);
        for (const QPointer<QWidget>& w : bound)
            if (w)
                w->close();
        return true;
    }

private:
    bool closingSystemWindows = false;

    static QWidget* mainWindowWidget() { return ui::FormSlot<frmMain>::loaded(); }

    // Every request opens the pinning window afresh, on the key selected now.
    static bool openPinning()
    {
        static QPointer<frmPinningChart> shown;
        if (!ui::storeReachable())
            return false;
        if (shown)
            shown->close();
        auto* w = new frmPinningChart;
        if (!w->formLoad())
            return false;
        shown = w;
        bringForward(w);
        return true;
    }

    // A loaded find window is shown as it was left; a new one reads the
    // system first, and is not shown when it cannot.
    static bool openFind()
    {
        if (auto* loaded = ui::FormSlot<frmFindKey>::loaded()) {
            bringForward(loaded);
            return true;
        }
        if (!ui::storeReachable())
            return false;
        auto* w = ui::FormSlot<frmFindKey>::load();
        if (!w->formLoad()) {
            w->deleteLater();
            return false;
        }
        bringForward(w);
        return true;
    }

    static bool openCatalogue()
    {
        if (auto* loaded = ui::FormSlot<frmOpenFile>::loaded()) {
            bringForward(loaded);
            return true;
        }
        if (!ui::storeReachable())
            return false;
        auto* w = ui::FormSlot<frmOpenFile>::load();
        // With no system in the store it hands over to the creation window at once.
        if (!w->formLoad())
            return false;
        bringForward(w);
        return true;
    }

    bool openMain()
    {
        if (frmMain* loaded = ui::FormSlot<frmMain>::loaded()) {
            if (!closingSystemWindows)
                bringForward(loaded);
            return true;
        }
        // A Cancel leaves the window that asked (the catalogue) as it was.
        if (!ui::storeReachable())
            return false;
        frmMain* w = ui::FormSlot<frmMain>::load();
        if (!w->Load()) {
            // The run is never left without a window.
            openCatalogue();
            return false;
        }
        // A catalogue still showing gives way to the system it opened.
        if (auto* catalogue = ui::FormSlot<frmOpenFile>::loaded(); catalogue && catalogue->isVisible())
            catalogue->handOver();
        return true;
    }
};

} // namespace

void install()
{
    static WindowFlow theFlow;
    if (!ui::programNavigator())
        ui::setProgramNavigator(&theFlow);
}

void startUp(const store::StartStore& start)
{
    install();
    inactivity::installWatch();
    ui::installHelpKey();
    auto* splash = new frmStart;
    splash->startUp(start);
}

void startUp(const QString& storePath)
{
    startUp(store::StartStore{storePath, store::StoreSource::Default});
}

} // namespace flow
