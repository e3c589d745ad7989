/*
 * Builds the Key List Chart job for the system that the run state has open, then hands it to
 * deliverReport. The store is read inside a try with the hourglass up, so a StoreError becomes a
 * message and nothing is sent. The body lambda captures the prepared input by value, so printing
 * reads nothing more from the store. During delivery the hourglass shows only for the printer, not
 * the preview.
 */
#include "reportwindows/KeyListChart.h"

#include "reports/ReportData.h"
#include "reports/Reports.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Services.h"

#include <optional>

namespace reportwindows {

void KeyListChart(Output output, QWidget* parent)
{
    const auto& rs = store::runState();
    if (!rs.RunReports)
        return;
    ReportJob job;
    job.title = QStringLiteral("Key List Chart");
    job.output = output;
    try {
        ui::BusyPointer busy;
        const std::optional<reports::ReportSystem> system = reports::reportSystem(rs.CurrentSystemNumber);
        if (!system) {
            ui::message(QStringLiteral("No key system is open."));
            return;
        }
        QString title = rs.ProgramTitle;
        // An empty ProgramTitle in the run state falls back to the title kept in the store.
        if (title.isEmpty())
            title = reports::programTitleFromStore();
        const reports::ReportHeading heading{title, system->row.systemName,
                                             ui::services().clock->now().date()};
        const reports::KeyListInput in = reports::keyListInput(*system, heading);
        job.body = [in](reports::ReportPrinter& p) { reports::printKeyListChart(p, in); };
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return;
    }
    ui::ReportPrintResult result;
    {
        std::optional<ui::BusyPointer> busy;
        if (output == Output::Printer)
            busy.emplace();
        result = deliverReport(job, parent);
    }
    if (!result.ok)
        showPrintFailure(result);
}

} // namespace reportwindows
