// The report printer: print lines laid out in zones, numbers and dates, the
// text form, and the pages of the painted form.

#include "reports/PainterReportPrinter.h"
#include "reports/PdfReport.h"
#include "reports/ReportText.h"
#include "reports/TextReportPrinter.h"

#include <QFile>
#include <QLocale>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

namespace {

// A script of printer statements, one a string:
//   "p:" items separated by "|"   a print line; "," and ";" are separators,
//                                  "#n" the number n, "@" the date 2024-03-05
//   "size:n", "bold", "italic", "font:name", "logo", "enddoc"
void play(ReportPrinter& p, const QStringList& script)
{
    // Each statement is matched by its prefix or as a whole word, and anything not recognised
    // stops the whole run through qFatal, so a misspelt statement in a data table fails loudly
    // instead of being skipped.
    for (const QString& statement : script) {
        if (statement.startsWith(QLatin1String("p:"))) {
            std::vector<PrintItem> items;
            const QString body = statement.mid(2);
            // Without this check, "p:" would split into one empty token and print an empty text
            // item; with it, print gets no items at all, which textForm expects to come out as an
            // empty line.
            if (!body.isEmpty()) {
                for (const QString& token : body.split(QLatin1Char('|'))) {
                    // Tokens must match exactly. A lone "#" fails the size check and stays text.
                    // "#12" becomes Num{12}, and "#x" becomes Num{0} because toLongLong fails to
                    // 0.
                    if (token == QLatin1String(","))
                        items.emplace_back(comma);
                    else if (token == QLatin1String(";"))
                        items.emplace_back(semicolon);
                    else if (token == QLatin1String("@"))
                        items.emplace_back(QDate(2024, 3, 5));
                    else if (token.startsWith(QLatin1Char('#')) && token.size() > 1)
                        items.emplace_back(Num{token.mid(1).toLongLong()});
                    else
                        items.emplace_back(token);
                }
            }
            // print is called once per "p:" statement, even with no items, so each statement is
            // one call whose trailing separator decides whether the line stays open.
            p.print(items);
        } else if (statement.startsWith(QLatin1String("size:"))) {
            // mid(5) drops "size:", so "size:15" sets 15; text that is not a number sets 0.
            p.setFontSize(statement.mid(5).toInt());
        } else if (statement == QLatin1String("bold")) {
            p.setFontBold(true);
        } else if (statement == QLatin1String("italic")) {
            p.setFontItalic(true);
        } else if (statement.startsWith(QLatin1String("font:"))) {
            // Everything after "font:" is the name, inner blanks included, as in "font:Courier
            // New".
            p.setFontName(statement.mid(5));
        } else if (statement == QLatin1String("logo")) {
            p.paintLogo();
        } else if (statement == QLatin1String("enddoc")) {
            p.endDoc();
        } else {
            qFatal("unknown statement %s", qPrintable(statement));
        }
    }
}

// n blanks, used to spell out expected columns; sp(14) is one zone.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Returns -1 when the file cannot be opened, otherwise a count of page objects in the raw bytes.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // "[^s]" keeps the "/Type /Pages" tree node out of the count, so only single pages are
    // counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // fromLatin1 maps each byte to one character, so binary streams in the PDF cannot break the
    // text scan.
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

// Each slot named with _data fills rows that QFETCH reads in the slot of the same name, one run
// per row.
class TestReportPrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textForm_data();
    void textForm();
    void paddedFields_data();
    void paddedFields();
    void fittedFields_data();
    void fittedFields();
    void trimmedKeyIds_data();
    void trimmedKeyIds();
    void sortedListOrder();
    void pagesOfThePaintedForm_data();
    void pagesOfThePaintedForm();
    void pdfFileFailures();
    void wideLinesFitTheSheet();
    void textCutAtTheEdge_data();
    void textCutAtTheEdge();
};

// Runs once before any test slot, so every "@" date in these tables prints as 3/5/24.
void TestReportPrinter::initTestCase()
{
    // The short date follows the user's locale; the tests fix one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Zones are 14 columns wide: one comma moves text to column 14 and two commas to 28.
void TestReportPrinter::textForm_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one comma starts the second zone")
        << QStringList{"p:,|Title"} << QStringList{sp(14) + "Title"};
    QTest::newRow("two commas start the third zone") << QStringList{"p:,|,|x"} << QStringList{sp(28) + "x"};
    // The columns stay the same after size and bold changes, because the text form counts
    // characters only.
    QTest::newRow("zones keep 14 columns at any size")
        << QStringList{"size:15", "bold", "p:,|,|x", "size:11", "p:,|y"}
        << QStringList{sp(28) + "x", sp(14) + "y"};
    // "abc" ends at column 3, and the comma moves to the next zone start at 14, so 11 blanks are
    // added.
    QTest::newRow("comma inside a zone") << QStringList{"p:abc|,|d"} << QStringList{"abc" + sp(11) + "d"};
    // Text ending exactly at 14 is already at a zone start, yet the comma still moves a whole
    // zone, to 28.
    QTest::newRow("comma at a zone start moves a whole zone")
        << QStringList{"p:12345678901234|,|x"} << QStringList{"12345678901234" + sp(14) + "x"};
    // Text ending at 15 lies past the start at 14, so the comma moves to 28 with 13 blanks.
    QTest::newRow("text past a zone start goes to the next one")
        << QStringList{"p:123456789012345|,|x"} << QStringList{"123456789012345" + sp(13) + "x"};
    QTest::newRow("semicolon joins") << QStringList{"p:ab|;|cd"} << QStringList{"abcd"};
    // A number prints with a blank before and after, so Num 1 gives " 1 " and the line ends in a
    // blank.
    QTest::newRow("page number with its blanks")
        << QStringList{"p:" + sp(45) + "Page #|;|#1"} << QStringList{sp(45) + "Page # 1 "};
    // " 12 " fills columns 0 to 3, and the comma moves to 14, which needs 10 blanks.
    QTest::newRow("two-digit number then a zone")
        << QStringList{"p:#12|,|x"} << QStringList{" 12 " + sp(10) + "x"};
    // The text reaches 19 columns (15 + 4), " 1 " ends at 22, the comma moves to 28, the
    // 19-character padded field ends at 47, and the next comma moves to 56.
    QTest::newRow("short padded field, next zone decides")
        << QStringList{"p:   AA1         |;|    |;|#1|,|" + padded("AB", 17, 26) + "|,|Desc"}
        << QStringList{"   AA1" + sp(14) + "1 " + sp(6) + padded("AB", 17, 26) + sp(9) + "Desc"};
    QTest::newRow("date in the short form") << QStringList{"p:,|,|@"} << QStringList{sp(28) + "3/5/24"};
    // The first statement has no items and still yields its own empty line.
    QTest::newRow("empty print is an empty line") << QStringList{"p:", "p:x"} << QStringList{"", "x"};
    // A statement that ends in a separator leaves the line open, so the next print continues on
    // it.
    QTest::newRow("trailing semicolon continues the line")
        << QStringList{"p:ab|;", "p:cd"} << QStringList{"abcd"};
    QTest::newRow("trailing comma continues at the next zone")
        << QStringList{"p:ab|,", "p:cd"} << QStringList{"ab" + sp(12) + "cd"};
    // Each endDoc adds a line that holds only a form feed.
    QTest::newRow("end of document is a form feed line")
        << QStringList{"p:a", "enddoc", "p:b", "enddoc"} << QStringList{"a", "\f", "b", "\f"};
    // An open line is closed before its form feed.
    QTest::newRow("end of document finishes an open line")
        << QStringList{"p:a|;", "enddoc"} << QStringList{"a", "\f"};
    // Font settings and the logo change nothing in the text form.
    QTest::newRow("fonts and logo leave no trace")
        << QStringList{"font:Courier New", "bold", "italic", "size:15", "p:,|T", "logo", "size:10", "p:x"}
        << QStringList{sp(14) + "T", "x"};
}

// The lines and the joined text are both checked against the same expected list.
void TestReportPrinter::textForm()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, lines);
    TextReportPrinter p;
    play(p, script);
    QCOMPARE(p.lines(), lines);
    // text() is each line followed by a newline; with no lines it is expected to be an empty
    // string, not a single newline.
    QCOMPARE(p.text(), lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// The rows match (x followed by n blanks) cut to w characters. "AB" gives 19 characters,
// "ABCDEFGHIJ" with 17 blanks is cut from 27 to 26, and "AA1" with 13 blanks is cut to 12.
void TestReportPrinter::paddedFields_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("w");
    QTest::addColumn<QString>("result");
    QTest::newRow("short text comes out short") << "AB" << 17 << 26 << "AB" + sp(17);
    QTest::newRow("long enough text fills the width") << "ABCDEFGHIJ" << 17 << 26 << "ABCDEFGHIJ" + sp(16);
    QTest::newRow("long text is cut")
        << QString(30, QLatin1Char('d')) << 20 << 26 << QString(26, QLatin1Char('d'));
    QTest::newRow("empty text is the blanks") << "" << 20 << 26 << sp(20);
    QTest::newRow("label column") << "AA1" << 13 << 12 << "AA1" + sp(9);
}

// A field too long for its column is cut with a mark in its last place;
// one that fits is the padded field.
void TestReportPrinter::fittedFields_data()
{
    // fitted differs from padded only when the text alone is longer than w: it is cut to w - 1
    // characters plus "~". Seven letters at w 6 give "ABCDE~".
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("w");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text as padded") << "AB" << 17 << 26 << "AB" + sp(17);
    QTest::newRow("exactly the width is whole") << "ABCDEF" << 4 << 6 << "ABCDEF";
    QTest::newRow("one too long is marked") << "ABCDEFG" << 4 << 6 << "ABCDE~";
    QTest::newRow("much too long is marked") << QString(60, 'x') << 20 << 26 << QString(25, 'x') + "~";
    QTest::newRow("empty is the blanks") << "" << 3 << 26 << sp(3);
}

// Each row compares fitted(text, n, w) with the expected string.
void TestReportPrinter::fittedFields()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(int, w);
    QFETCH(QString, expected);
    QCOMPARE(fitted(text, n, w), expected);
}

// Each row compares padded(x, n, w) with the expected result.
void TestReportPrinter::paddedFields()
{
    QFETCH(QString, x);
    QFETCH(int, n);
    QFETCH(int, w);
    QFETCH(QString, result);
    QCOMPARE(padded(x, n, w), result);
}

// The rows match cutting the entry before its first pair of adjacent blanks. A single inner blank
// or a single trailing blank is kept, and an entry with no double blank is returned whole.
void TestReportPrinter::trimmedKeyIds_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("label column") << "AA1" + sp(9) << "AA1";
    QTest::newRow("single blank inside stays") << "AB C" + sp(8) << "AB C";
    QTest::newRow("no double blank") << "ABCDEFGHIJKL"
                                     << "ABCDEFGHIJKL";
    QTest::newRow("one blank at the end") << "ABCDEFGHIJK "
                                          << "ABCDEFGHIJK ";
}

void TestReportPrinter::trimmedKeyIds()
{
    QFETCH(QString, entry);
    QFETCH(QString, trimmed);
    QCOMPARE(trimmedKeyId(entry), trimmed);
}

// SortedList compares entries as text without regard to case, keeps entries that compare equal in
// the order they were added, and matches case exactly for contains and remove.
void TestReportPrinter::sortedListOrder()
{
    SortedList list;
    for (const char* e : {"b", "2", "A", "10", "a", "B1", "1"})
        list.add(QString::fromLatin1(e));
    // As text, without regard to case; equal entries in the order added.
    QCOMPARE(list.entries(), (QStringList{"1", "10", "2", "A", "a", "b", "B1"}));
    // contains matches whole entries, so "B" is not found even though "B1" starts with it.
    QVERIFY(list.contains("a"));
    QVERIFY(!list.contains("B"));
    // Only the exact "A" is removed and "a" stays. A second remove finds nothing and returns
    // false.
    QVERIFY(list.remove("A"));
    QVERIFY(!list.remove("A"));
    QCOMPARE(list.entries(), (QStringList{"1", "10", "2", "a", "b", "B1"}));
}

// Each row is a script for the painted form and the number of sheets the PDF must have.
void TestReportPrinter::pagesOfThePaintedForm_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("pages");
    QStringList longDoc;
    for (int i = 0; i < 150; ++i)
        longDoc << QStringLiteral("p:line %1").arg(i);
    // An empty script must give zero pages and, as the test checks, no file at all.
    QTest::newRow("nothing printed, no page") << QStringList{} << 0;
    QTest::newRow("one document") << QStringList{"logo", "p:a", "enddoc"} << 1;
    QTest::newRow("every document its own sheet")
        << QStringList{"p:a", "enddoc", "p:b", "enddoc", "logo", "p:c", "enddoc"} << 3;
    // The second endDoc follows an empty document and adds no sheet. The trailing "p:b" has no
    // endDoc, yet it still counts as a page.
    QTest::newRow("an empty document sends no sheet") << QStringList{"p:a", "enddoc", "enddoc", "p:b"} << 2;
    // The test expects 150 one-line prints to need three sheets.
    QTest::newRow("text past the foot goes on to a new sheet") << longDoc + QStringList{"enddoc"} << 3;
    QTest::newRow("a nearly empty page still ends") << QStringList{"p:a", "enddoc", "p:b", "enddoc"} << 2;
}

// The script runs inside writePdf. The reported count, whether the file exists, and the page
// objects in the file must all agree.
void TestReportPrinter::pagesOfThePaintedForm()
{
    QFETCH(QStringList, script);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    // The lambda captures the script by reference and replays it on whatever printer writePdf
    // hands it.
    const PdfResult r = writePdf(path, "t", [&](ReportPrinter& p) { play(p, script); });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.pages, pages);
    // The file must exist exactly when at least one page was produced.
    QCOMPARE(QFile::exists(path), pages > 0);
    if (pages > 0)
        QCOMPARE(pdfPages(path), pages);
}

// A file that cannot be written is reported and leaves nothing behind; an
// existing file is only replaced by a complete one.
void TestReportPrinter::pdfFileFailures()
{
    // The folder does not exist, so the write must fail, name the path in its error, and create
    // nothing.
    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder/r.pdf");
    PdfResult r = writePdf(missing, "t", [](ReportPrinter& p) { p.print({"x"}); });
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(missing), qPrintable(r.error));
    QVERIFY(!QFile::exists(missing));

    // An existing file, written before the call, that a zero-page result must not replace.
    const QString existing = dir.filePath("old.pdf");
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    r = writePdf(existing, "t", [](ReportPrinter&) {});
    QVERIFY(r.ok);
    QCOMPARE(r.pages, 0);
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // Only old.pdf may remain, so no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.pdf"});
}

// The widest line of a report decides the scale: a report whose lines fit
// prints at its own sizes, a wider one shrinks until its widest line fits.
void TestReportPrinter::wideLinesFitTheSheet()
{
    // A fixed 600 dpi A4 device with quarter-inch margins makes the scales below repeatable.
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("w.pdf"));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    // Builds a report body that prints one line of the given number of underscores at the given
    // font size.
    auto lineOf = [](int columns, int size) {
        return [=](ReportPrinter& p) {
            p.setFontSize(size);
            p.print({QString(columns, QLatin1Char('_'))});
        };
    };
    // 80 columns at size 10 fit, so the scale stays at exactly 1.0.
    QCOMPARE(PainterReportPrinter::fittingScale(&writer, lineOf(80, 10)), 1.0);
    // Trailing blanks take no room on paper.
    QCOMPARE(PainterReportPrinter::fittingScale(&writer,
                                                [](ReportPrinter& p) {
                                                    // The 80 visible characters fit; the 60 trailing
                                                    // blanks must not widen the line.
                                                    p.print({QString(80, QLatin1Char('x')) +
                                                             QString(60, QLatin1Char(' '))});
                                                }),
             1.0);
    // A4 less half an inch holds about 91 columns of 10-point Courier.
    const qreal wide = PainterReportPrinter::fittingScale(&writer, lineOf(106, 10));
    // If about 91 columns fit, 106 columns need a scale near 91 / 106 ≈ 0.86, inside the bounds
    // checked.
    QVERIFY2(wide < 0.9 && wide > 0.8, qPrintable(QString::number(wide)));
    // The same width in a larger size needs a smaller scale.
    QVERIFY(PainterReportPrinter::fittingScale(&writer, lineOf(106, 15)) < wide * 0.7);
    // A zone start counts like the blanks it stands for.
    QCOMPARE(PainterReportPrinter::fittingScale(&writer,
                                                [](ReportPrinter& p) {
                                                    // Two zone starts put the text at column 28, and 28
                                                    // + 78 = 106 columns, so the scale must equal the
                                                    // 106-column line at size 10 exactly.
                                                    p.print({comma, comma, QString(78, QLatin1Char('_'))});
                                                }),
             wide);
}

// Text that would run past the sheet's right edge ends in the cut mark at
// the last column; text that fits, trailing blanks aside, is left alone.
void TestReportPrinter::textCutAtTheEdge_data()
{
    // column is where the text starts, columns is the width of the sheet in characters.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << 0 << "abc" << 10 << "abc";
    // 7 + 3 = 10 ends exactly at the edge, so nothing is cut.
    QTest::newRow("ends at the edge") << 7 << "abc" << 10 << "abc";
    // The text reaches past column 10 only through blanks, so it is returned unchanged.
    QTest::newRow("trailing blanks past the edge") << 7 << "abc   " << 10 << "abc   ";
    // 8 + 3 = 11 passes the edge. Columns 8 and 9 remain, so one character is kept and the last
    // column gets "~".
    QTest::newRow("one past the edge") << 8 << "abc" << 10 << "a~";
    // From column 0 with 10 columns, 9 characters are kept and "~" takes column 9.
    QTest::newRow("long from the start") << 0 << QString(20, 'x') << 10 << QString(9, 'x') + "~";
    // Only column 9 remains, so the result is the mark alone.
    QTest::newRow("starts at the last column") << 9 << "abc" << 10 << "~";
}

// Each row compares cutAtEdge(column, text, columns) with the expected string.
void TestReportPrinter::textCutAtTheEdge()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QString, expected);
    QCOMPARE(PainterReportPrinter::cutAtEdge(column, text, columns), expected);
}

// QTEST_MAIN supplies main(). The class declares Q_OBJECT inside this .cpp, so the generated moc
// file must be included here.
QTEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
