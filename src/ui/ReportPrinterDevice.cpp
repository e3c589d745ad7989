#include "ui/ReportPrinterDevice.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace ui {
namespace {

// What a painted report came to on its printer.
ReportPrintResult outcome(const reports::PainterReportPrinter& painter, bool finished,
                          const QString& printerName)
{
    ReportPrintResult result;
    result.pages = painter.pageCount();
    result.ok = finished && !painter.failed();
    if (painter.failed())
        result.error = printerName.isEmpty()
                           ? QStringLiteral("The printer could not be started.")
                           : QStringLiteral("The printer %1 could not be started.").arg(printerName);
    else if (!finished)
        result.error =
            QStringLiteral("The printer reported an error; the report may not have been printed whole.");
    return result;
}

bool twoSided(const QPrinter& printer)
{
    return printer.duplex() != QPrinter::DuplexNone;
}

// Draws the report on the device set up as printer is; the printer's own
// output file, if any, is left to the caller.
ReportPrintResult paint(QPagedPaintDevice& device, const QPrinter& printer, const reports::ReportBody& body)
{
    reports::PainterReportPrinter painter(&device,
                                          reports::PainterReportPrinter::fittingScale(&device, body));
    painter.setTwoSided(twoSided(printer));
    body(painter);
    const bool finished = painter.finish();
    return outcome(painter, finished, printer.printerName());
}

} // namespace

ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title)
{
    printer.setDocName(title);
    return printOnPrinter(
        printer, [&printer, &body](QPagedPaintDevice& device) { return paint(device, printer, body); });
}

ReportPrintResult printOnPrinter(QPrinter& printer,
                                 const std::function<ReportPrintResult(QPagedPaintDevice&)>& draw)
{
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return draw(printer);
    reports::PdfDocument document;
    document.title = printer.docName();
    document.layout = printer.pageLayout();
    document.resolution = printer.resolution();
    document.version = printer.pdfVersion();
    return reports::writePdfFile(target, document, [&draw](QPdfWriter& writer) { return draw(writer); });
}

ReportPrintResult previewReport(QPrinter& printer, const reports::ReportBody& body, const QString& title,
                                QWidget* parent)
{
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    ReportPrintResult result;
    result.ok = true;
    // The preview draws its pages here, and so does its own Print: a
    // failure of either is kept for the caller to say.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&body, &result](QPrinter* device) {
                         const ReportPrintResult drawn = paint(*device, *device, body);
                         if (!drawn.ok && result.ok)
                             result = drawn;
                     });
    // A page is read in the preview: give it most of the screen, not Qt's
    // small default.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.resize(area.width() * 3 / 4, area.height() * 9 / 10);
        dialog.move(area.center() - dialog.rect().center());
    }
    dialog.exec();
    return result;
}

} // namespace ui
