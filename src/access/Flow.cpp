#include "access/Flow.h"

#include "access/StandIn.h"
#include "access/frmExit.h"
#include "access/frmFirst.h"
#include "access/frmStart.h"
#include "ui/Form.h"

namespace flow {

void startUp(const QString& storePath)
{
    auto* splash = new frmStart;
    splash->startUp(storePath);
}

void showFirstRun() { ui::FormSlot<frmFirst>::load()->show(); }

void showCompanyInfo() { StandIn::show(QStringLiteral("frmCompanyInfo"), QStringLiteral("Company information")); }

void showLogon() { StandIn::show(QStringLiteral("frmLogon"), QStringLiteral("Log on")); }

void showCatalogue() { StandIn::show(QStringLiteral("frmOpenFile"), QStringLiteral("Catalogue")); }

void showCreateFile() { StandIn::show(QStringLiteral("frmCreateFile"), QStringLiteral("Create a key system")); }

void showMain() { StandIn::show(QStringLiteral("frmMain"), QStringLiteral("Main window")); }

void showExit() { ui::FormSlot<frmExit>::load()->show(); }

} // namespace flow
