#pragma once

#include <QDate>
#include <QString>

#include <initializer_list>
#include <vector>

namespace reports {

// What follows an item of a print line: a comma moves on to the next print
// zone, a semicolon lets the next item follow at once. A line whose last
// item is a separator stays open for the next print.
enum class Sep { Comma, Semicolon };
inline constexpr Sep comma = Sep::Comma;
inline constexpr Sep semicolon = Sep::Semicolon;

// A number printed with a blank for its sign before and a blank after it.
struct Num {
    qint64 value = 0;
};

// A print zone is this many columns of the current font.
inline constexpr int zoneWidth = 14;

// The one face every report prints in.
inline constexpr const char* reportFace = "Courier New";

// One item of a print line: a text, a number, a date or a separator.
class PrintItem {
public:
    enum class Kind { Text, Number, Date, Separator };

    PrintItem(Sep sep) : kind(Kind::Separator), sep(sep) {}
    PrintItem(const QString& text) : kind(Kind::Text), text(text) {}
    PrintItem(const char* text) : kind(Kind::Text), text(QString::fromUtf8(text)) {}
    PrintItem(Num number) : kind(Kind::Number), number(number.value) {}
    PrintItem(QDate date) : kind(Kind::Date), date(date) {}

    Kind kind;
    Sep sep = Sep::Semicolon;
    QString text;
    qint64 number = 0;
    QDate date;
};

// The font settings of the printer; they stay as set until changed, also
// across the end of a document.
struct ReportFont {
    QString name = QString::fromLatin1(reportFace);
    int size = 10;
    bool bold = false;
    bool italic = false;
};

// A number as the printer prints it: " 7 ", "-7 ".
QString numberItemText(qint64 n);
// A date in the program's short date form (the user's locale).
QString shortDate(QDate date);

// The printer the reports print on: fonts, print lines laid out in zones of
// 14 columns, the logo at the top left, and the ends of documents. Each
// backend puts the laid-out text somewhere of its own.
class ReportPrinter {
public:
    virtual ~ReportPrinter();

    void setFontName(const QString& name);
    void setFontSize(int points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    const ReportFont& font() const { return currentFont; }

    // One print line; with no items an empty line.
    void print(std::initializer_list<PrintItem> items = {});
    void print(const std::vector<PrintItem>& items);

    // The logo at (0, 0) of the current page, over whatever is there; the
    // print position stays.
    void paintLogo();

    // The document is complete; what follows starts a new one on a new sheet.
    void endDoc();

    // The column at which the next item of an open line would start.
    int column() const { return currentColumn; }

protected:
    // A run of text at a column of the current line, in the current font.
    virtual void putText(int column, const QString& text) = 0;
    // The current line ends; the next begins below it.
    virtual void endLine() = 0;
    virtual void putLogo() = 0;
    virtual void putEndDoc() = 0;
    virtual void fontChanged() {}

private:
    void printItems(const PrintItem* begin, const PrintItem* end);

    ReportFont currentFont;
    int currentColumn = 0;
    bool lineOpen = false;
};

} // namespace reports
