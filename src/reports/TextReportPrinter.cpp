#include "reports/TextReportPrinter.h"

#include "store/TextRules.h"

namespace reports {

QString TextReportPrinter::text() const
{
    QString all;
    for (const QString& l : done)
        all += l + QLatin1Char('\n');
    return all;
}

void TextReportPrinter::putText(int column, const QString& text)
{
    if (line.size() < column)
        line += QString(column - line.size(), QLatin1Char(' '));
    // Stored texts reach a terminal here: an escape sequence would steer it,
    // and a CR, NUL or form feed would break the page's lines.
    line += store::controlsShown(text);
}

void TextReportPrinter::endLine()
{
    done << line;
    line.clear();
}

void TextReportPrinter::putEndDoc()
{
    done << QString(formFeed);
}

} // namespace reports
