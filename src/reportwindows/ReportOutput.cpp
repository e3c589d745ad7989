/*
 * Routes report jobs to a function installed with setReportSink or, when none is installed, to the
 * printer that ui::printerForAJob gives, and turns a failed result into a message box. The sink is
 * a function-local static, made on first use and kept for the program's run.
 */
#include "reportwindows/ReportOutput.h"

#include "ui/Printer.h"
#include "ui/Services.h"

#include <QPrinter>

#include <memory>

namespace reportwindows {
namespace {

ui::ReportPrintResult toPrinter(const ReportJob& job, QWidget* parent)
{
    const std::unique_ptr<QPrinter> printer = ui::printerForAJob();
    // A preview returns here, before the check below, so it goes ahead even when no output file is
    // named.
    if (job.output == Output::Preview)
        return ui::previewReport(*printer, job.body, job.title, parent);
    // Without a print system the printer is a PDF file, and none is named
    // until Printer Setup names one.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        ui::ReportPrintResult none;
        none.error = QStringLiteral("no printer is chosen.");
        return none;
    }
    return ui::printReport(*printer, job.body, job.title);
}

ReportSink& sink()
{
    static ReportSink theSink;
    return theSink;
}

} // namespace

void setReportSink(ReportSink s)
{
    sink() = std::move(s);
}

QString printFailedText(const QString& error)
{
    return QStringLiteral("The report could not be printed: %1\n\n"
                          "Choose another printer in File, Printer Setup and print again.")
        .arg(error);
}

ui::ReportPrintResult deliverReport(const ReportJob& job, QWidget* parent)
{
    // A non-empty sink replaces the printer path entirely: toPrinter is not called at all.
    return sink() ? sink()(job, parent) : toPrinter(job, parent);
}

void showPrintFailure(const ui::ReportPrintResult& result)
{
    // An empty error still gets a stated reason, so the message never ends on a blank.
    ui::message(printFailedText(result.error.isEmpty() ? QStringLiteral("the printer gave no reason.")
                                                       : result.error),
                ui::Buttons::OK, ui::Icon::Exclamation);
}

bool sendReport(const ReportJob& job, QWidget* parent)
{
    const ui::ReportPrintResult result = deliverReport(job, parent);
    if (!result.ok)
        showPrintFailure(result);
    return result.ok;
}

} // namespace reportwindows
