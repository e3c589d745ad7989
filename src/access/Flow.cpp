/*
 * startUp installs the inactivity watch, then hands the store path to a new splash window. The
 * other entries load their form through its slot and show it.
 */
#include "access/Flow.h"

#include "access/Inactivity.h"
#include "access/StandIn.h"
#include "access/frmExit.h"
#include "access/frmFirst.h"
#include "access/frmStart.h"
#include "ui/Form.h"

namespace flow {

void startUp(const QString& storePath)
{
    inactivity::installWatch();
    auto* splash = new frmStart;
    splash->startUp(storePath);
}

void showFirstRun() { ui::FormSlot<frmFirst>::load()->show(); }

void showExit() { ui::FormSlot<frmExit>::load()->show(); }

} // namespace flow
