#include "reports/PdfReport.h"

#include "reports/PainterReportPrinter.h"
#include "store/TextRules.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace reports {

PdfResult writePdf(const QString& path, const QString& title, const std::function<void(ReportPrinter&)>& body)
{
    PdfResult result;
    // Errors name the file on one line and at a readable length.
    const QString shownPath = store::shownText(path, 80);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shownPath, file.errorString());
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Cylindra"));
        writer.setResolution(600);
        const bool inches = QLocale().measurementSystem() != QLocale::MetricSystem;
        writer.setPageLayout(QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                                         QPageLayout::Inch));
        PainterReportPrinter printer(&writer, PainterReportPrinter::fittingScale(&writer, body));
        body(printer);
        const bool finished = printer.finish();
        result.pages = printer.pageCount();
        if (!finished) {
            file.cancelWriting();
            result.error = QStringLiteral("Cannot write %1: the PDF could not be drawn.").arg(shownPath);
            return result;
        }
    }
    if (result.pages == 0) {
        file.cancelWriting();
        result.ok = true;
        return result;
    }
    if (!file.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shownPath, file.errorString());
        result.pages = 0;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace reports
