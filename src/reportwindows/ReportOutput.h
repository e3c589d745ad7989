#pragma once

#include "reports/PainterReportPrinter.h"
#include "ui/ReportPrinterDevice.h"

#include <QString>

#include <functional>

class QWidget;

// Where the report windows send what they print: the printer chosen in
// Printer Setup, or Qt's print preview on it. Tests put a printer of their
// own in its place.
namespace reportwindows {

enum class Output { Printer, Preview };

struct ReportJob {
    QString title; // the document's name in the spooler and the preview's caption
    Output output = Output::Printer;
    reports::ReportBody body;
};

// Prints or previews a job; the answer says whether it went out and why not.
using ReportSink = std::function<ui::ReportPrintResult(const ReportJob& job, QWidget* parent)>;
// An empty function puts the printer back.
void setReportSink(ReportSink sink);

// Sends a report where reports go; says whether it went out and why not.
ui::ReportPrintResult deliverReport(const ReportJob& job, QWidget* parent);
// The message box for a report that did not go out, with its error.
void showPrintFailure(const ui::ReportPrintResult& result);
// Both: a printer or file that fails gives a message box with its error.
// Returns whether the report went out.
bool sendReport(const ReportJob& job, QWidget* parent);

// The message shown when a report could not be printed.
QString printFailedText(const QString& error);

} // namespace reportwindows
