#pragma once

#include "reports/PainterReportPrinter.h"
#include "reports/PdfReport.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The reports on the platform printer and in the print preview: the same
// report code as the PDF file and the text form, drawn on a QPrinter.
namespace ui {

using ReportPrintResult = reports::PrintResult;

// Prints a report on a printer as Printer Setup left it (the platform's
// printer, or a PDF file chosen in its dialog). All documents of the report
// go out as one job, each beginning on a new sheet. A PDF file is written
// as printOnPrinter writes it. With two-sided printing on, each document
// begins on a new sheet.
ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title);

// Runs draw on the printer, or, when Printer Setup chose a PDF file, on
// that file with the printer's page, resolution and document name, written
// by reports::writePdfFile: whole or not at all, keeping the mode of a file
// it replaces.
ReportPrintResult printOnPrinter(QPrinter& printer,
                                 const std::function<ReportPrintResult(QPagedPaintDevice&)>& draw);

// Shows a report in Qt's print preview on that printer; the user can print
// from there. Returns when the preview closes; the answer is not ok when a
// print from the preview failed.
ReportPrintResult previewReport(QPrinter& printer, const reports::ReportBody& body, const QString& title,
                                QWidget* parent);

} // namespace ui
