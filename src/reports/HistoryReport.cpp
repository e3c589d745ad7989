/*
 * Turns key-ledger rows into paged printed reports and into CSV text. printHistory and
 * printUnitList both page through a Pages object: it prints the ledger header when built and
 * breaks pages by counting rows against a limit per page. It ends with a numbered footer and an
 * optional anchor line. Callers call makeRoom before a row and counted after it. eventTable and
 * unitTable give the same rows, uncut, as a LedgerTable, and csvText writes that table with
 * quoting.
 */
#include "reports/HistoryReport.h"

#include "reports/ReportText.h"
#include "store/CsvText.h"

#include <QDateTime>

namespace reports {
namespace {

// A text in a column of its own: filled with blanks to the width, or cut
// with the cut mark.
QString cell(const QString& text, int width)
{
    return fitted(text, width, width);
}

// A stored column's fill of blanks is no part of what it names.
QString unfilled(const QString& text)
{
    // Only trailing blanks go and leading ones stay: "K12   " gives "K12", and a text of blanks
    // only gives an empty text.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString holderWithDepartment(const QString& holder, const QString& department)
{
    // With no department the holder stands alone, without the dash.
    if (department.isEmpty())
        return holder;
    return holder + QStringLiteral(" - ") + department;
}

// Width in characters of the full rule under the column heads; a history row's second line is cut
// to ruleWidth - 17 = 71 characters.
constexpr int ruleWidth = 88;

// The header of every page of a ledger report: whose report, what it
// answers, the system and the day, and the heads of its columns.
void ledgerHeader(ReportPrinter& p, const ReportHeading& h, const QString& title, const QString& columnHeads)
{
    p.setFontName(QString::fromLatin1(reportFace));
    p.setFontItalic(false);
    p.setFontBold(true);
    p.setFontSize(15);
    p.print();
    p.print();
    // Beside the logo, and below it from the heads of the columns on.
    p.print({comma, "  " + h.programTitle});
    p.setFontSize(11);
    // The title is limited to 50 characters and the system name to 30, which keeps the date on the
    // same line.
    p.print({comma, comma, "  " + fitted(title, 0, 50)});
    p.print({comma, comma, "  " + fitted(h.systemName, 0, 30) + "  ", semicolon, h.date});
    p.setFontSize(10);
    p.print({comma, comma, " " + underscores(ruleWidth - 2 * zoneWidth)});
    p.print();
    p.print({" " + columnHeads});
    // Bold ends after the column heads, so the rule under them and every row print in plain type.
    p.setFontBold(false);
    p.print({" " + underscores(ruleWidth)});
    p.paintLogo();
}

void pageFooter(ReportPrinter& p, int page)
{
    p.print();
    p.print({blanks(45) + "Page #", semicolon, Num{page}});
}

void anchor(ReportPrinter& p, const QString& line)
{
    if (!line.isEmpty())
        p.print({" " + line});
}

// Rows of a ledger report, so many to a page, each page under the header.
class Pages {
public:
    // The first page's header is printed as soon as a Pages is built, so it must be built before
    // any row is printed.
    Pages(ReportPrinter& p, const ReportHeading& h, const QString& title, const QString& heads, int rowsPerPage)
        : p(p), h(h), title(title), heads(heads), rowsPerPage(rowsPerPage)
    {
        ledgerHeader(p, h, title, heads);
    }
    // Room for lines more rows on this page; a new page when there is none.
    void makeRoom(int rows)
    {
        // The test used == 0 puts a block larger than a page on an empty page instead of breaking
        // again. With 24 rows a page, used 24 and rows 1 give 25 > 24, so page 1 gets its footer,
        // the page ends and a new header starts with used 0.
        if (used + rows <= rowsPerPage || used == 0)
            return;
        pageFooter(p, ++page);
        p.endDoc();
        ledgerHeader(p, h, title, heads);
        used = 0;
    }
    // makeRoom does not count; each caller adds its rows here after printing them, or the pages
    // never fill.
    void counted(int rows) { used += rows; }
    // The last page's footer, the anchor line and the end of the document.
    void finish(const QString& anchorLine)
    {
        // The page number rises here too, so a list that never broke a page ends with a footer
        // numbered 1.
        pageFooter(p, ++page);
        anchor(p, anchorLine);
        p.endDoc();
    }

private:
    ReportPrinter& p;
    const ReportHeading& h;
    QString title;
    QString heads;
    int rowsPerPage;
    int used = 0;
    int page = 0;
};

const QString historyHeads = QStringLiteral("When             Event     Key ID       Unit     Holder - Department");
const QString unitHeads =
    QStringLiteral("Key ID       Unit     Holder                                   Due        State");

} // namespace

QString eventTimeText(const QString& utcTime)
{
    // An unparsable text, such as an empty field, is returned unchanged.
    QDateTime t = QDateTime::fromString(utcTime, Qt::ISODate);
    if (!t.isValid())
        return utcTime;
    // A time written without its zone is the ledger's: UTC.
    if (t.timeSpec() == Qt::LocalTime)
        t.setTimeSpec(Qt::UTC);
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString eventKindText(store::EventKind kind)
{
    switch (kind) {
    case store::EventKind::Added: return QStringLiteral("Added");
    case store::EventKind::Issued: return QStringLiteral("Issued");
    case store::EventKind::Returned: return QStringLiteral("Returned");
    case store::EventKind::Lost: return QStringLiteral("Lost");
    case store::EventKind::Found: return QStringLiteral("Found");
    case store::EventKind::Withdrawn: return QStringLiteral("Withdrawn");
    }
    // Reached only for a value outside the six kinds; the event cell is then empty.
    return {};
}

QString unitHistoryTitle(const QString& keyId, const QString& unitId)
{
    return QStringLiteral("History of Unit %1 of Key %2").arg(unfilled(unitId), unfilled(keyId));
}

QString personHistoryTitle(const QString& name) { return QStringLiteral("History of ") + name; }

QString keyHistoryTitle(const QString& keyId) { return QStringLiteral("History of Key ") + unfilled(keyId); }

QString departmentHistoryTitle(const QString& department)
{
    return QStringLiteral("History of Department ") + department;
}

QString heldUnitsTitle(const QString& name) { return QStringLiteral("Keys held by ") + name; }

QString overdueTitle(const QDate& day)
{
    return QStringLiteral("Units overdue on ") + day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString lostUnitsTitle() { return QStringLiteral("Lost units"); }

void printHistory(ReportPrinter& p, const HistoryInput& in)
{
    // 24 events a page, each printed on two lines. Even with no events the header, footer and
    // anchor line are printed.
    Pages pages(p, in.heading, in.title, historyHeads, 24);
    if (in.events.isEmpty())
        p.print({QStringLiteral(" No events are recorded.")});
    for (const store::KeyEvent& e : in.events) {
        pages.makeRoom(1);
        p.print({" " + cell(eventTimeText(e.time), 16) + " " + cell(eventKindText(e.kind), 9) + " "
                 + cell(e.keyId, 12) + " " + cell(e.unitId, 8) + " "
                 + fitted(holderWithDepartment(e.holder, e.department), 0, 38)});
        QString more = QStringLiteral("by ") + e.account;
        if (!e.dueDate.isEmpty())
            more += QStringLiteral("  due ") + e.dueDate;
        if (!e.note.isEmpty())
            more += QStringLiteral("  ") + e.note;
        // 18 blanks put the second line under the Event column: one blank, 16 for the time and one
        // more.
        p.print({blanks(18) + fitted(more, 0, ruleWidth - 17)});
        pages.counted(1);
    }
    pages.finish(in.anchorLine);
}

void printUnitList(ReportPrinter& p, const UnitListInput& in)
{
    constexpr int rowsPerPage = 40;
    // Exactly the nine lines printed below for the signatures.
    constexpr int signatureRows = 9;
    Pages pages(p, in.heading, in.title, unitHeads, rowsPerPage);
    if (in.units.isEmpty())
        p.print({in.forSigning ? QStringLiteral(" Holds no units of this system.") : QStringLiteral(" None.")});
    for (const store::UnitOnRecord& u : in.units) {
        pages.makeRoom(1);
        p.print({" " + cell(u.keyId, 12) + " " + cell(u.unitId, 8) + " " + cell(u.holder, 40) + " "
                 + cell(u.dueDate, 10) + " " + (u.lost ? QStringLiteral("lost") : QString())});
        pages.counted(1);
    }
    if (in.forSigning) {
        // The signatures stay on one page with the end of the list.
        pages.makeRoom(signatureRows);
        const QString line = underscores(34);
        p.print();
        p.print();
        p.print({" Holder: " + in.holder});
        p.print();
        p.print({" Signature of the holder       " + line + "  Date " + underscores(14)});
        p.print();
        p.print();
        p.print({" Signature of the key office   " + line + "  Date " + underscores(14)});
        p.print();
    }
    pages.finish(in.anchorLine);
}

LedgerTable eventTable(const QList<store::KeyEvent>& events)
{
    LedgerTable t;
    t.columns = {QStringLiteral("Time"),       QStringLiteral("Event"), QStringLiteral("Key ID"),
                 QStringLiteral("Unit"),       QStringLiteral("Holder"), QStringLiteral("Department"),
                 QStringLiteral("Due"),        QStringLiteral("Recorded by"), QStringLiteral("Note")};
    // Cells stay uncut, unlike the printed report; only the two ID columns lose their trailing
    // blanks. The order follows the nine column names.
    for (const store::KeyEvent& e : events)
        t.rows << QStringList{eventTimeText(e.time), eventKindText(e.kind), unfilled(e.keyId), unfilled(e.unitId),
                              e.holder,          e.department,           e.dueDate,          e.account,
                              e.note};
    return t;
}

LedgerTable unitTable(const QList<store::UnitOnRecord>& units)
{
    LedgerTable t;
    t.columns = {QStringLiteral("Key ID"), QStringLiteral("Unit"), QStringLiteral("Holder"), QStringLiteral("Due"),
                 QStringLiteral("Lost")};
    for (const store::UnitOnRecord& u : units)
        t.rows << QStringList{unfilled(u.keyId), unfilled(u.unitId), u.holder, u.dueDate,
                              u.lost ? QStringLiteral("yes") : QString()};
    return t;
}

QString csvText(const LedgerTable& table)
{
    auto field = [](const QString& text) {
        const QString safe = store::spreadsheetSafe(text);
        // Only these four characters make a cell quoted; any other cell goes out as
        // spreadsheetSafe returned it.
        if (!safe.contains(QLatin1Char(',')) && !safe.contains(QLatin1Char('"')) && !safe.contains(QLatin1Char('\r'))
            && !safe.contains(QLatin1Char('\n')))
            return safe;
        QString quoted = safe;
        // Inner quotes are doubled: a cell a"b becomes "a""b".
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    };
    auto line = [&field](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells)
            out << field(c);
        return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString text = line(table.columns);
    for (const QStringList& row : table.rows)
        text += line(row);
    return text;
}

} // namespace reports
