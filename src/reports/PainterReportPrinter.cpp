#include "reports/PainterReportPrinter.h"

#include "reports/Logo.h"
#include "reports/ReportText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

#include <algorithm>
#include <vector>

namespace reports {

namespace {

// Runs a report without drawing, at full size, and keeps the right end of
// its widest line (trailing blanks aside), the height of each document, and
// the smallest size it prints text in.
class SizeProbe : public ReportPrinter {
public:
    SizeProbe(QPaintDevice* device, qreal scale) : device(device), scale(scale) { fontChanged(); }
    qreal widest = 0;
    qreal smallestSize = 0;
    std::vector<qreal> documentHeights;

protected:
    void putText(int column, const QString& text) override
    {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end > 0) {
            widest = std::max(widest, (column + end) * charWidth);
            smallestSize = smallestSize > 0 ? std::min<qreal>(smallestSize, font().size) : font().size;
        }
        printed = true;
    }
    void endLine() override
    {
        height += lineHeight;
        printed = true;
    }
    void putLogo() override { printed = true; }
    void putEndDoc() override
    {
        if (printed)
            documentHeights.push_back(height);
        height = 0;
        printed = false;
    }
    void fontChanged() override
    {
        QFont f(font().name);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        f.setPointSizeF(font().size * scale);
        f.setBold(font().bold);
        f.setItalic(font().italic);
        f.setKerning(false);
        const QFontMetricsF m(f, device);
        charWidth = m.horizontalAdvance(QLatin1Char('M'));
        lineHeight = m.height();
    }

private:
    QPaintDevice* device;
    qreal scale = 1.0;
    qreal charWidth = 0;
    qreal lineHeight = 0;
    qreal height = 0;
    bool printed = false;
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
    SizeProbe probe(device, 1.0);
    body(probe);
    probe.endDoc();
    // Some glyphs (the underscore of a rule) reach a little past their
    // advance; a small allowance keeps them inside the printable area.
    const qreal room = device->width() * 0.98;
    qreal scale = probe.widest > room ? room / probe.widest : 1.0;
    // One long text must not make the whole report unreadable: below the
    // floor, what does not fit is cut with a mark at the right edge instead.
    if (probe.smallestSize > 0)
        scale = std::max(scale, std::min(1.0, readableSize / probe.smallestSize));

    // Each document is a page of the report, with its footer at the foot:
    // the tallest must fit the sheet, or its end spills onto a sheet of its
    // own. A document far longer than a sheet is a list that runs on by
    // design; it does not shrink the rest.
    const qreal sheet = device->height() * 0.99;
    std::vector<bool> pages;
    qreal tallestFull = 0;
    for (qreal h : probe.documentHeights) {
        pages.push_back(h * minimumPageScale <= sheet);
        if (pages.back())
            tallestFull = std::max(tallestFull, h);
    }
    if (tallestFull * scale <= sheet * 0.97)
        return scale;
    scale = std::min(scale, sheet / tallestFull);
    // Line heights do not shrink quite in step with the size: measure again
    // at the scale found until the tallest page fits.
    for (int tries = 0; tries < 8; ++tries) {
        SizeProbe scaled(device, scale);
        body(scaled);
        scaled.endDoc();
        qreal tallest = 0;
        for (size_t i = 0; i < scaled.documentHeights.size() && i < pages.size(); ++i)
            if (pages[i])
                tallest = std::max(tallest, scaled.documentHeights[i]);
        if (tallest <= sheet)
            break;
        scale *= sheet / tallest * 0.995;
    }
    return scale;
}

QString PainterReportPrinter::cutAtEdge(int column, const QString& text, int columns)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    if (column + end <= columns)
        return text;
    const qsizetype keep = std::max<qsizetype>(0, columns - column - 1);
    return text.left(keep) + QLatin1Char(cutMark);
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
    // An odd count of sides: the back of the last sheet stays blank.
    if (twoSided && pages % 2 == 1)
        newSheet();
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
    const int columns = charWidth > 0 ? int(device->width() / charWidth) : 0;
    painter.drawText(QPointF(column * charWidth, y + ascent), cutAtEdge(column, text, columns));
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
