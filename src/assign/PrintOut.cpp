/*
 * Sends a key users' page to a printer, its preview or a PDF file through deliver, unless a sink
 * has been set in its place. printOut reports any failure in a message box.
 */
#include "assign/PrintOut.h"

#include "ui/Printer.h"
#include "ui/ReportPrinterDevice.h"
#include "ui/Services.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>

#include <memory>

namespace assign {
namespace {

PrintSink& sink()
{
    // Starts empty, so deliver runs until setPrintSink installs a function.
    static PrintSink theSink;
    return theSink;
}

reports::PrintResult deliver(const PrintJob& job, QWidget* parent)
{
    if (job.to == PrintTo::PdfFile) {
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                                          QDir::home().filePath(job.title + QStringLiteral(".pdf")),
                                                          QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty())
            return {true, 0, {}};
        return reports::writePdf(path, job.title, job.body);
    }
    const std::unique_ptr<QPrinter> printer = ui::printerForAJob();
    if (job.to == PrintTo::Preview)
        return ui::previewReport(*printer, job.body, job.title, parent);
    // Without a print system the printer is a PDF file, and none is named
    // until Printer Setup names one.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty())
        return {false, 0, QStringLiteral("no printer is chosen.")};
    return ui::printReport(*printer, job.body, job.title);
}

} // namespace

void setPrintSink(PrintSink s)
{
    sink() = std::move(s);
}

bool printOut(const PrintJob& job, QWidget* parent)
{
    // An installed sink replaces printing, preview and PDF saving alike.
    const reports::PrintResult result = sink() ? sink()(job, parent) : deliver(job, parent);
    if (!result.ok)
        ui::message(QStringLiteral("The page could not be printed or saved: %1")
                        .arg(result.error.isEmpty() ? QStringLiteral("no reason was given.") : result.error),
                    ui::Buttons::OK, ui::Icon::Exclamation);
    return result.ok;
}

} // namespace assign
