#include "ui/ReportPrinterDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryFile>

#include <cstdio>

namespace ui {
namespace {

// Draws the report on the printer; the printer's own output file, if any,
// is left to the caller.
ReportPrintResult paint(QPrinter& printer, const reports::ReportBody& body)
{
    ReportPrintResult result;
    reports::PainterReportPrinter painter(&printer,
                                          reports::PainterReportPrinter::fittingScale(&printer, body));
    body(painter);
    const bool finished = painter.finish();
    result.pages = painter.pageCount();
    result.ok = finished && !painter.failed();
    if (painter.failed())
        result.error =
            printer.printerName().isEmpty()
                ? QStringLiteral("The printer could not be started.")
                : QStringLiteral("The printer %1 could not be started.").arg(printer.printerName());
    else if (!finished)
        result.error =
            QStringLiteral("The printer reported an error; the report may not have been printed whole.");
    return result;
}

} // namespace

ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title)
{
    printer.setDocName(title);
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return paint(printer, body);

    // A PDF file: drawn under a temporary name in the same folder, then
    // renamed over its place in one step.
    const QFileInfo info(target);
    QTemporaryFile temporary(
        QDir(info.absolutePath()).filePath(QStringLiteral(".%1-XXXXXX.part").arg(info.fileName())));
    if (!temporary.open()) {
        ReportPrintResult failed;
        failed.error = QStringLiteral("Cannot write %1: %2").arg(target, temporary.errorString());
        return failed;
    }
    temporary.close();
    printer.setOutputFileName(temporary.fileName());
    ReportPrintResult result = paint(printer, body);
    printer.setOutputFileName(target);
    if (result.ok && result.pages > 0 &&
        std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        result.ok = false;
        result.error =
            QStringLiteral("Cannot write %1: it could not take the place of the old file.").arg(target);
    }
    if (!result.ok && result.error.startsWith(QLatin1String("The printer")))
        result.error = QStringLiteral("Cannot write %1.").arg(target);
    return result;
}

void previewReport(QPrinter& printer, const reports::ReportBody& body, const QString& title, QWidget* parent)
{
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&body](QPrinter* device) {
        reports::PainterReportPrinter painter(device,
                                              reports::PainterReportPrinter::fittingScale(device, body));
        body(painter);
        painter.finish();
    });
    // A page is read in the preview: give it most of the screen, not Qt's
    // small default.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.resize(area.width() * 3 / 4, area.height() * 9 / 10);
        dialog.move(area.center() - dialog.rect().center());
    }
    dialog.exec();
}

} // namespace ui
