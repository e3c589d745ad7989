/*
 * Writes reports into PDF files. reportDocument picks the page from the locale. writePdfFile first
 * checks what already stands at the path, then opens a QSaveFile, sets up a QPdfWriter on it and
 * runs the draw callback, and commits or cancels the save by what draw returns. writePdf supplies
 * a draw that sizes the report with fittingScale and prints it through a PainterReportPrinter, so
 * nothing replaces the file until the report has drawn at least one page.
 */
#include "reports/PdfReport.h"

#include "reports/PainterReportPrinter.h"
#include "store/TextRules.h"

#include <QFile>
#include <QLocale>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace reports {

PdfDocument reportDocument(const QString& title)
{
    PdfDocument document;
    document.title = title;
    // Every measurement system other than metric, UK imperial included, selects Letter.
    const bool inches = QLocale().measurementSystem() != QLocale::MetricSystem;
    document.layout =
        QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    return document;
}

PrintResult writePdfFile(const QString& path, const PdfDocument& document,
                         const std::function<PrintResult(QPdfWriter&)>& draw)
{
    PrintResult result;
    // Errors name the file on one line and at a readable length.
    const QString shownPath = store::shownText(path, 80);
    // QSaveFile would put a regular file in the place of a FIFO or a device;
    // a name that cannot be looked up at all (a loop of links) is said as such.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // ENOENT only means no file is there yet, which is fine; any other lookup failure is
        // reported with the system's text for errno.
        if (errno != ENOENT) {
            result.error = QStringLiteral("Cannot write %1: %2")
                               .arg(shownPath, QString::fromLocal8Bit(std::strerror(errno)));
            return result;
        }
    } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        result.error = QStringLiteral("Cannot write %1: it is not a regular file.").arg(shownPath);
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shownPath, file.errorString());
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Cylindra"));
        writer.setResolution(document.resolution);
        writer.setPdfVersion(document.version);
        writer.setPageLayout(document.layout);
        result = draw(writer);
    }
    // A report that drew nothing comes back ok with 0 pages and no error: no file is written, and
    // an existing one is kept.
    if (!result.ok || result.pages == 0) {
        file.cancelWriting();
        if (!result.ok)
            result.error = QStringLiteral("Cannot write %1: the PDF could not be drawn.").arg(shownPath);
        return result;
    }
    // If the commit fails, pages drops to 0, so that 0 pages keeps meaning that no file was
    // written.
    if (!file.commit()) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write %1: %2").arg(shownPath, file.errorString());
        result.pages = 0;
    }
    return result;
}

PdfResult writePdf(const QString& path, const QString& title, const std::function<void(ReportPrinter&)>& body)
{
    return writePdfFile(path, reportDocument(title), [&body](QPdfWriter& writer) {
        // fittingScale runs the body at least once without drawing before this run draws it, so
        // the body must print the same each time it runs.
        PainterReportPrinter printer(&writer, PainterReportPrinter::fittingScale(&writer, body));
        body(printer);
        PrintResult drawn;
        drawn.ok = printer.finish();
        drawn.pages = printer.pageCount();
        return drawn;
    });
}

} // namespace reports
