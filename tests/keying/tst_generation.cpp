// Placement, master flags, level names and the rows a system is generated
// with, in their write order.

#include "keying/Generation.h"
#include "keying/Layout.h"

#include <QtTest>

#include <map>
#include <set>

using keying::KeyingParameters;
using keying::PageCut;
using keying::PatternRow;

// Checks the keying generator against hand-worked systems. placement turns the A, B and C cuts of
// a key into one of positions 0 to 103 on a page, pageCut and progression give each cut its
// ordinal, and positionOf reads the same position back from row text. CheckMaster and levelName
// classify positions. generatePatterns is then run on whole systems: the tests count its rows and
// pages, trace chosen rows in write order, and check that positionOf agrees with the positions it
// writes. The namespace helpers build parameters and summarise row lists, and none of them keeps
// state between tests.
Q_DECLARE_METATYPE(keying::KeyingParameters)

namespace {

// Fills a KeyingParameters with a pin count and master text. The defaults, cuts 0 to 9 in steps of
// 2 with safety factor 7, are the system most tests start from, so a test names only what it
// changes.
KeyingParameters params(int pins, const QString& master, int minimum = 0, int maximum = 9, int increment = 2,
                        int safety = 7)
{
    KeyingParameters p;
    p.pinCount = pins;
    p.masterKey = master;
    p.minimumPin = minimum;
    p.maximumPin = maximum;
    p.increment = increment;
    p.safetyFactor = safety;
    return p;
}

// Rows are compared by the text their cuts print, which holds the digits, the mark column on key
// rows and the system number.
QString text(const PatternRow& row)
{
    return row.cuts.toString();
}

// Positions that hold a row on any page.
std::set<int> usedPositions(const std::vector<PatternRow>& rows)
{
    std::set<int> used;
    for (const PatternRow& r : rows)
        used.insert(r.position);
    return used;
}

// Returns the highest page number rather than counting distinct pages. With pages numbered from 1
// that equals the count, and an empty list gives 0.
int pageCount(const std::vector<PatternRow>& rows)
{
    int pages = 0;
    for (const PatternRow& r : rows)
        pages = std::max(pages, r.page);
    return pages;
}

} // namespace

class TestGeneration : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void ordinals();
    void positionOfExamples_data();
    void positionOfExamples();
    void positionOfAgreesWithGeneratedRows_data();
    void positionOfAgreesWithGeneratedRows();
    void checkMaster_data();
    void checkMaster();
    void levelNames_data();
    void levelNames();
    void progressions_data();
    void progressions();
    void workedExample();
    void fullSystems_data();
    void fullSystems();
    void increment3LeavesMasterColumnsEmpty();
    void increment4();
    void minimumOne();
    void singleValueSystem();
    void topMasterTextOfSystem12();
    void rejectsParametersItCannotRun();
};

// Rows follow position = 20a + 5b + c, where a master cut counts as 4 for b and c and as 80 at A
// in place of 20a. So o(3),o(2),o(1) gives 60+10+1 = 71, block master o(2),o(1),m gives 40+5+4 =
// 49, and line master m,o(3),o(2) gives 80+15+2 = 97. Master at both B and C gives 100 + a, as in
// 103. B on the master's cut with C off it, or all three on it, has no place and returns -1.
void TestGeneration::placement_data()
{
    QTest::addColumn<PageCut>("a");
    QTest::addColumn<PageCut>("b");
    QTest::addColumn<PageCut>("c");
    QTest::addColumn<int>("position");
    const PageCut m{true, 0};
    auto o = [](int ordinal) { return PageCut{false, ordinal}; };
    QTest::newRow("change key 0") << o(0) << o(0) << o(0) << 0;
    QTest::newRow("change key 20a+5b+c") << o(3) << o(2) << o(1) << 71;
    QTest::newRow("block master") << o(2) << o(1) << m << 49;
    QTest::newRow("line master") << m << o(3) << o(2) << 97;
    QTest::newRow("area master") << m << o(1) << m << 89;
    QTest::newRow("column master") << o(3) << m << m << 103;
    QTest::newRow("page master is not placed") << m << m << m << -1;
    QTest::newRow("B master, C not: not placed") << o(0) << m << o(0) << -1;
    QTest::newRow("A and B master, C not: not placed") << m << m << o(2) << -1;
}

void TestGeneration::placement()
{
    QFETCH(PageCut, a);
    QFETCH(PageCut, b);
    QFETCH(PageCut, c);
    QFETCH(int, position);
    QCOMPARE(keying::placement(a, b, c), position);
}

// The ordinal is the cut's index in the progression once the master's own cut is removed. With
// master 7 in 1,3,5,7,9 the cut 9 moves down from index 4 to 3, and 7 itself reports onMaster
// instead.
void TestGeneration::ordinals()
{
    const std::vector<int> cuts{1, 3, 5, 7, 9};
    QCOMPARE(keying::pageCut(1, 7, cuts).ordinal, 0);
    QCOMPARE(keying::pageCut(3, 7, cuts).ordinal, 1);
    QCOMPARE(keying::pageCut(5, 7, cuts).ordinal, 2);
    QCOMPARE(keying::pageCut(9, 7, cuts).ordinal, 3);
    QVERIFY(!keying::pageCut(9, 7, cuts).onMaster);
    QVERIFY(keying::pageCut(7, 7, cuts).onMaster);
    // A master cut outside the progression takes no ordinal away.
    const std::vector<int> byThree{0, 3, 6, 9};
    QCOMPARE(keying::pageCut(9, 4, byThree).ordinal, 3);
    QVERIFY(!keying::pageCut(0, 4, byThree).onMaster);
}

// Each string is read against master 92705, whose progressions are 1,3,5,7,9 at A, 0,2,4,6,8 at B
// and 1,3,5,7,9 at C. In 10141, A=1 is ordinal 0, B=4 is ordinal 1 because the master's 0 is
// skipped, and C=1 is ordinal 0, so 20*0 + 5*1 + 0 = 5. Text after the first five characters, such
// as the mark and system number, does not change the result.
void TestGeneration::positionOfExamples_data()
{
    QTest::addColumn<QString>("cuts");
    QTest::addColumn<int>("position");
    QTest::newRow("10121") << "10121" << 0;
    QTest::newRow("10125: C on the master's cut") << "10125" << 4;
    QTest::newRow("10141: b = 1") << "10141" << 5;
    QTest::newRow("10105: B and C on the master's") << "10105" << 100;
    QTest::newRow("10721: A on the master's") << "10721" << 80;
    QTest::newRow("10101: not placed") << "10101" << -1;
    QTest::newRow("mark and number after the digits") << "10141  1" << 5;
}

// Five pins, master 92705: A, B and C hold the master's 7, 0 and 5.
void TestGeneration::positionOfExamples()
{
    QFETCH(QString, cuts);
    QFETCH(int, position);
    QCOMPARE(keying::positionOf(cuts, params(5, "92705")), position);
}

void TestGeneration::positionOfAgreesWithGeneratedRows_data()
{
    QTest::addColumn<KeyingParameters>("parameters");
    QTest::newRow("7 pins") << params(7, "6543210");
    QTest::newRow("inc 3") << params(6, "654422", 0, 9, 3);
    QTest::newRow("inc 4") << params(5, "95151", 0, 9, 4);
    QTest::newRow("min 1") << params(6, "654321", 1);
}

// Positions 104 and above are page and upper masters, which placement never yields, so only rows
// inside the 0 to 103 grid are read back. Every row in that range must give the position it was
// written at.
void TestGeneration::positionOfAgreesWithGeneratedRows()
{
    QFETCH(KeyingParameters, parameters);
    for (const PatternRow& r : keying::generatePatterns(parameters, 1)) {
        if (r.position < 104)
            QCOMPARE(keying::positionOf(text(r), parameters), r.position);
    }
}

// The rows match a master being any position whose c part, position mod 5, is 4, or any position
// from 80 up. So 79 = 60+15+4 is a block master while 78 is not.
void TestGeneration::checkMaster_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("master");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("3") << 3 << false;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("78") << 78 << false;
    QTest::newRow("79") << 79 << true;
    QTest::newRow("80") << 80 << true;
    QTest::newRow("81") << 81 << true;
    QTest::newRow("103") << 103 << true;
    QTest::newRow("108") << 108 << true;
}

void TestGeneration::checkMaster()
{
    QFETCH(int, position);
    QFETCH(bool, master);
    QCOMPARE(keying::CheckMaster(position), master);
}

// Below 100 the name follows the same split as placement. Position mod 5 of 4 marks a block
// master. 80 to 99 is a line master unless c is also 4, which makes it an area master (84, 99).
// 104 and 105 name the same level for every pin count shown, the names above them depend on pins,
// and a position past the top level for that pin count gives an empty string.
void TestGeneration::levelNames_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("pins");
    QTest::addColumn<QString>("level");
    QTest::newRow("0") << 0 << 6 << "Change Key";
    QTest::newRow("78") << 78 << 6 << "Change Key";
    QTest::newRow("4") << 4 << 6 << "Block Master";
    QTest::newRow("79") << 79 << 6 << "Block Master";
    QTest::newRow("80") << 80 << 6 << "Line Master";
    QTest::newRow("98") << 98 << 6 << "Line Master";
    QTest::newRow("84") << 84 << 6 << "Area Master";
    QTest::newRow("99") << 99 << 6 << "Area Master";
    QTest::newRow("100") << 100 << 6 << "Column Master";
    QTest::newRow("103") << 103 << 6 << "Column Master";
    for (int pins : {5, 6, 7}) {
        QTest::addRow("104, %d pins", pins) << 104 << pins << "Page Master";
        QTest::addRow("105, %d pins", pins) << 105 << pins << "Base Master";
    }
    QTest::newRow("106, 5 pins") << 106 << 5 << "Grand Master";
    QTest::newRow("107, 5 pins") << 107 << 5 << "";
    QTest::newRow("108, 5 pins") << 108 << 5 << "";
    QTest::newRow("106, 6 pins") << 106 << 6 << "Group Master";
    QTest::newRow("107, 6 pins") << 107 << 6 << "Grand Master";
    QTest::newRow("108, 6 pins") << 108 << 6 << "";
    QTest::newRow("106, 7 pins") << 106 << 7 << "Group Master";
    QTest::newRow("107, 7 pins") << 107 << 7 << "System Master";
    QTest::newRow("108, 7 pins") << 108 << 7 << "Grand Master";
    QTest::newRow("off the page") << 109 << 7 << "";
}

void TestGeneration::levelNames()
{
    QFETCH(int, position);
    QFETCH(int, pins);
    QFETCH(QString, level);
    QCOMPARE(keying::levelName(position, pins), level);
}

// A progression starts at the smallest value not below the minimum that has the master cut's
// parity, and steps by the increment up to the maximum of 9. It may therefore miss the master cut
// itself: master 4 with increment 3 gives 0,3,6,9, and master 6 with minimum 3 starts at 4.
void TestGeneration::progressions_data()
{
    QTest::addColumn<int>("masterCut");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("increment");
    QTest::addColumn<std::vector<int>>("cuts");
    QTest::newRow("odd cut, inc 2") << 7 << 0 << 2 << std::vector<int>{1, 3, 5, 7, 9};
    QTest::newRow("even cut, inc 2") << 2 << 0 << 2 << std::vector<int>{0, 2, 4, 6, 8};
    QTest::newRow("inc 3 misses the cut 4") << 4 << 0 << 3 << std::vector<int>{0, 3, 6, 9};
    QTest::newRow("inc 3 odd") << 5 << 0 << 3 << std::vector<int>{1, 4, 7};
    QTest::newRow("inc 4 even") << 6 << 0 << 4 << std::vector<int>{0, 4, 8};
    QTest::newRow("min 1, even cut starts at 2") << 4 << 1 << 2 << std::vector<int>{2, 4, 6, 8};
    QTest::newRow("min 1, odd cut starts at 1") << 3 << 1 << 2 << std::vector<int>{1, 3, 5, 7, 9};
    QTest::newRow("min 3, even cut starts at 4") << 6 << 3 << 2 << std::vector<int>{4, 6, 8};
}

void TestGeneration::progressions()
{
    QFETCH(int, masterCut);
    QFETCH(int, minimum);
    QFETCH(int, increment);
    QFETCH(std::vector<int>, cuts);
    QCOMPARE(keying::progression(masterCut, minimum, 9, increment), cuts);
}

// On five pins, positions 1 and 2 form the page prefix, each with four values once the master's 9
// and 2 are removed. That gives 16 pages of 105 rows, 4 base masters and 1 top master, so 1680 + 4
// + 1 = 1685 rows.
void TestGeneration::workedExample()
{
    const auto rows = keying::generatePatterns(params(5, "92705"), 1);
    QCOMPARE(rows.size(), size_t{1685});

    struct Expected {
        size_t order;
        int page;
        int position;
        const char* text;
    };
    // Digits, then the mark on key rows, then the system number text " 1".
    const Expected expected[] = {
        {1, 1, 100, "10105  1"},  {2, 1, 0, "10121  1"},    {3, 1, 1, "10123  1"},
        {4, 1, 4, "10125  1"},    {5, 1, 2, "10127  1"},    {6, 1, 3, "10129  1"},
        {7, 1, 5, "10141  1"},    {22, 1, 101, "10305  1"}, {105, 1, 104, "10705 1"},
        {420, 4, 104, "18705 1"}, {421, 4, 105, "12705 1"}, {1685, 16, 106, "92705    1"},
    };
    // Orders are 1-based write positions. Within a page the rows for each A cut begin with that
    // cut's column master: 10105 (position 100) is row 1, the 20 rows for a=0 follow, and 10305
    // (101) is row 22. The page master 10705 closes page 1 at row 105. After page 4 (prefix 18),
    // the base master 12705 puts the master's 2 back in position 2.
    for (const Expected& e : expected) {
        const PatternRow& row = rows[e.order - 1];
        QCOMPARE(row.page, e.page);
        QCOMPARE(row.position, e.position);
        QCOMPARE(text(row), QString::fromLatin1(e.text));
        QCOMPARE(row.master, keying::CheckMaster(e.position));
    }

    // A mark is a '*' in column 5, right after the five digits; 96 of the 1685 rows carry one
    // under safety factor 7.
    int marked = 0;
    for (const PatternRow& r : rows)
        marked += text(r).at(5) == QLatin1Char('*') ? 1 : 0;
    QCOMPARE(marked, 96);

    // 1 and 8 in 10181 differ by 7: not more than the factor, so no mark.
    // 10921 has 0 and 9 side by side, a difference of 9, so it is marked.
    std::map<QString, QString> byDigits;
    for (const PatternRow& r : rows)
        byDigits[text(r).left(5)] = text(r);
    QCOMPARE(byDigits.at(QStringLiteral("10181")), QStringLiteral("10181  1"));
    QCOMPARE(byDigits.at(QStringLiteral("10921")), QStringLiteral("10921* 1"));
    // No page prefix holds a master cut (9 in position 1, 2 in position 2).
    for (const PatternRow& r : rows) {
        // Rows above 104 put the master's own cuts into the prefix, as 12705 and 92705 do, so they
        // are left out of this check.
        if (r.position > 104)
            continue;
        QVERIFY2(text(r).at(0) != QLatin1Char('9') && text(r).at(1) != QLatin1Char('2'), qPrintable(text(r)));
    }
}

void TestGeneration::fullSystems_data()
{
    QTest::addColumn<int>("pins");
    QTest::addColumn<QString>("master");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("pages");
    QTest::newRow("5 pins, 92705") << 5 << "92705" << 1685 << 16;
    QTest::newRow("default fields") << 6 << "654321" << 6741 << 64;
    QTest::newRow("7 pins, 6543210") << 7 << "6543210" << 26965 << 256;
}

// With increment 2 from 0 to 9 every page holds exactly positions 0 to 104,
// and the upper masters stand once per prefix.
void TestGeneration::fullSystems()
{
    QFETCH(int, pins);
    QFETCH(QString, master);
    QFETCH(int, rowCount);
    QFETCH(int, pages);
    const auto rows = keying::generatePatterns(params(pins, master), 3);
    QCOMPARE(rows.size(), size_t(rowCount));
    QCOMPARE(pageCount(rows), pages);

    // Positions up to 104 must be unique on each page and together fill all 105 slots. Positions
    // above 104 are only counted, because each upper level repeats across pages.
    std::map<int, std::set<int>> onPage;
    std::map<int, int> atUpper;
    for (const PatternRow& r : rows) {
        if (r.position <= 104)
            QVERIFY2(onPage[r.page].insert(r.position).second, "a position used twice on one page");
        else
            ++atUpper[r.position];
        // The master flag must equal CheckMaster of the row's position on every row, upper masters
        // included.
        QCOMPARE(r.master, keying::CheckMaster(r.position));
    }
    QCOMPARE(int(onPage.size()), pages);
    for (const auto& [page, positions] : onPage)
        QCOMPARE(int(positions.size()), 105);

    // Base masters every 4th page, group masters every 16th, ..., one top master.
    const int prefix = pins - 3;
    for (int k = 1; k < prefix; ++k) {
        int every = 1;
        for (int i = 0; i < k; ++i)
            every *= 4;
        QCOMPARE(atUpper[104 + k], pages / every);
    }
    QCOMPARE(atUpper[104 + prefix], 1);
    QCOMPARE(int(atUpper.size()), prefix);
    QCOMPARE(rows.back().position, 104 + prefix);
    // The top master prints the master left-justified to 8 characters and then the system number.
    // So 654321 on system 3 reads 654321, three spaces, then 3.
    QCOMPARE(text(rows.back()), master.leftJustified(8, QLatin1Char(' ')) + QStringLiteral(" 3"));
}

// Inc 3: the master's 4 at A and 2 at B and C lie in no progression (0, 3,
// 6, 9), so fA, fB and fC are never 1; a 4 in the prefix never abandons a page.
void TestGeneration::increment3LeavesMasterColumnsEmpty()
{
    const auto rows = keying::generatePatterns(params(6, "654422", 0, 9, 3), 1);
    // Prefix 0,3,9 (6 is the master's) x 1,4,7 x 0,3,6,9 = 36 pages; a page
    // holds the 4 x 4 x 4 change keys and its page master.
    QCOMPARE(pageCount(rows), 36);
    // The total is 36 pages of 64 change keys and a page master, plus 9 base masters (one per pair
    // of cuts at positions 1 and 2), 3 group masters and the top master.
    QCOMPARE(rows.size(), size_t(36 * 65 + 9 + 3 + 1));
    std::set<int> expected{104, 105, 106, 107};
    // Only ordinals 0 to 3 appear at A, B and C, and no row carries a master's 80, 100 or c = 4
    // term. The set is therefore the 64 grid positions plus 104 to 107.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
                expected.insert(20 * a + 5 * b + c);
    QCOMPARE(usedPositions(rows), expected);
    // The prefix 0-1-0 comes first; 6 never stands in position 1 below the top.
    QCOMPARE(text(rows.front()).left(3), QStringLiteral("010"));
    for (const PatternRow& r : rows) {
        if (r.position < 107)
            QVERIFY(text(r).at(0) != QLatin1Char('6'));
    }
}

// Inc 4: 1, 5, 9 at every position of 95151, two cuts besides the master's.
void TestGeneration::increment4()
{
    const auto rows = keying::generatePatterns(params(5, "95151", 0, 9, 4), 1);
    // 2 x 2 pages, each (2+1)*2*(2+1) + 2 + 1 rows; 2 base masters; the top master.
    QCOMPARE(pageCount(rows), 4);
    // In 95151, A's master 1 lies in 1,5,9, giving 2 ordinals plus the master. B's master 5 also
    // lies in it, leaving 2 ordinals, and since B on its own master is never placed B contributes
    // 2. C matches A. That is 3*2*3 = 18 placements, two column masters at 100 and 101, and the
    // page master: 21 rows.
    QCOMPARE(rows.size(), size_t(4 * 21 + 2 + 1));
    const std::set<int> expected{0,  1,  4,  5,  6,  9,  20,  21,  24,  25,  26, 29,
                                 80, 81, 84, 85, 86, 89, 100, 101, 104, 105, 106};
    QCOMPARE(usedPositions(rows), expected);
}

// Min 1: an even master cut runs 2, 4, 6, 8; at B that leaves three
// ordinals, so ordinal 3 at B stays empty.
void TestGeneration::minimumOne()
{
    const auto rows = keying::generatePatterns(params(6, "654321", 1, 9, 2), 1);
    // Prefix 2,4,8 x 1,3,7,9 x 2,6,8 = 36 pages of (4+1)*3*(4+1) + 4 + 1 rows.
    QCOMPARE(pageCount(rows), 36);
    // A (master 3) takes 1,3,5,7,9 less 3, B (master 2) takes 2,4,6,8 less 2, and C (master 1)
    // matches A. A page therefore holds 5*3*5 = 75 placements, 4 column masters and its page
    // master. Then 3*4 = 12 base masters, 3 group masters and the top master follow.
    QCOMPARE(rows.size(), size_t(36 * 80 + 12 + 3 + 1));
    for (const PatternRow& r : rows) {
        // Below 100, the b part is position mod 20 divided by 5, and ordinal 3 at B would put that
        // remainder at 15 or more.
        if (r.position < 100)
            QVERIFY2(r.position % 20 < 15, qPrintable(QString::number(r.position)));
        // With minimum 1, no cut 0 can appear among the six digits.
        QVERIFY(!text(r).left(6).contains(QLatin1Char('0')));
    }
}

// Min 4, max 5, inc 2: every progression is the master's own cut; nothing is
// placed and only the master rows stand, on page 1.
void TestGeneration::singleValueSystem()
{
    const auto rows = keying::generatePatterns(params(5, "45454", 4, 5, 2, 2), 2);
    QCOMPARE(rows.size(), size_t{3});
    const int positions[] = {104, 105, 106};
    // Upper rows print the digits, one space and the system number 2; the top master is padded to
    // 8 characters first.
    const char* texts[] = {"45454 2", "45454 2", "45454    2"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].page, 1);
        QCOMPARE(rows[i].position, positions[i]);
        QVERIFY(rows[i].master);
        QCOMPARE(text(rows[i]), QString::fromLatin1(texts[i]));
    }
}

void TestGeneration::topMasterTextOfSystem12()
{
    // On six pins the top master sits at 107 on the last of 64 pages. Its text pads the master to
    // 8 characters, then a space and 12.
    const auto rows = keying::generatePatterns(params(6, "654321"), 12);
    QCOMPARE(text(rows.back()), QStringLiteral("654321   12"));
    QCOMPARE(rows.back().position, 107);
    QCOMPARE(rows.back().page, 64);
    // A key row of system 12: six digits, the mark, " 12".
    QCOMPARE(text(rows.front()).size(), 10);
    QVERIFY(text(rows.front()).endsWith(QStringLiteral(" 12")));
}

void TestGeneration::rejectsParametersItCannotRun()
{
    // Each call must throw rather than produce rows: a five-digit master for six pins, a letter in
    // the master, an increment of 0, and eight pins.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, keying::generatePatterns(params(6, "65432"), 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, keying::generatePatterns(params(6, "65432x"), 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             keying::generatePatterns(params(6, "654321", 0, 9, 0), 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, keying::generatePatterns(params(8, "65432100"), 1));
}

// Creates a core application without a GUI and runs the private slots in the order they are
// declared.
QTEST_GUILESS_MAIN(TestGeneration)
#include "tst_generation.moc"
