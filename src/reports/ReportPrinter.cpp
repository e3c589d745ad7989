/*
 * Base of every report printer. It keeps the current font, column and whether a line is left open,
 * and turns print items into putText calls at columns followed by endLine. Subclasses supply the
 * put and end calls, and each font setter calls fontChanged at once so a subclass can measure the
 * new font.
 */
#include "reports/ReportPrinter.h"

#include <QLocale>

namespace reports {

QString numberItemText(qint64 n)
{
    // A blank takes the place of a plus sign, and a blank follows: 42 gives " 42 ", -7 gives "-7
    // ".
    return (n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n)) + QLatin1Char(' ');
}

QString shortDate(QDate date)
{
    // The date follows the user's locale, so its width varies from one locale to another.
    return QLocale().toString(date, QLocale::ShortFormat);
}

ReportPrinter::~ReportPrinter() = default;

void ReportPrinter::setFontName(const QString& name)
{
    currentFont.name = name;
    fontChanged();
}

void ReportPrinter::setFontSize(int points)
{
    currentFont.size = points;
    fontChanged();
}

void ReportPrinter::setFontBold(bool on)
{
    currentFont.bold = on;
    fontChanged();
}

void ReportPrinter::setFontItalic(bool on)
{
    currentFont.italic = on;
    fontChanged();
}

void ReportPrinter::print(std::initializer_list<PrintItem> items)
{
    printItems(items.begin(), items.end());
}

void ReportPrinter::print(const std::vector<PrintItem>& items)
{
    printItems(items.data(), items.data() + items.size());
}

void ReportPrinter::printItems(const PrintItem* begin, const PrintItem* end)
{
    bool endsOpen = false;
    for (const PrintItem* item = begin; item != end; ++item) {
        // Only the last item decides whether the line stays open.
        endsOpen = false;
        QString text;
        switch (item->kind) {
        case PrintItem::Kind::Separator:
            endsOpen = true;
            if (item->sep == Sep::Comma)
                currentColumn = (currentColumn / zoneWidth + 1) * zoneWidth;
            continue;
        case PrintItem::Kind::Text:
            text = item->text;
            break;
        case PrintItem::Kind::Number:
            text = numberItemText(item->number);
            break;
        case PrintItem::Kind::Date:
            text = shortDate(item->date);
            break;
        }
        // Empty text is not sent and leaves the column where it was.
        if (!text.isEmpty()) {
            putText(currentColumn, text);
            currentColumn += static_cast<int>(text.size());
        }
    }
    lineOpen = endsOpen;
    // An empty item list still ends a line, giving a blank one.
    if (!endsOpen) {
        endLine();
        currentColumn = 0;
    }
}

void ReportPrinter::paintLogo()
{
    putLogo();
}

void ReportPrinter::endDoc()
{
    // A line left open by its separator is finished before the sheet goes.
    if (lineOpen) {
        endLine();
        currentColumn = 0;
        lineOpen = false;
    }
    putEndDoc();
}

} // namespace reports
