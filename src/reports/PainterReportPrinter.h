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

    // Printing on both sides: every document begins on the front of a
    // sheet, so two keys' charts never share one.
    void setTwoSided(bool on) { twoSided = on; }

    // The smallest text size, in points, that a report shrinks to so that
    // its widest line fits the sheet.
    static constexpr qreal readableSize = 8.0;
    // A document taller than the sheet by more than this scale shows is a
    // list that runs on to further sheets; it is not shrunk to fit.
    static constexpr qreal minimumPageScale = 0.5;

    // The scale at which the report fits the printable area of the device:
    // its widest line across the width, but no text smaller than
    // readableSize for width alone; and each of its documents (a page of the
    // report, footer included) down the height. 1 when it fits at full size.
    // The body runs once without drawing to find out.
    static qreal fittingScale(QPagedPaintDevice* device, const ReportBody& body);

    // A text that starts at a column, cut so that it ends within the given
    // number of columns, its last place the cut mark; trailing blanks take no room.
    static QString cutAtEdge(int column, const QString& text, int columns);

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
    bool twoSided = false;
    int pages = 0;
};

} // namespace reports
