#include "reports/PainterReportPrinter.h"

#include "reports/Logo.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

#include <algorithm>

namespace reports {

namespace {

// Runs a report without drawing and keeps the right end of its widest line,
// trailing blanks aside.
class WidthProbe : public ReportPrinter {
public:
    explicit WidthProbe(QPaintDevice* device) : device(device) { fontChanged(); }
    qreal widest = 0;

protected:
    void putText(int column, const QString& text) override
    {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end > 0)
            widest = std::max(widest, (column + end) * charWidth);
    }
    void endLine() override {}
    void putLogo() override {}
    void putEndDoc() override {}
    void fontChanged() override
    {
        QFont f(font().name);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        f.setPointSizeF(font().size);
        f.setBold(font().bold);
        f.setItalic(font().italic);
        charWidth = QFontMetricsF(f, device).horizontalAdvance(QLatin1Char('M'));
    }

private:
    QPaintDevice* device;
    qreal charWidth = 0;
};

// Notes whether a report prints anything at all.
class OutputProbe : public ReportPrinter {
public:
    bool printed = false;

protected:
    void putText(int, const QString&) override { printed = true; }
    void endLine() override { printed = true; }
    void putLogo() override { printed = true; }
    void putEndDoc() override {}
};

} // namespace

bool printsAnything(const ReportBody& body)
{
    OutputProbe probe;
    body(probe);
    return probe.printed;
}

qreal PainterReportPrinter::fittingScale(QPagedPaintDevice* device, const ReportBody& body)
{
    WidthProbe probe(device);
    body(probe);
    // Some glyphs (the underscore of a rule) reach a little past their
    // advance; a small allowance keeps them inside the printable area.
    const qreal room = device->width() * 0.98;
    return probe.widest > room ? room / probe.widest : 1.0;
}

PainterReportPrinter::PainterReportPrinter(QPagedPaintDevice* device, qreal scale)
    : device(device), scale(scale)
{
    fontChanged();
}

PainterReportPrinter::~PainterReportPrinter()
{
    if (painter.isActive())
        painter.end();
}

bool PainterReportPrinter::ensureActive()
{
    if (painter.isActive())
        return true;
    if (refused || pages > 0)
        return false;
    if (!painter.begin(device)) {
        refused = true;
        return false;
    }
    pages = 1;
    y = 0;
    return true;
}

bool PainterReportPrinter::finish()
{
    if (!painter.isActive())
        return !refused;
    return painter.end() && !refused;
}

QFont PainterReportPrinter::qtFont() const
{
    QFont f(font().name);
    // fontconfig serves a fixed-pitch face for "Courier New"; the hints keep
    // to a fixed-pitch one where it does not.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(font().size * scale);
    f.setBold(font().bold);
    f.setItalic(font().italic);
    f.setKerning(false);
    return f;
}

void PainterReportPrinter::fontChanged()
{
    activeFont = qtFont();
    const QFontMetricsF m(activeFont, device);
    charWidth = m.horizontalAdvance(QLatin1Char('M'));
    lineHeight = m.height();
    ascent = m.ascent();
}

void PainterReportPrinter::newSheet()
{
    device->newPage();
    ++pages;
    y = 0;
    painted = false;
}

void PainterReportPrinter::startPageIfNeeded()
{
    if (!docEnded)
        return;
    docEnded = false;
    newSheet();
}

void PainterReportPrinter::keepLineOnPage()
{
    startPageIfNeeded();
    if (lineStarted)
        return;
    lineStarted = true;
    // Past the foot of the sheet the text goes on at the top of a new one.
    if (y > 0 && y + lineHeight > device->height())
        newSheet();
}

void PainterReportPrinter::putText(int column, const QString& text)
{
    if (!ensureActive())
        return;
    keepLineOnPage();
    painter.setFont(activeFont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(column * charWidth, y + ascent), text);
    painted = true;
}

void PainterReportPrinter::endLine()
{
    if (!ensureActive())
        return;
    keepLineOnPage();
    y += lineHeight;
    lineStarted = false;
    painted = true;
}

void PainterReportPrinter::putLogo()
{
    if (!ensureActive())
        return;
    startPageIfNeeded();
    const qreal dotsX = device->logicalDpiX() * scale / logoDotsPerInch;
    const qreal dotsY = device->logicalDpiY() * scale / logoDotsPerInch;
    reports::paintLogo(painter, QRectF(0, 0, logoWidth * dotsX, logoHeight * dotsY));
    painted = true;
}

void PainterReportPrinter::putEndDoc()
{
    // A document with nothing on it sends no sheet.
    if (painted)
        docEnded = true;
}

} // namespace reports
