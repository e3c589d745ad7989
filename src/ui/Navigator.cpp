/*
 * Names each window, picks the navigator in force and routes help calls. navigator() prefers the
 * one in services(), falls back to the one registered through setProgramNavigator, and stops the
 * program when neither exists. Both helpCall overloads end in the int one, which records the topic
 * on the loaded main window before the help opens.
 */
#include "ui/Navigator.h"

#include "ui/Services.h"

#include <QtGlobal>

namespace ui {
namespace {
// Null until setProgramNavigator registers one; navigator() reads it only when services() names
// none.
Navigator* theProgramNavigator = nullptr;
}

QString windowName(Window window)
{
    switch (window) {
    case Window::frmFirst: return QStringLiteral("frmFirst");
    case Window::frmCompanyInfo: return QStringLiteral("frmCompanyInfo");
    case Window::frmLogon: return QStringLiteral("frmLogon");
    case Window::frmOpenFile: return QStringLiteral("frmOpenFile");
    case Window::frmCreateFile: return QStringLiteral("frmCreateFile");
    case Window::frmMain: return QStringLiteral("frmMain");
    case Window::frmExit: return QStringLiteral("frmExit");
    case Window::frmPermissions: return QStringLiteral("frmPermissions");
    case Window::frmLogoff: return QStringLiteral("frmLogoff");
    case Window::frmManufacturer: return QStringLiteral("frmManufacturer");
    case Window::frmPinningChart: return QStringLiteral("frmPinningChart");
    case Window::frmDepartments: return QStringLiteral("frmDepartments");
    case Window::frmDoors: return QStringLiteral("frmDoors");
    case Window::frmKeyUsers: return QStringLiteral("frmKeyUsers");
    case Window::frmFindKey: return QStringLiteral("frmFindKey");
    case Window::frmPrintKeyPages: return QStringLiteral("frmPrintKeyPages");
    case Window::frmPrintPinning: return QStringLiteral("frmPrintPinning");
    case Window::frmDoorsList: return QStringLiteral("frmDoorsList");
    case Window::frmKeysbyUsers: return QStringLiteral("frmKeysbyUsers");
    // The form name keeps the "frm" prefix that this enum value lacks.
    case Window::KeyListChart: return QStringLiteral("frmKeyListChart");
    case Window::frmAbout: return QStringLiteral("frmAbout");
    case Window::frmLicense: return QStringLiteral("frmLicense");
    case Window::KeyListChartPreview: return QStringLiteral("frmKeyListChartPreview");
    case Window::frmChangePassword: return QStringLiteral("frmChangePassword");
    case Window::frmReportLost: return QStringLiteral("frmReportLost");
    case Window::frmHistory: return QStringLiteral("frmHistory");
    }
    // Reached only for a value outside the listed ones; the name is then empty.
    return {};
}

Navigator& navigator()
{
    if (Navigator* n = services().navigator)
        return *n;
    // qFatal ends the run here, so navigator() never hands back a null reference.
    if (!theProgramNavigator)
        qFatal("no navigator: the window flow was not set up");
    return *theProgramNavigator;
}

void setProgramNavigator(Navigator* navigator) { theProgramNavigator = navigator; }

Navigator* programNavigator() { return theProgramNavigator; }

void helpCall(HelpTopic topic) { helpCall(helpTopicNumber(topic)); }

void helpCall(int topic)
{
    // The topic is recorded even when the help then cannot be shown, because showHelp's result is
    // dropped.
    if (MainWindowLink* main = navigator().mainWindow())
        main->setHelpTopic(topic);
    showHelp(HelpCommand::ForceFile, topic);
}

} // namespace ui
