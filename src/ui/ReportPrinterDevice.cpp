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

#include <sys/stat.h>

namespace ui {
namespace {

// What a painted report came to on its printer.
ReportPrintResult outcome(const reports::PainterReportPrinter& painter, bool finished,
                          const QPrinter& printer)
{
    ReportPrintResult result;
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

bool twoSided(const QPrinter& printer)
{
    return printer.duplex() != QPrinter::DuplexNone;
}

// Draws the report on the printer; the printer's own output file, if any,
// is left to the caller.
ReportPrintResult paint(QPrinter& printer, const reports::ReportBody& body)
{
    reports::PainterReportPrinter painter(&printer,
                                          reports::PainterReportPrinter::fittingScale(&printer, body));
    painter.setTwoSided(twoSided(printer));
    body(painter);
    const bool finished = painter.finish();
    return outcome(painter, finished, printer);
}

// The mode a file made at path gets: that of the file it replaces, or
// that of a new file under the user's umask.
mode_t modeFor(const QString& path)
{
    struct stat existing;
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title)
{
    printer.setDocName(title);
    return printOnPrinter(printer, [&body](QPrinter& p) { return paint(p, body); });
}

ReportPrintResult printOnPrinter(QPrinter& printer, const std::function<ReportPrintResult(QPrinter&)>& draw)
{
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return draw(printer);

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
    ReportPrintResult result = draw(printer);
    printer.setOutputFileName(target);
    if (result.ok && result.pages > 0) {
        // A temporary file is made for its owner alone; the report is not.
        const QByteArray from = QFile::encodeName(temporary.fileName());
        if (::chmod(from.constData(), modeFor(target)) != 0 ||
            std::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
            result.ok = false;
            result.error =
                QStringLiteral("Cannot write %1: it could not take the place of the old file.").arg(target);
        }
    }
    if (!result.ok && result.error.startsWith(QLatin1String("The printer")))
        result.error = QStringLiteral("Cannot write %1.").arg(target);
    return result;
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
                         const ReportPrintResult drawn = paint(*device, body);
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
