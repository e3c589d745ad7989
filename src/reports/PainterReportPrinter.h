#pragma once

#include "reports/ReportPrinter.h"

#include <QFont>
#include <QPainter>

#include <functional>

class QPagedPaintDevice;

namespace reports {

using ReportBody = std::function<void(ReportPrinter&)>;

// Whether a report puts anything on paper: a text, a line or the logo. The
// body runs once without drawing.
bool printsAnything(const ReportBody& body);

// The reports drawn on a paged device: a PDF writer, the platform printer,
// a print preview. Every document begins on a new sheet; text that would run
// past the foot of a sheet continues on a new one. Everything is drawn at
// the given scale of its sizes.
class PainterReportPrinter : public ReportPrinter {
public:
    // The device must outlive the printer. Painting begins with the first
    // output, so a report that prints nothing leaves the device untouched.
    explicit PainterReportPrinter(QPagedPaintDevice* device, qreal scale = 1.0);
    ~PainterReportPrinter() override;

    // Ends painting; the device then holds every page. False when the device
    // refused to start (no printer, a file that cannot be opened) or failed
    // at the end.
    bool finish();
    bool failed() const { return refused; }

    // Sheets begun so far; 0 while nothing has been printed.
    int pageCount() const { return pages; }

    // The scale at which the widest line the body prints fits across the
    // printable width of the device: 1 when it fits at full size. The body
    // runs once without drawing to find out.
    static qreal fittingScale(QPagedPaintDevice* device, const ReportBody& body);

protected:
    void putText(int column, const QString& text) override;
    void endLine() override;
    void putLogo() override;
    void putEndDoc() override;
    void fontChanged() override;

private:
    bool ensureActive();
    QFont qtFont() const;
    void newSheet();
    void startPageIfNeeded();
    void keepLineOnPage();

    QPagedPaintDevice* device;
    QPainter painter;
    QFont activeFont;
    qreal scale = 1.0;
    qreal y = 0;          // top of the current line, device pixels
    qreal charWidth = 0;  // one column of the current font
    qreal lineHeight = 0; // line advance of the current font
    qreal ascent = 0;
    bool docEnded = false; // the next output starts a new sheet
    bool lineStarted = false;
    bool painted = false; // the current sheet holds something
    bool refused = false;
    int pages = 0;
};

} // namespace reports
