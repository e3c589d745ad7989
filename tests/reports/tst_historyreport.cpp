// The key ledger's reports in their text form, on paper, and as CSV text.

#include "reports/HistoryReport.h"
#include "reports/PainterReportPrinter.h"
#include "reports/TextReportPrinter.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace reports;
using store::EventKind;

namespace {

// Every report in this file prints under this heading, and the tests look for its title and site
// text in the printed lines.
ReportHeading heading()
{
    return {QStringLiteral("Cylindra for Acme Locks"), QStringLiteral("North Campus"), QDate(2026, 3, 5)};
}

// The Key ID is padded to 12 characters as stored; the printed lines keep the padding as column
// width, while eventTable is expected to trim it to "AA1".
store::KeyEvent keyEvent(const QString& time, EventKind kind, const QString& holder = QStringLiteral("Smith John"),
                      const QString& department = QStringLiteral("ADMIN"))
{
    store::KeyEvent e;
    e.time = time;
    e.account = QStringLiteral("Administrator");
    e.keyId = QStringLiteral("AA1         ");
    e.unitId = QStringLiteral("1");
    e.holder = holder;
    e.department = department;
    e.kind = kind;
    return e;
}

// The returned lines include each form feed as a line of its own, which pagesOf and lastLine
// depend on.
QStringList printedHistory(const HistoryInput& in)
{
    TextReportPrinter p;
    printHistory(p, in);
    return p.lines();
}

QStringList printedUnits(const UnitListInput& in)
{
    TextReportPrinter p;
    printUnitList(p, in);
    return p.lines();
}

// Text after the last form-feed line is never returned as a page, so page counts here assume every
// report ends with a form feed.
QStringList pagesOf(const QStringList& lines)
{
    QStringList pages;
    QString page;
    for (const QString& l : lines) {
        if (l == QString(TextReportPrinter::formFeed)) {
            pages << page;
            page.clear();
        } else {
            page += l + QLatin1Char('\n');
        }
    }
    return pages;
}

// The last line before the report's final form feed.
QString lastLine(const QStringList& lines)
{
    // The final element is the form feed itself, hence size() - 2; with fewer than two lines the
    // empty string makes the caller's comparison fail instead of reading out of range.
    return lines.size() >= 2 ? lines.at(lines.size() - 2) : QString();
}

// Units of AA1 numbered 1 to count, all held by Smith John with no due date and none lost; count 0
// gives an empty list.
QList<store::UnitOnRecord> units(int count)
{
    QList<store::UnitOnRecord> out;
    for (int i = 0; i < count; ++i)
        out << store::UnitOnRecord{QStringLiteral("AA1         "), QString::number(i + 1), QStringLiteral("Smith John"),
                                   QString(), false};
    return out;
}

} // namespace

class TestHistoryReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Local time for these tests: an hour ahead of UTC in winter, two in summer.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C runtime reread TZ; without it the process could keep the zone it
        // started with, and 14:07Z would no longer show as 15:07.
        tzset();
    }

    // Winter adds one hour (14:07Z gives 15:07), summer adds two and crosses midnight into the
    // next day (23:30Z on 07-01 gives 01:30 on 07-02), a time with no zone is read as UTC, and
    // text that does not parse is shown as it is.
    void timesShowInLocalTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("winter") << "2026-03-05T14:07:00Z" << "2026-03-05 15:07";
        QTest::newRow("summer, past midnight") << "2026-07-01T23:30:00Z" << "2026-07-02 01:30";
        QTest::newRow("no zone written is UTC") << "2026-03-05T14:07:00" << "2026-03-05 15:07";
        QTest::newRow("no time at all") << "yesterday" << "yesterday";
    }
    void timesShowInLocalTime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(eventTimeText(stored), shown);
    }

    // Each event takes a main line and a second line with the recorder, due date and note; at must
    // be above 0 because the heading lines come first.
    void aHistoryPrintsEachEventOnTwoLines()
    {
        store::KeyEvent issued = keyEvent("2026-03-05T14:07:00Z", EventKind::Issued);
        issued.dueDate = "2026-04-01";
        issued.note = "for the summer";
        store::KeyEvent returned = keyEvent("2026-03-20T08:00:00Z", EventKind::Returned, "Adams Amy", QString());
        const QStringList lines =
            printedHistory({heading(), personHistoryTitle("Smith John"), {issued, returned}, QString()});
        const QString text = lines.join('\n');
        QVERIFY(text.contains("Cylindra for Acme Locks"));
        QVERIFY(text.contains("History of Smith John"));
        QVERIFY(text.contains("North Campus"));
        const qsizetype at = lines.indexOf(" 2026-03-05 15:07 Issued    AA1          1        Smith John - ADMIN");
        QVERIFY2(at > 0, qPrintable(text));
        // The main line starts with a space, the 16-character time and a space, 18 characters in
        // all, so the second line starts under the Event column.
        QCOMPARE(lines.at(at + 1), QString(18, ' ') + "by Administrator  due 2026-04-01  for the summer");
        // No department: the holder alone.
        QCOMPARE(lines.at(at + 2), QStringLiteral(" 2026-03-20 09:00 Returned  AA1          1        Adams Amy"));
        QCOMPARE(lines.at(at + 3), QString(18, ' ') + "by Administrator");
        // One page, closed by its footer as the last line before the form feed.
        QCOMPARE(pagesOf(lines).size(), 1);
        QVERIFY(lastLine(lines).contains("Page # 1"));
    }

    void aLongHolderIsMarkedCut()
    {
        // A 63-character holder: the test expects its first 37 characters followed by the cut
        // marker '~', and the tail "END" not printed at all.
        const QString name = QString(60, 'N') + "END";
        const QStringList lines =
            printedHistory({heading(), keyHistoryTitle("AA1"), {keyEvent("2026-03-05T14:07:00Z", EventKind::Lost, name)},
                            QString()});
        const QString text = lines.join('\n');
        QVERIFY(!text.contains("END"));
        QVERIFY(text.contains(QString(37, 'N') + "~"));
    }

    // Zero events, a single page and a page break are each covered, along with the unit list,
    // which has its own footer.
    void theAnchorIsTheLastLine_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("unitList");
        QTest::newRow("history, one page") << 3 << false;
        QTest::newRow("history, two pages") << 30 << false;
        QTest::newRow("history, nothing recorded") << 0 << false;
        QTest::newRow("leaver's list") << 3 << true;
    }
    void theAnchorIsTheLastLine()
    {
        QFETCH(int, events);
        QFETCH(bool, unitList);
        // Any fixed text works here; the test only checks where and how often it is printed.
        const QString anchorLine = "Change log 42: 9f86d081884c7d65";
        QStringList with, without;
        if (unitList) {
            UnitListInput in{heading(), heldUnitsTitle("Smith John"), units(events), true, "Smith John", anchorLine};
            with = printedUnits(in);
            in.anchorLine.clear();
            without = printedUnits(in);
        } else {
            QList<store::KeyEvent> list;
            for (int i = 0; i < events; ++i)
                list << keyEvent("2026-03-05T14:07:00Z", EventKind::Issued);
            with = printedHistory({heading(), keyHistoryTitle("AA1"), list, anchorLine});
            without = printedHistory({heading(), keyHistoryTitle("AA1"), list, QString()});
        }
        // The anchor is expected as the last line before the final form feed, with one leading
        // space, exactly once; without an anchor that place holds the page footer.
        QCOMPARE(lastLine(with), " " + anchorLine);
        QVERIFY(lastLine(without).contains("Page #"));
        QCOMPARE(with.count(" " + anchorLine), 1);
        // Nothing else moves.
        with.removeAt(with.size() - 2);
        // Removing the anchor line at size() - 2 must leave the anchorless print unchanged, so the
        // anchor never shifts a page break.
        QCOMPARE(with, without);
    }

    void aLongHistoryRunsOnToNumberedPages()
    {
        QList<store::KeyEvent> list;
        for (int i = 0; i < 30; ++i)
            list << keyEvent(QStringLiteral("2026-03-05T%1:00:00Z").arg(i % 24, 2, 10, QChar('0')), EventKind::Issued);
        const QStringList pages = pagesOf(printedHistory({heading(), keyHistoryTitle("AA1"), list, QString()}));
        QCOMPARE(pages.size(), 2);
        for (int p = 0; p < 2; ++p) {
            // Every page under its header, numbered at its foot.
            QVERIFY(pages[p].contains("History of Key AA1"));
            QVERIFY(pages[p].contains("When             Event"));
            QVERIFY(pages[p].contains(QStringLiteral("Page # %1").arg(p + 1)));
        }
        // 24 events fill the first page and the remaining 6 run onto the second; the surrounding
        // spaces keep " Issued " from matching anything but event lines.
        QCOMPARE(pages[0].count(" Issued "), 24);
        QCOMPARE(pages[1].count(" Issued "), 6);
    }

    // Each row gives the units held, the expected page count and the page expected to carry the
    // signatures.
    void aLeaversListIsSignedWithTheListItEnds_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("signedOnPage");
        QTest::newRow("holds nothing") << 0 << 1 << 0;
        QTest::newRow("a few units") << 2 << 1 << 0;
        // 35 rows leave no room for the signatures: they go on with a page of their own.
        QTest::newRow("a nearly full page") << 35 << 2 << 1;
    }
    void aLeaversListIsSignedWithTheListItEnds()
    {
        QFETCH(int, held);
        QFETCH(int, pages);
        QFETCH(int, signedOnPage);
        QList<store::UnitOnRecord> list = units(held);
        if (held > 0) {
            // Giving the first unit a due date and the lost flag lets the row check below see both
            // trailing columns.
            list[0].dueDate = "2026-04-01";
            list[0].lost = true;
        }
        const QStringList printed = pagesOf(
            printedUnits({heading(), heldUnitsTitle("Smith John"), list, true, "Smith John", QString()}));
        QCOMPARE(printed.size(), pages);
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(printed[p].contains("Signature of the holder"), p == signedOnPage);
            QCOMPARE(printed[p].contains("Signature of the key office"), p == signedOnPage);
        }
        QVERIFY(printed[signedOnPage].contains(" Holder: Smith John\n"));
        QVERIFY(printed[signedOnPage].contains("  Date ______________"));
        QCOMPARE(printed[0].contains("Holds no units of this system."), held == 0);
        if (held > 0)
            QVERIFY(printed[0].contains(" AA1          1        Smith John" + QString(30, ' ') + " 2026-04-01 lost\n"));
    }

    void aUnitListWithoutSigningHasNoSignatures()
    {
        // With an empty list and signing off, the list prints " None." and no signature block.
        const QString text =
            printedUnits({heading(), lostUnitsTitle(), {}, false, QString(), QString()}).join('\n');
        QVERIFY(text.contains("Lost units"));
        QVERIFY(text.contains(" None."));
        QVERIFY(!text.contains("Signature"));
    }

    // Full pages on the sheets the reports print on: one sheet per page,
    // never a page's foot on a sheet of its own, at full size.
    void everyPageFitsItsSheet_data()
    {
        QTest::addColumn<bool>("unitList");
        QTest::addColumn<int>("paper");
        // Four rows: history and leaver's list, each on Letter and on A4.
        for (bool unitList : {false, true})
            for (const auto& [name, paper] :
                 {std::pair{"Letter", int(QPageSize::Letter)}, std::pair{"A4", int(QPageSize::A4)}})
                QTest::addRow("%s, %s", unitList ? "leaver's list" : "history", name) << unitList << paper;
    }
    void everyPageFitsItsSheet()
    {
        QFETCH(bool, unitList);
        QFETCH(int, paper);
        QList<store::KeyEvent> list;
        // 48 events with 40-character holders and 80-character notes give long lines and, as
        // checked below, exactly two text pages.
        for (int i = 0; i < 48; ++i) {
            store::KeyEvent e = keyEvent("2026-03-05T14:07:00Z", EventKind::Issued, QString(40, 'N'), "ADMIN");
            e.note = QString(80, 'n');
            list << e;
        }
        const HistoryInput history{heading(), keyHistoryTitle("AA1"), list, "anchor"};
        const UnitListInput leaver{heading(), heldUnitsTitle("Smith John"), units(70), true, "Smith John", "anchor"};
        // One body drives both printers, so the text print and the PDF print make the same calls.
        const ReportBody body = [&](ReportPrinter& p) {
            if (unitList)
                printUnitList(p, leaver);
            else
                printHistory(p, history);
        };
        TextReportPrinter text;
        body(text);
        // Each form-feed line ends one page, so their count is the text print's page count.
        const int expected = int(text.lines().count(QString(TextReportPrinter::formFeed)));
        QCOMPARE(expected, 2);
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath("r.pdf"));
        // 600 dpi on quarter-inch margins, the layout the pages must fit.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(paper)), QPageLayout::Portrait,
                                         QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        const qreal scale = PainterReportPrinter::fittingScale(&writer, body);
        // A scale of 1.0 means the pages fit without shrinking; a smaller value would still print
        // but not at full size.
        QCOMPARE(scale, 1.0);
        PainterReportPrinter printer(&writer, scale);
        body(printer);
        QVERIFY(printer.finish());
        // Matching the text page count shows that no page's foot spilled onto an extra sheet;
        // finish() must succeed before the count is read.
        QCOMPARE(printer.pageCount(), expected);
    }

    void tablesHoldWhatTheReportsPrint()
    {
        store::KeyEvent e = keyEvent("2026-03-05T14:07:00Z", EventKind::Found);
        e.note = "under the desk";
        // The time shows in local time, the Key ID loses its padding and a missing due date
        // becomes an empty cell.
        const LedgerTable events = eventTable({e});
        QCOMPARE(events.columns, (QStringList{"Time", "Event", "Key ID", "Unit", "Holder", "Department", "Due",
                                              "Recorded by", "Note"}));
        QCOMPARE(events.rows, (QList<QStringList>{{"2026-03-05 15:07", "Found", "AA1", "1", "Smith John", "ADMIN", "",
                                                   "Administrator", "under the desk"}}));
        // Padded Key IDs and unit IDs are trimmed, and the lost flag becomes "yes" or an empty
        // cell.
        const LedgerTable held = unitTable(
            {{"B2          ", "7       ", "Adams Amy", "2026-04-01", true}, {"B2", "8", "Adams Amy", "", false}});
        QCOMPARE(held.columns, (QStringList{"Key ID", "Unit", "Holder", "Due", "Lost"}));
        QCOMPARE(held.rows,
                 (QList<QStringList>{{"B2", "7", "Adams Amy", "2026-04-01", "yes"}, {"B2", "8", "Adams Amy", "", ""}}));
    }

    // A cell is quoted when it holds a comma, quote or line break, with each quote doubled; a
    // leading '=' or '-' gets an apostrophe, and the formula row is quoted as well because it also
    // contains quotes.
    void csvCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Smith John" << "Smith John";
        QTest::newRow("comma") << "Smith, John" << "\"Smith, John\"";
        QTest::newRow("quote") << "the \"red\" key" << "\"the \"\"red\"\" key\"";
        QTest::newRow("line break") << "two\nlines" << "\"two\nlines\"";
        QTest::newRow("formula") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("minus") << "-5" << "'-5";
        QTest::newRow("empty") << "" << "";
    }
    void csvCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        const LedgerTable table{{"Holder", "Note"}, {{cell, "x"}}};
        // The header comes first, and every row, the last one included, ends with CRLF.
        QCOMPARE(csvText(table), "Holder,Note\r\n" + written + ",x\r\n");
    }

    void csvOfAnEmptyAnswerIsItsHeader()
    {
        // An empty table still writes its header line.
        QCOMPARE(csvText(unitTable({})), QStringLiteral("Key ID,Unit,Holder,Due,Lost\r\n"));
    }
};

// QTEST_MAIN provides the GUI application object that painting text through QPdfWriter needs.
QTEST_MAIN(TestHistoryReport)
#include "tst_historyreport.moc"
