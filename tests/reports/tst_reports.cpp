// The five reports against the text form, on a created system with key IDs,
// doors, units and holders written as the assignment windows write them.

#include "ReportFixture.h"
#include "reports/ReportText.h"
#include "reports/Reports.h"
#include "reports/TextReportPrinter.h"
#include "store/TextRules.h"

#include <QLocale>
#include <QtTest>

using namespace reports;

namespace {

// n blanks, used to spell out the expected columns.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}
// n underscores, used for the ruled lines.
QString us(int n)
{
    return QString(n, QLatin1Char('_'));
}
// A line holding only a form feed is how the text form ends each document.
const QString ff = QStringLiteral("\f");
// Two leading blanks are part of the title as the headers print it.
const QString title = QStringLiteral("  Cylindra for Acme Locks");

// The documents of a text form, each without its closing form feed; fails
// when the text does not end with one.
QList<QStringList> documents(const TextReportPrinter& p)
{
    // Each form feed line closes the current document and is not kept in it. A printer with no
    // lines gives an empty list.
    QList<QStringList> docs;
    QStringList current;
    for (const QString& line : p.lines()) {
        if (line == ff) {
            docs << current;
            current.clear();
        } else {
            current << line;
        }
    }
    // Lines after the last form feed mean a report left a document open, which aborts the run
    // rather than dropping those lines.
    if (!current.isEmpty())
        qFatal("report text does not end with a form feed");
    return docs;
}

// The list repeated the given number of times, one copy after another; zero times gives an empty
// list.
QStringList repeat(const QStringList& lines, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all << lines;
    return all;
}

// --- headers as the pages show them --------------------------------------

QStringList keyIssueHeader(const QString& key, const QString& description, const QString& department)
{
    // Six header lines. padded(description, 44, 34) is always exactly 34 characters and
    // padded(department, 20, 18) always 18, so the date column never moves.
    return {"",
            "",
            sp(14) + title,
            sp(14) + "        Key Issue Chart - Hospital - Key " + store::labelColumn(key),
            sp(14) + "        " + padded(description, 44, 34) + " " + padded(department, 20, 18) + " 3/5/24",
            sp(14) + " " + us(80)};
}
// Printed before every row of the chart, filled or empty.
const QString keyIssueRule = " " + us(93);

// Eleven lines. The column heading on the first page differs from later pages in where the blanks
// around "Department" fall, so callers choose it with first.
QStringList keyListHeader(bool first)
{
    return {sp(14) + " ",
            sp(14) + " ",
            sp(14) + title,
            sp(14) + "  Key List for Hospital",
            sp(28) + "3/5/24",
            sp(14) + us(83),
            sp(14) + us(83),
            sp(14) + " ",
            first ? "    Key ID          Page    Department                  Description"
                  : "    Key ID          Page     Department                 Description",
            "   " + us(94),
            "    "};
}
// The footer starts at column 45, and the page number carries a blank on each side, as Num prints.
QString keyListFooter(int page)
{
    return sp(45) + "Page # " + QString::number(page) + " ";
}

// Eleven lines. Each size row defaults to 70 underscores, one 7-column cell for each of the digits
// 0 to 9 under the "Pins" line.
QStringList pinningHeader(const QString& topSizes = us(70), const QString& bottomSizes = us(70))
{
    return {"",
            sp(14) + title,
            "",
            sp(14) + "  Pinning Chart for Hospital",
            sp(28) + "3/5/24",
            us(92),
            sp(14) + "_Pins ___0______1______2______3______4______5______6______7______8______9______",
            sp(14) + "__T____" + topSizes,
            sp(14) + "__B____" + bottomSizes,
            us(92),
            ""};
}
// Same footer text as the key list, one column further left.
QString pinningFooter(int page)
{
    return sp(44) + "Page # " + QString::number(page) + " ";
}
// Six lines for a block with no keys: four empty rows, the rule, and an empty line.
QStringList emptyPinningBlock()
{
    return {"", "", "", "", us(90), ""};
}

// Seven lines. title_ differs between a first page and a continued master page (" Door List Chart
// - ").
QStringList doorsHeader(const QString& title_)
{
    return {
        sp(14) + " ",       sp(14) + " ",         sp(14) + " ", sp(14) + title, sp(28) + title_ + "Hospital",
        sp(28) + " 3/5/24", sp(28) + " " + us(77)};
}

QStringList keysByUsersHeader()
{
    return {"",
            "",
            sp(14) + title,
            sp(28) + "  Key Issue by User Chart for Hospital",
            sp(28) + "3/5/24",
            sp(28) + " " + us(77)};
}
// Printed before every row of the chart, filled or empty.
const QString userRule = sp(5) + us(93);

// The label with two leading blanks is padded with dots and cut to 16 columns, and the description
// with dots to 40. labelColumn gives the 12-character key field checked in doorsOfMasterKey.
QString doorLine(const QString& label, const QString& description, const QString& key)
{
    return ("  " + label + "................").left(16) + " " +
           (description + " ....................................................................").left(40) +
           " assigned to key " + store::labelColumn(key);
}

} // namespace

// Each report below is checked line by line against its text form.
class TestReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void keyIssueChart();
    void keyIssueSkipsKeysWithoutUnits();
    void keyIssuePages_data();
    void keyIssuePages();

    void keyListLayout();
    void keyListPages_data();
    void keyListPages();
    void keyListSortsAsText();

    void pinningChart();
    void pinningPages_data();
    void pinningPages();
    void pinningFivePins();
    void pinningSizes();

    void doorsOfChangeKeys();
    void doorsOfMasterKey();
    void doorsWithoutDoors();
    void doorsOfMasterNeedEveryCut();
    void doorsListedTwicePrintOnce();
    void doorsMasterListRunsOver();
    void doorsPageEndsBeforeAKey();
    void doorsKeyColumns_data();
    void doorsKeyColumns();
    void longTextsAreMarkedWhereCut_data();
    void longTextsAreMarkedWhereCut();

    void keysByUsers();
    void keysByUsersPrefix_data();
    void keysByUsersPrefix();
    void keysByUsersPages_data();
    void keysByUsersPages();

    void emptyPrintListsPrintNothing();
};

// Fixes the locale so that every header date prints in the US short form 3/5/24.
void TestReports::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// --- Key Issue Chart -------------------------------------------------------

// Three units, one held by two persons, one by one and one by nobody, in
// text order of their IDs; then empty ruled rows up to 28.
void TestReports::keyIssueChart()
{
    // Units are added as U2, U10, U1 and must print in text order U1, U10, U2. The two holders of
    // U1 keep the order they were given in.
    ReportFixture f;
    // The cuts of one change key from the fixture's system.
    const QString cuts = f.changeKeyCuts(1).first();
    f.labelKey(cuts, "AA1", "ADMIN", "Office");
    for (const char* unit : {"U2", "U10", "U1"})
        f.addUnit("AA1", unit);
    f.giveUnit("AA1", "U1", "Smith John - ADMIN");
    f.giveUnit("AA1", "U10", "Brown Bob - LAB");
    f.giveUnit("AA1", "U1", "Doe Jane - ADMIN");

    TextReportPrinter p;
    // Keys are passed in label column form, as the reports receive them.
    printKeyIssueChart(p, keyIssueInput(f.reportSystem(), f.heading(), {store::labelColumn("AA1")}));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), 1);
    QStringList expected = keyIssueHeader("AA1", "Office", "ADMIN");
    // A held unit prints one "unit - holder" row per holder, and a unit nobody holds prints its ID
    // alone.
    expected << keyIssueRule << " U1 - Smith John - ADMIN" << keyIssueRule << " U1 - Doe Jane - ADMIN"
             << keyIssueRule << " U10 - Brown Bob - LAB" << keyIssueRule << " U2";
    // 4 filled rows + 24 empty ruled rows = 28 rows.
    expected << repeat({keyIssueRule, ""}, 24);
    QCOMPARE(docs[0], expected);
}

void TestReports::keyIssueSkipsKeysWithoutUnits()
{
    // AA2 has no unit, so it gets no document, leaving two.
    ReportFixture f;
    const QStringList cuts = f.changeKeyCuts(3);
    f.labelKey(cuts[0], "AA1");
    f.labelKey(cuts[1], "AA2");
    f.labelKey(cuts[2], "AA3", "LAB", "Store room");
    f.addUnit("AA1", "1");
    f.addUnit("AA3", "1");
    // A unit of AA10 is not a unit of AA1.
    f.addUnit("AA10", "7");

    TextReportPrinter p;
    printKeyIssueChart(
        p, keyIssueInput(f.reportSystem(), f.heading(),
                         {store::labelColumn("AA1"), store::labelColumn("AA2"), store::labelColumn("AA3")}));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), 2);
    // The expected header shows the description and department that the fixture gives a key
    // labelled without them.
    QCOMPARE(docs[0].mid(0, 6), keyIssueHeader("AA1", "Office", "ADMIN"));
    QCOMPARE(docs[0].mid(6, 2), (QStringList{keyIssueRule, " 1"}));
    QCOMPARE(docs[1].mid(0, 6), keyIssueHeader("AA3", "Store room", "LAB"));
    // 6 header lines plus 28 rule-and-row pairs; AA1's only row is unit "1".
    QCOMPARE(docs[0].size(), 6 + 56);
}

// Page rule of the chart: a page holds 28 rows; a holder row that makes 28
// ends the page at once, a unit row only at the next holder row looked at.
void TestReports::keyIssuePages_data()
{
    // Each case fixes a count of held and unheld units and the filled rows expected on each page.
    QTest::addColumn<int>("held");   // units with one holder each: H01..
    QTest::addColumn<int>("unheld"); // units nobody holds, sorting after them: Z01..
    QTest::addColumn<QList<int>>("rowsPerPage");

    // 27 rows never reach the limit, so one page is printed.
    QTest::newRow("27 rows") << 27 << 0 << QList<int>{27};
    // The 28th row is a holder row, so the page ends at once. A further page follows with no
    // filled rows, only the header and 28 empty ruled rows.
    QTest::newRow("28th row a holder row") << 28 << 0 << QList<int>{28, 0};
    // The 28th row is a unit row and no holder row comes after it, so no further page starts.
    QTest::newRow("28th row a unit row") << 27 << 1 << QList<int>{28};
    QTest::newRow("30 holder rows") << 30 << 0 << QList<int>{28, 2};
    // Z01 fills row 28, and Z02, the next row looked at, starts page 2 together with Z03.
    QTest::newRow("a unit row at 28 ends the page at the next row looked at") << 27 << 3 << QList<int>{28, 2};
    // Without any holder in the system no row is looked at, so unit rows run
    // on past 28 on the same sheet.
    QTest::newRow("no holder at all: unit rows run on") << 0 << 30 << QList<int>{30};
}

// Builds zero-padded units so that text order matches number order, then checks every page's
// header, row contents and padding.
void TestReports::keyIssuePages()
{
    QFETCH(int, held);
    QFETCH(int, unheld);
    QFETCH(QList<int>, rowsPerPage);
    ReportFixture f;
    f.labelKey(f.changeKeyCuts(1).first(), "K");
    for (int i = 1; i <= held; ++i) {
        // Zero-padding to two digits keeps H10 after H09; unpadded, "H10" would sort before "H2".
        const QString unit = QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0'));
        f.addUnit("K", unit);
        f.giveUnit("K", unit, QStringLiteral("Holder %1 - ADMIN").arg(i));
    }
    for (int i = 1; i <= unheld; ++i)
        f.addUnit("K", QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')));

    TextReportPrinter p;
    printKeyIssueChart(p, keyIssueInput(f.reportSystem(), f.heading(), {store::labelColumn("K")}));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), rowsPerPage.size());
    int printed = 0;
    for (qsizetype d = 0; d < docs.size(); ++d) {
        QCOMPARE(docs[d].mid(0, 6), keyIssueHeader("K", "Office", "ADMIN"));
        const QStringList body = docs[d].mid(6);
        const int rows = rowsPerPage[d];
        // Filled rows, then empty ruled rows up to 28 (none past a full page).
        QCOMPARE(body.size(), 2 * std::max(rows, 28));
        for (int r = 0; r < std::max(rows, 28); ++r) {
            QCOMPARE(body[2 * r], keyIssueRule);
            if (r < rows) {
                ++printed;
                // printed runs across pages. The first `held` rows are H rows with matching holder
                // numbers, and the rest are Z rows numbered from printed - held.
                const QString expected =
                    printed <= held ? QStringLiteral(" H%1 - Holder %2 - ADMIN")
                                          .arg(printed, 2, 10, QLatin1Char('0'))
                                          .arg(printed)
                                    : QStringLiteral(" Z%1").arg(printed - held, 2, 10, QLatin1Char('0'));
                QCOMPARE(body[2 * r + 1], expected);
            } else {
                QCOMPARE(body[2 * r + 1], QString());
            }
        }
    }
    // Every unit was printed exactly once over all pages.
    QCOMPARE(printed, held + unheld);
}

// --- Key List Chart --------------------------------------------------------

void TestReports::keyListLayout()
{
    // Even with no keys the key list prints a page: the header and then at once the footer of page
    // 1.
    ReportFixture f;
    {
        TextReportPrinter p;
        printKeyListChart(p, keyListInput(f.reportSystem(), f.heading()));
        // No key ID: the header and at once the footer of page 1.
        QCOMPARE(documents(p), (QList<QStringList>{keyListHeader(true) << keyListFooter(1)}));
    }

    // The Page column prints the first argument of cutsAt, so these keys show pages 1 and 12.
    const QString onPage1 = f.cutsAt(1, 0);
    const QString onPage12 = f.cutsAt(12, 0);
    f.labelKey(onPage1, "AA1", "AB", "Front door");
    f.labelKey(onPage12, "ABCDEFGHIJKL", "ENGINEERING AND MAINTENANCE DEPT", "Plant room");
    TextReportPrinter p;
    printKeyListChart(p, keyListInput(f.reportSystem(), f.heading()));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), 1);
    // Skips the 11 header lines.
    const QStringList body = docs[0].mid(11);
    // Key ID at 3, a one-digit page at 20, department at 28, description at 56
    // even after a short department.
    QCOMPARE(body[0], "   AA1" + sp(14) + "1 " + sp(6) + "AB" + sp(17) + sp(9) + "Front door");
    // "   AA1" plus 14 blanks reaches 20, " 1 " would start at 19 and leave "1 " at 20 to 21, and
    // the 19-character department ends at 47, so the zone rule moves the description to 56.
    QCOMPARE(body[1], sp(4));
    // The 32-character department is cut to 25 characters plus "~", a 26-character field from 28
    // to 54, so 2 blanks reach 56. Page " 12 " starts at 19 after the 15-character Key ID and 4
    // blanks.
    QCOMPARE(body[2], "   ABCDEFGHIJKL" + sp(4) + " 12 " + sp(5) + "ENGINEERING AND MAINTENAN~" + sp(2) +
                          "Plant room");
    QCOMPARE(body[3], sp(4));
    // Two keys use 4 lines; 48 empty lines bring the page up to 26 key slots.
    QCOMPARE(body.mid(4, 48), repeat({""}, 48));
    QCOMPARE(body.last(), keyListFooter(1));
    // 4 key lines + 48 fill lines + 1 footer = 53.
    QCOMPARE(body.size(), 4 + 48 + 1);
}

// A page holds 26 keys. A full last page is followed by one more page holding only the header and
// footer.
void TestReports::keyListPages_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<QList<int>>("keysPerPage");
    QTest::newRow("one key") << 1 << QList<int>{1};
    QTest::newRow("exactly 26") << 26 << QList<int>{26, 0};
    QTest::newRow("27") << 27 << QList<int>{26, 1};
    QTest::newRow("52") << 52 << QList<int>{26, 26, 0};
}

void TestReports::keyListPages()
{
    QFETCH(int, keys);
    QFETCH(QList<int>, keysPerPage);
    ReportFixture f;
    // Labels K001 and up are zero-padded so that their text order is their number order.
    const QStringList cuts = f.changeKeyCuts(keys);
    for (int i = 0; i < keys; ++i)
        f.labelKey(cuts[i], QStringLiteral("K%1").arg(i + 1, 3, 10, QLatin1Char('0')));

    TextReportPrinter p;
    printKeyListChart(p, keyListInput(f.reportSystem(), f.heading()));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), keysPerPage.size());
    int key = 0;
    for (qsizetype d = 0; d < docs.size(); ++d) {
        QCOMPARE(docs[d].mid(0, 11), keyListHeader(d == 0));
        const QStringList body = docs[d].mid(11);
        const int n = keysPerPage[d];
        for (int k = 0; k < n; ++k) {
            ++key;
            QVERIFY2(body[2 * k].startsWith(QStringLiteral("   K%1").arg(key, 3, 10, QLatin1Char('0'))),
                     qPrintable(body[2 * k]));
            QCOMPARE(body[2 * k + 1], sp(4));
        }
        // Pairs of empty lines fill a page that is not full; an empty last
        // page holds the header and the footer only.
        const int fill = n > 0 && n < 26 ? 2 * (26 - n) : 0;
        QCOMPARE(body.mid(2 * n, fill), repeat({""}, fill));
        // Key pairs, then the fill, then the footer as the last line.
        QCOMPARE(body.size(), 2 * n + fill + 1);
        QCOMPARE(body.last(), keyListFooter(int(d) + 1));
    }
    QCOMPARE(key, keys);
}

// Key IDs come as the store sorts text: "10" before "2", letter case aside.
void TestReports::keyListSortsAsText()
{
    // Labels are added out of order and must come back as text order that ignores case.
    ReportFixture f;
    const QStringList cuts = f.changeKeyCuts(5);
    const QStringList ids{"b", "2", "A", "10", "a1"};
    for (int i = 0; i < ids.size(); ++i)
        f.labelKey(cuts[i], ids[i]);
    TextReportPrinter p;
    printKeyListChart(p, keyListInput(f.reportSystem(), f.heading()));
    QStringList order;
    // The first ten body lines hold the five keys; the blank second line of each key is skipped,
    // and the ID is read from columns 3 to 14.
    for (const QString& line : documents(p).first().mid(11, 10)) {
        if (line.trimmed().size() > 0)
            order << line.mid(3, 12).trimmed();
    }
    QCOMPARE(order, (QStringList{"10", "2", "A", "a1", "b"}));
}

// --- Pinning Chart ---------------------------------------------------------

void TestReports::pinningChart()
{
    // One key, so one block; the pin rows expected come from the fixture's system for these cuts.
    ReportFixture f;
    f.labelKey("010103", "AA1", "ADMIN", "Office");
    // The second field is the 12-character label column, then "- " and the cuts, giving "AA1
    // - 010103".
    const std::vector<PinningEntry> selection{{"Office", store::labelColumn("AA1") + "- 010103"}};
    TextReportPrinter p;
    printPinningChart(p, pinningInput(f.reportSystem(), f.heading(), selection, "Schlage"));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), 1);
    QStringList expected = pinningHeader();
    // A 13-character row label, then three columns: a padded 26-wide field, two blanks, padded("",
    // 20, 26) = 20 blanks for the empty second place, two blanks, and nothing for the third.
    expected << "Description  " + padded("Office", 20, 26) + "  " + sp(20) + "  "
             << "Key ID-Cuts  " + padded("AA1         - 010103", 20, 26) + "  " + sp(20) + "  "
             << "Top Pins     " + padded("644222", 20, 26) + "  " + sp(20) + "  "
             << "Bottom Pins  " + padded("010101", 20, 26) + "  " + sp(20) + "  " << us(92) << " ";
    // One filled block plus six empty ones makes the seven blocks of a page.
    for (int i = 0; i < 6; ++i)
        expected << emptyPinningBlock();
    expected << pinningFooter(1);
    QCOMPARE(docs[0], expected);
}

// Seven blocks of three keys to a page, empty blocks up to 7 on the last.
void TestReports::pinningPages_data()
{
    // Three keys to a block and seven blocks to a page, so 21 keys fill a page. 40 keys need 14
    // blocks (13 full, 1 partial), and 22 keys need 8.
    QTest::addColumn<int>("keys");
    QTest::addColumn<QList<int>>("blocksPerPage");
    QTest::newRow("four keys, two blocks") << 4 << QList<int>{2};
    QTest::newRow("21 keys fill a page") << 21 << QList<int>{7, 0};
    QTest::newRow("fourteen blocks") << 40 << QList<int>{7, 7, 0};
    QTest::newRow("22 keys") << 22 << QList<int>{7, 1};
}

void TestReports::pinningPages()
{
    QFETCH(int, keys);
    QFETCH(QList<int>, blocksPerPage);
    ReportFixture f;
    std::vector<PinningEntry> selection;
    // Door and key numbers start at 1, in selection order.
    for (int i = 0; i < keys; ++i)
        selection.push_back({QStringLiteral("Door %1").arg(i + 1),
                             store::labelColumn(QStringLiteral("K%1").arg(i + 1)) + "- 010103"});
    TextReportPrinter p;
    printPinningChart(p, pinningInput(f.reportSystem(), f.heading(), selection, "Schlage"));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), blocksPerPage.size());
    int key = 0;
    for (qsizetype d = 0; d < docs.size(); ++d) {
        QCOMPARE(docs[d].mid(0, 11), pinningHeader());
        const QStringList body = docs[d].mid(11);
        const int blocks = blocksPerPage[d];
        for (int b = 0; b < blocks; ++b) {
            // Each block is six lines, and its first is the description row.
            const QString desc = body[6 * b];
            // Keys go across three to a block, in the order of the selection;
            // missing places stay blank.
            QStringList expected;
            // Places after the last key are empty, and the third place is not padded.
            for (int col = 0; col < 3; ++col)
                expected << (key + col < keys ? QStringLiteral("Door %1").arg(key + col + 1) : QString());
            QCOMPARE(desc, "Description  " + padded(expected[0], 20, 26) + "  " +
                               padded(expected[1], 20, 26) + "  " + expected[2]);
            QCOMPARE(body[6 * b + 4], us(92));
            key += 3;
        }
        // Empty blocks only pad a page that has blocks on it; an empty trailing page has none.
        const int empty = blocks > 0 ? 7 - blocks : 0;
        QCOMPARE(body.mid(6 * blocks, 6 * empty), repeat(emptyPinningBlock(), empty));
        // Six lines per block, then the footer.
        QCOMPARE(body.size(), 6 * (blocks + empty) + 1);
        QCOMPARE(body.last(), pinningFooter(int(d) + 1));
    }
}

// Five-digit pin strings make their columns one narrower than the Key ID-Cuts.
void TestReports::pinningFivePins()
{
    // A fixture whose system reports 5 pins and master cuts 86420.
    ReportFixture f5("86420", "5");
    const auto sys = f5.reportSystem();
    QCOMPARE(sys.pinCount, 5);
    QCOMPARE(sys.masterCuts, QStringLiteral("86420"));
    const std::vector<PinningEntry> selection{{"A", store::labelColumn("P1") + "- 02464"},
                                              {"B", store::labelColumn("P2") + "- 02464"}};
    TextReportPrinter p;
    printPinningChart(p, pinningInput(sys, f5.heading(), selection, "Schlage"));
    const QStringList body = documents(p).first().mid(11);
    QCOMPARE(body[1], "Key ID-Cuts  " + padded("P1          - 02464", 20, 26) + "  " +
                          padded("P2          - 02464", 20, 26) + "  ");
    // A five-digit pin value padded with 20 blanks is 25 characters, one fewer than the
    // 26-character Key ID-Cuts field.
    QCOMPARE(body[2], "Top Pins     84044" + sp(20) + "  84044" + sp(20) + "  ");
    QCOMPARE(body[3], "Bottom Pins  02420" + sp(20) + "  02420" + sp(20) + "  ");
    // 13 + 26 + 2 = 41 for the second Key ID.
    QCOMPARE(body[1].indexOf("P2"), 41);
    // 13 + 25 + 2 = 40 for the second pin value, one column left of the Key ID above it.
    QCOMPARE(body[2].indexOf("84044", 14), 40);
}

// Sizes of the brand's later row, each under its digit, followed by
// underscores; no row gives underscores only.
void TestReports::pinningSizes()
{
    // Two rows whose brand names differ only in case; the chosen brand "Schlage" is expected to
    // use the one added later.
    ReportFixture f;
    QStringList top{" ", ".145", "1.5", "", "n/a"};
    QStringList bottom{".115", ".130"};
    f.addManufacturer("SCHLAGE", {"x", "x"}, {"x", "x"});
    f.addManufacturer("schlage", bottom, top);
    const std::vector<PinningEntry> selection{{"A", store::labelColumn("AA1") + "- 010103"}};

    TextReportPrinter p;
    printPinningChart(p, pinningInput(f.reportSystem(), f.heading(), selection, "Schlage"));
    // Each digit has a 7-column cell: the size text followed by underscores. The " " entry and
    // every digit without an entry print " ______", while the empty entry prints seven
    // underscores.
    const QString topSizes = " ______"
                             ".145___"
                             "1.5____"
                             "_______"
                             "n/a____" +
                             QString(" ______").repeated(5);
    const QString bottomSizes = ".115___"
                                ".130___" +
                                QString(" ______").repeated(8);
    QCOMPARE(documents(p).first().mid(0, 11), pinningHeader(topSizes, bottomSizes));

    TextReportPrinter none;
    // No row matches "Yale", so the size rows stay plain underscores.
    printPinningChart(none, pinningInput(f.reportSystem(), f.heading(), selection, "Yale"));
    QCOMPARE(documents(none).first().mid(0, 11), pinningHeader());
}

// --- Doors by Key ----------------------------------------------------------

namespace {

// Page 1 of a six-pin system: change keys at positions 0, 1 and 2 under the
// block master at 4; position 5 lies in another block.
struct DoorSystem {
    // Change keys sit at positions 0 to 2 of page 1, the master at 4, and ZZ9 at 5, outside the
    // master's block.
    ReportFixture f;
    DoorSystem()
    {
        f.labelKey(f.cutsAt(1, 0), "AA1", "ADMIN", "Office");
        f.labelKey(f.cutsAt(1, 1), "AA10", "ADMIN", "Office 10");
        f.labelKey(f.cutsAt(1, 2), "AA2", "LAB", "Lab");
        f.labelKey(f.cutsAt(1, 4), "BM1", "ADMIN", "Block master");
        f.labelKey(f.cutsAt(1, 5), "ZZ9", "YARD", "Yard");
    }
    // Keys are passed in label column form, and the whole text comes back, form feeds included.
    QStringList print(const QStringList& keys)
    {
        QStringList list;
        for (const QString& k : keys)
            list << store::labelColumn(k);
        TextReportPrinter p;
        printDoorsByKey(p, doorsByKeyInput(f.reportSystem(), f.heading(), list));
        return p.lines();
    }
};

// Description at descriptionColumn, padded to 40; department at the next multiple of 14. For AA1
// the prefix is 23 long, the description starts at 28 and ends at 68, and the department starts at
// 70.
QString changeKeyLine(const QString& key, const QString& description, int descriptionColumn,
                      const QString& department)
{
    QString line = "    Doors for Key - " + key;
    line += sp(descriptionColumn - int(line.size())) + padded(description, 37, 40);
    // (len / 14 + 1) × 14 always moves forward, even from a zone start, as the comma does.
    line += sp((int(line.size()) / 14 + 1) * 14 - int(line.size())) + department;
    return line;
}

// Same layout under the shorter prefix: "    BM1" is 7 long, so the description starts at 14.
QString masterLine(const QString& key, const QString& description, int descriptionColumn,
                   const QString& department)
{
    QString line = "    " + key;
    line += sp(descriptionColumn - int(line.size())) + padded(description, 37, 40);
    line += sp((int(line.size()) / 14 + 1) * 14 - int(line.size())) + department;
    return line;
}

const QString masterNote = QStringLiteral("       is a Master Level Key and opens the following doors");

} // namespace

// Doors are added out of label order. D2 belongs to AA10, not AA1.
void TestReports::doorsOfChangeKeys()
{
    DoorSystem s;
    s.f.addDoor("D3", "Back door", "Main hall", "AA1");
    s.f.addDoor("D2", "Side door", "Annex", "AA10");
    s.f.addDoor("D1", "Front door", "Main hall", "AA1");
    const QStringList lines = s.print({"AA1", "AA2"});
    // A change key's heading follows a single-blank line, and each door line is label, description
    // and location after four blanks.
    QStringList expected = doorsHeader(" Doors by Key List - ");
    // Sorted by label; a door of AA10 is not one of AA1. AA2 has no door.
    expected << " " << changeKeyLine("AA1", "Office", 28, "ADMIN") << "    D1 Front door Main hall"
             << "    D3 Back door Main hall"
             << " " << changeKeyLine("AA2", "Lab", 28, "LAB") << ff;
    QCOMPARE(lines, expected);
}

// The master at 4 lists its own door and those of the change keys under it. Lobby (another block)
// and D5 (a Key ID with no cuts in the register) must stay out.
void TestReports::doorsOfMasterKey()
{
    DoorSystem s;
    s.f.addDoor("D3", "Back door", "Main hall", "AA1");
    s.f.addDoor("D2", "Side door", "Annex", "AA10");
    s.f.addDoor("D1", "Front door", "Main hall", "AA1");
    s.f.addDoor("D0", "Plant room", "Basement", "BM1");
    s.f.addDoor("Lobby", "Lobby", "Ground", "ZZ9");
    // Assigned to a Key ID the register does not hold.
    s.f.addDoor("D5", "Ghost", "Nowhere", "GHOST");
    const QStringList lines = s.print({"BM1"});
    QStringList expected = doorsHeader(" Doors by Key List - ");
    // The master heading follows an empty line, its doors are sorted by label, and the list ends
    // with a four-blank line.
    expected << "" << masterLine("BM1", "Block master", 14, "ADMIN") << masterNote
             << "    " + doorLine("D0", "Plant room", "BM1") << "    " + doorLine("D1", "Front door", "AA1")
             << "    " + doorLine("D2", "Side door", "AA10") << "    " + doorLine("D3", "Back door", "AA1")
             << "    " << ff;
    QCOMPARE(lines, expected);
    // Pins down the dot-filled layout: a 16-column label part, a 40-column description part, then
    // the 12-character key field.
    QCOMPARE(doorLine("D1", "Front door", "AA1"),
             QStringLiteral(
                 "  D1............ Front door ............................. assigned to key AA1         "));
}

// With no door anywhere, AA1 contributes nothing, while BM1 still prints its block.
void TestReports::doorsWithoutDoors()
{
    DoorSystem s;
    // No door in the system: a change key prints nothing, a master its three
    // lines and an empty door line.
    QStringList expected = doorsHeader(" Doors by Key List - ");
    expected << "" << masterLine("BM1", "Block master", 14, "ADMIN") << masterNote << "    " << ff;
    QCOMPARE(s.print({"AA1", "BM1"}), expected);

    // Doors elsewhere: the change key gets its two lines.
    s.f.addDoor("Lobby", "Lobby", "Ground", "ZZ9");
    // Once any door exists, a change key without doors still prints its blank line and heading.
    expected = doorsHeader(" Doors by Key List - ");
    expected << " " << changeKeyLine("AA1", "Office", 28, "ADMIN") << ff;
    QCOMPARE(s.print({"AA1"}), expected);
}

// A master opens a key of the register only when the key has every cut: a
// row short of its last cut is no key the master opens, though the master
// leaves that last position free.
void TestReports::doorsOfMasterNeedEveryCut()
{
    // STRAY's register row must not count as a key the master opens.
    DoorSystem s;
    s.f.addDoor("D1", "Front door", "Main hall", "AA1");
    s.f.addDoor("D9", "Stray door", "Nowhere", "STRAY");
    auto in = doorsByKeyInput(s.f.reportSystem(), s.f.heading(), {store::labelColumn("BM1")});
    const QString aa1 = s.f.cutsAt(1, 0);
    // With six pins this row carries only five of AA1's cut digits.
    in.keyRegister.push_back({store::labelColumn("STRAY"), aa1.left(in.pinCount - 1)});
    TextReportPrinter p;
    printDoorsByKey(p, in);
    const QString text = p.lines().join(QLatin1Char('\n'));
    QVERIFY2(text.contains("Front door"), qPrintable(text));
    QVERIFY2(!text.contains("Stray door"), qPrintable(text));
}

// A door row listed twice for a key (a door label under its key twice, a
// Key ID twice in the register) still prints once: the report used to
// print every row of such a label once per listing, and a master's doors
// once per register row of the key.
void TestReports::doorsListedTwicePrintOnce()
{
    // Two D1 rows under AA1 are distinct doors and each must appear exactly once.
    DoorSystem s;
    s.f.addDoor("D1", "Front door", "Main hall", "AA1");
    s.f.addDoor("D1", "Front door inner", "Main hall", "AA1");
    s.f.addDoor("D2", "Side door", "Annex", "AA2");
    QStringList expected = doorsHeader(" Doors by Key List - ");
    expected << " " << changeKeyLine("AA1", "Office", 28, "ADMIN") << "    D1 Front door Main hall"
             << "    D1 Front door inner Main hall" << ff;
    QCOMPARE(s.print({"AA1"}), expected);

    // AA2 appears twice in the register for the master's list.
    auto in = doorsByKeyInput(s.f.reportSystem(), s.f.heading(), {store::labelColumn("BM1")});
    in.keyRegister.push_back({store::labelColumn("AA2"), s.f.cutsAt(1, 2)});
    TextReportPrinter p;
    printDoorsByKey(p, in);
    // D2 of AA2 prints once despite the duplicate register row, and AA1's two D1 rows give two
    // lines.
    QCOMPARE(p.lines().filter("assigned to key AA2").size(), 1);
    QCOMPARE(p.lines().filter("assigned to key AA1").size(), 2);
}

// A master's door list that passes 60 counted lines goes on after a header
// titled " Door List Chart - " and the master's lines again.
void TestReports::doorsMasterListRunsOver()
{
    // Labels D01 to D60 are zero-padded so that text order is number order.
    DoorSystem s;
    for (int i = 1; i <= 60; ++i)
        s.f.addDoor(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), "Door", "Hall", "AA1");
    const QStringList lines = s.print({"BM1"});
    QStringList masterBlock{"", masterLine("BM1", "Block master", 14, "ADMIN"), masterNote};
    // 7 header lines and 3 master lines, then door lines until the count
    // passes 60: 51 on the first page.
    QStringList expected = doorsHeader(" Doors by Key List - ") + masterBlock;
    // 7 + 3 + 51 = 61 is the first count past 60, so door 51 is the last on page 1.
    for (int i = 1; i <= 51; ++i)
        expected << "    " + doorLine(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), "Door", "AA1");
    // The continuation page repeats the master block after the " Door List Chart - " header.
    expected << ff << doorsHeader(" Door List Chart - ") << masterBlock;
    // Labels from 52 on are already two digits, so no padding is needed.
    for (int i = 52; i <= 60; ++i)
        expected << "    " + doorLine(QStringLiteral("D%1").arg(i), "Door", "AA1");
    expected << "    " << ff;
    QCOMPARE(lines, expected);
}

// Change keys count two lines and one per door; a page ends only before a key.
void TestReports::doorsPageEndsBeforeAKey()
{
    // Each key prints a blank line, its heading and two door lines: 4 lines.
    ReportFixture f;
    const QStringList cuts = f.changeKeyCuts(16);
    QStringList keys;
    for (int i = 0; i < 16; ++i) {
        // Zero-padded names keep C01 to C16 in number order.
        const QString key = QStringLiteral("C%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        f.labelKey(cuts[i], key);
        f.addDoor(key + "a", "A", "L", key);
        f.addDoor(key + "b", "B", "L", key);
        keys << store::labelColumn(key);
    }
    TextReportPrinter p;
    printDoorsByKey(p, doorsByKeyInput(f.reportSystem(), f.heading(), keys));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), 2);
    // 7 + 14 keys of 4 lines = 63 lines before the check stops the page.
    QCOMPARE(docs[0].size(), 7 + 14 * 4);
    QCOMPARE(docs[1].mid(0, 7), doorsHeader(" Doors by Key List - "));
    // Index 7 is the blank line before the heading.
    QCOMPARE(docs[1][8], changeKeyLine("C15", "Office", 28, "ADMIN"));
    // Keys C15 and C16 follow the header.
    QCOMPARE(docs[1].size(), 7 + 2 * 4);
}

// Where the description follows from the zone rule after the Key ID; a
// 12-character Key ID prints whole.
void TestReports::doorsKeyColumns_data()
{
    // Master lines start with 4 blanks: a 9-character ID ends at 13, so the description goes to
    // 14. At 10 characters it ends at 14, a zone start, and moves a whole zone to 28. Change key
    // lines start with a 20-character prefix, so 7 characters end at 27 and go to 28, and 8 end at
    // 28 and go to 42.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("descriptionColumn");
    QTest::newRow("master, 9 characters") << 4 << "BLOCKMAST"
                                          << "BLOCKMAST" << 14;
    QTest::newRow("master, 10 characters") << 4 << "BLOCKMAST1"
                                           << "BLOCKMAST1" << 28;
    QTest::newRow("master, 12 characters") << 4 << "BLOCKMASTER1"
                                           << "BLOCKMASTER1" << 28;
    QTest::newRow("change key, 7 characters") << 0 << "AAAAAAA"
                                              << "AAAAAAA" << 28;
    QTest::newRow("change key, 8 characters") << 0 << "AAAAAAAA"
                                              << "AAAAAAAA" << 42;
    QTest::newRow("change key, 12 characters") << 0 << "ABCDEFGHIJKL"
                                               << "ABCDEFGHIJKL" << 42;
    QTest::newRow("change key with a blank inside") << 0 << "AB CD"
                                                    << "AB CD" << 28;
}

// The Key ID prints whole in each case, inner blank included, and the description lands on the
// expected column.
void TestReports::doorsKeyColumns()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, printed);
    QFETCH(int, descriptionColumn);
    ReportFixture f;
    f.labelKey(f.cutsAt(1, position), key, "ADMIN", "Described");
    // A door elsewhere makes a change key print its heading, which it would not with no door in
    // the system.
    f.addDoor("Lobby", "Lobby", "Ground", "nobody");
    TextReportPrinter p;
    printDoorsByKey(p, doorsByKeyInput(f.reportSystem(), f.heading(), {store::labelColumn(key)}));
    const QString line = p.lines().value(8);
    if (position == 4)
        QCOMPARE(line, masterLine(printed, "Described", descriptionColumn, "ADMIN"));
    else
        QCOMPARE(line, changeKeyLine(printed, "Described", descriptionColumn, "ADMIN"));
    QCOMPARE(line.indexOf("Described"), descriptionColumn);
}

// A text longer than its column ends in "~" where it is cut; one that fits
// prints as before. The table names the report, what is stored, and the
// line that must appear.
void TestReports::longTextsAreMarkedWhereCut_data()
{
    // Columns not used by a report stay empty.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("doorLabel");
    QTest::addColumn<QString>("doorDescription");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("expected");
    const QString d40 = "Description that is exactly forty chars.";
    // The header's description field is 34 wide: 33 D's and "~". ADMIN is padded to 18.
    QTest::newRow("key issue description")
        << "key-issue" << QString(40, 'D') << "ADMIN"
        << ""
        << ""
        << "" << sp(14) + "        " + QString(33, 'D') + "~ ADMIN" + sp(13) + " 3/5/24";
    // "Office" padded to 34, then the department field of 18: 17 P's and "~".
    QTest::newRow("key issue department")
        << "key-issue"
        << "Office" << QString(34, 'P') << ""
        << ""
        << "" << sp(14) + "        Office" + sp(28) + " " + QString(17, 'P') + "~ 3/5/24";
    // The department field is 26 wide, so 25 P's and "~" end at 54, and 2 blanks bring the
    // description to 56.
    QTest::newRow("key list department") << "key-list"
                                         << "Office" << QString(34, 'P') << ""
                                         << ""
                                         << ""
                                         << "   AA1              1       " + QString(25, 'P') + "~  Office";
    // The first column is 26 wide. After it come two blanks, the empty 20-blank second column and
    // two blanks: 24 blanks.
    QTest::newRow("pinning description") << "pinning" << QString(30, 'D') << "ADMIN"
                                         << ""
                                         << ""
                                         << ""
                                         << "Description  " + QString(25, 'D') + "~" + sp(24);
    // Exactly 40 characters fill the field uncut, and 41 keep 39 plus "~".
    QTest::newRow("doors description, forty fits") << "doors" << d40 << "ADMIN"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "    Doors for Key - AA1" + sp(5) + d40 + "  ADMIN";
    QTest::newRow("doors description, longer")
        << "doors" << d40 + "X"
        << "ADMIN"
        << ""
        << ""
        << ""
        << "    Doors for Key - AA1" + sp(5) + d40.left(39) + "~  ADMIN";
    // The door label part is 16 wide after the 4-blank indent: two blanks, 13 L's and "~". The
    // description part is 40: 39 E's and "~".
    QTest::newRow("master door label and description")
        << "master"
        << "Block"
        << "ADMIN" << QString(20, 'L') << QString(45, 'E') << ""
        << "      " + QString(13, 'L') + "~ " + QString(39, 'E') + "~ assigned to key AA1" + sp(9);
    // The holder text is fitted to 36 columns, 35 characters plus "~", before " - " and the
    // 14-wide key field.
    QTest::newRow("keys by users holder")
        << "users"
        << "Office"
        << "ADMIN"
        << ""
        << "" << QString(40, 'H') + " - ADMIN" << sp(6) + QString(35, 'H') + "~ - AA1" + sp(11) + " U1";
}

// Each row builds its own fixture and searches the whole output for its expected line.
void TestReports::longTextsAreMarkedWhereCut()
{
    QFETCH(QString, report);
    QFETCH(QString, description);
    QFETCH(QString, department);
    QFETCH(QString, doorLabel);
    QFETCH(QString, doorDescription);
    QFETCH(QString, holder);
    QFETCH(QString, expected);
    ReportFixture f;
    const ReportSystem sys = f.reportSystem();
    const QStringList keys{store::labelColumn("AA1")};
    TextReportPrinter p;
    // The description and department go on the master BM1, and the door with the row's label and
    // description is assigned to change key AA1.
    if (report == "master") {
        f.labelKey(f.cutsAt(1, 0), "AA1");
        f.labelKey(f.cutsAt(1, 4), "BM1", department, description);
        f.addDoor(doorLabel, doorDescription, "Ground", "AA1");
        printDoorsByKey(p, doorsByKeyInput(f.reportSystem(), f.heading(), {store::labelColumn("BM1")}));
    } else {
        f.labelKey(f.cutsAt(1, 0), "AA1", department, description);
        f.addDoor("D1", "Front", "Hall", "AA1");
        f.addUnit("AA1", "U1");
        // Rows without a holder use a default one so that the key still has a unit holder.
        f.giveUnit("AA1", "U1", holder.isEmpty() ? QStringLiteral("Smith John - ADMIN") : holder);
        if (report == "key-issue")
            printKeyIssueChart(p, keyIssueInput(sys, f.heading(), keys));
        else if (report == "key-list")
            printKeyListChart(p, keyListInput(sys, f.heading()));
        else if (report == "pinning")
            printPinningChart(
                p, pinningInput(sys, f.heading(), {{description, "AA1         - 111111"}}, "Schlage"));
        else if (report == "doors")
            printDoorsByKey(p, doorsByKeyInput(sys, f.heading(), keys));
        else
            printKeysByUsers(p, keysByUsersInput(sys, f.heading(), {holder.section(QStringLiteral(" - "), 0, 0)}));
    }
    // On failure the message shows the expected line and the whole output.
    QVERIFY2(p.lines().contains(expected),
             qPrintable("missing:\n" + expected + "\nin:\n" + p.lines().join('\n')));
}

// --- Keys by Users ---------------------------------------------------------

namespace {

// Units are given to holders directly. Smith John holds two units of AA1, and Smith Jo, a
// different name, holds one.
struct UserSystem {
    ReportFixture f;
    UserSystem()
    {
        f.giveUnit("AA1", "U2", "Smith John - ADMIN");
        f.giveUnit("AA2", "U1", "Adams Amy - ADMIN");
        f.giveUnit("AA1", "U10", "Smith John - ADMIN");
        f.giveUnit("AA1", "U1", "Smith Jo - LAB");
    }
    // Prints for the chosen names and returns the output split into documents.
    QList<QStringList> print(const QStringList& users)
    {
        TextReportPrinter p;
        printKeysByUsers(p, keysByUsersInput(f.reportSystem(), f.heading(), users));
        return documents(p);
    }
};

// Two people of one name, in two departments.
struct NamesakeSystem : UserSystem {
    // A second Smith John, in LAB, on another key.
    NamesakeSystem() { f.giveUnit("AA2", "U3", "Smith John - LAB"); }
};

// Six blanks, then the holder padded to 36, " - ", the label column padded to 14, a blank and the
// unit.
QString userRow(const QString& holder, const QString& key, const QString& unit)
{
    return sp(6) + padded(holder, 24, 36) + " - " + padded(store::labelColumn(key), 14, 14) + " " + unit;
}

} // namespace

void TestReports::keysByUsers()
{
    UserSystem s;
    // Smith Jo is not chosen, so his row must be absent.
    const QList<QStringList> docs = s.print({"Adams Amy", "Smith John"});
    QCOMPARE(docs.size(), 1);
    // Rows sort by holder text, then Key ID, then unit as text, so U10 comes before U2.
    QStringList expected = keysByUsersHeader();
    // One sequence by holder, then Key ID, then unit as text.
    expected << userRule << userRow("Adams Amy - ADMIN", "AA2", "U1") << userRule
             << userRow("Smith John - ADMIN", "AA1", "U10") << userRule
             << userRow("Smith John - ADMIN", "AA1", "U2");
    // 3 filled rows + 24 empty ruled rows = 27 rows per page.
    expected << repeat({userRule, ""}, 24);
    QCOMPARE(docs[0], expected);
    QCOMPARE(userRow("Smith John - ADMIN", "AA1", "U2"),
             sp(6) + "Smith John - ADMIN" + sp(18) + " - AA1" + sp(11) + " U2");
}

// A chosen name prints the rows of that whole name, each row once, never
// those of a person whose name it begins.
void TestReports::keysByUsersPrefix_data()
{
    // The rows expect a chosen name to select holders whose text before " - " equals it exactly,
    // case included.
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("rows");
    const QString jo = userRow("Smith Jo - LAB", "AA1", "U1");
    const QString john10 = userRow("Smith John - ADMIN", "AA1", "U10");
    const QString john2 = userRow("Smith John - ADMIN", "AA1", "U2");
    const QString johnLab = userRow("Smith John - LAB", "AA2", "U3");
    QTest::newRow("Jo alone gets only Jo's rows") << QStringList{"Smith Jo"} << QStringList{jo};
    QTest::newRow("both chosen: each row once")
        << QStringList{"Smith Jo", "Smith John"} << QStringList{jo, john10, john2, johnLab};
    QTest::newRow("John alone: both people of that name") << QStringList{"Smith John"}
                                                         << QStringList{john10, john2, johnLab};
    QTest::newRow("chosen twice: each row once")
        << QStringList{"Smith John", "Smith John"} << QStringList{john10, john2, johnLab};
    // "Smith " and "Smith" begin both names, yet they select nothing.
    QTest::newRow("a beginning with a blank is nobody") << QStringList{"Smith "} << QStringList{};
    QTest::newRow("a last name alone is nobody") << QStringList{"Smith"} << QStringList{};
    QTest::newRow("other case is another person") << QStringList{"smith john"} << QStringList{};
    // A name that runs past the end of the holder text selects nothing.
    QTest::newRow("a name longer than the holder text")
        << QStringList{"Smith John - ADMINISTRATION"} << QStringList{};
}

// The body follows the 6 header lines. Odd indexes hold the rows, even ones the rules, and empty
// rows are dropped.
void TestReports::keysByUsersPrefix()
{
    QFETCH(QStringList, users);
    QFETCH(QStringList, rows);
    NamesakeSystem s;
    const QStringList body = s.print(users).first().mid(6);
    QStringList printed;
    for (qsizetype i = 1; i < body.size(); i += 2) {
        if (!body[i].isEmpty())
            printed << body[i];
    }
    QCOMPARE(printed, rows);
}

void TestReports::keysByUsersPages_data()
{
    // 27 rows fit a page. With no unit the page is still printed with its empty rows, and exactly
    // 27 rows add an empty second page.
    QTest::addColumn<int>("units");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::newRow("no unit") << 0 << QList<int>{0};
    QTest::newRow("26 rows") << 26 << QList<int>{26};
    QTest::newRow("exactly 27") << 27 << QList<int>{27, 0};
    QTest::newRow("28") << 28 << QList<int>{27, 1};
}

void TestReports::keysByUsersPages()
{
    QFETCH(int, units);
    QFETCH(QList<int>, rowsPerPage);
    ReportFixture f;
    // A holder text longer than 36 characters is cut to 36.
    const QString holder = QStringLiteral("Wolfeschlegelsteinhausen Hubert - MAINTENANCE");
    for (int i = 1; i <= units; ++i)
        f.giveUnit("K1", QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')), holder);
    TextReportPrinter p;
    printKeysByUsers(p, keysByUsersInput(f.reportSystem(), f.heading(), {"Wolfeschlegelsteinhausen Hubert"}));
    const QList<QStringList> docs = documents(p);
    QCOMPARE(docs.size(), rowsPerPage.size());
    int unit = 0;
    for (qsizetype d = 0; d < docs.size(); ++d) {
        QCOMPARE(docs[d].mid(0, 6), keysByUsersHeader());
        const QStringList body = docs[d].mid(6);
        // Every page, even an empty one, has 27 rule-and-row pairs.
        QCOMPARE(body.size(), 2 * 27);
        for (int r = 0; r < 27; ++r) {
            QCOMPARE(body[2 * r], userRule);
            // ++unit runs only on filled rows, so it numbers units across pages in order.
            QCOMPARE(body[2 * r + 1], r < rowsPerPage[d]
                                          ? sp(6) + holder.left(35) + "~ - K1" + sp(12) + " " +
                                                QStringLiteral("U%1").arg(++unit, 2, 10, QLatin1Char('0'))
                                          : QString());
        }
    }
    // All units appeared exactly once over all pages.
    QCOMPARE(unit, units);
}

// Empty selections must print no page at all, not even a form feed; the key list, which always
// prints a page, is left out.
void TestReports::emptyPrintListsPrintNothing()
{
    ReportFixture f;
    const ReportSystem sys = f.reportSystem();
    TextReportPrinter p;
    printKeyIssueChart(p, keyIssueInput(sys, f.heading(), {}));
    printPinningChart(p, pinningInput(sys, f.heading(), {}, "Schlage"));
    printDoorsByKey(p, doorsByKeyInput(sys, f.heading(), {}));
    printKeysByUsers(p, keysByUsersInput(sys, f.heading(), {}));
    QCOMPARE(p.lines(), QStringList());
}

// QTEST_MAIN supplies main(). The class declares Q_OBJECT inside this .cpp, so the generated moc
// file must be included here.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
