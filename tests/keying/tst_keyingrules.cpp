// Parameter texts, range keeping, the Create checks and warnings, and the
// random master.

#include "keying/Checks.h"
#include "keying/Parameters.h"
#include "keying/RandomMaster.h"

#include <QtTest>

#include <deque>

using keying::CreationFields;
using keying::FieldKind;
using keying::Focus;

// Tests the rules applied before generation. numericValue and wholeValue read numbers from typed
// text, and keepInRange pulls each field back into its allowed range. checkCreate runs the Create
// checks in a fixed order, stopping at the first failure and otherwise returning an optional
// notice and a list of side warnings. The random master tests feed drawRandomMaster either a
// ScriptedRandom that replays chosen values or a seeded TimeSeededRandom, and compare
// acceptableDrawCount with a brute-force count over every ending. drawFor and tail build the exact
// inputs and texts those tests compare against.
Q_DECLARE_METATYPE(keying::FieldKind)
Q_DECLARE_METATYPE(keying::Focus)

namespace {

// Hands out the values it was given, then 0 forever.
class ScriptedRandom final : public keying::RandomSource {
public:
    explicit ScriptedRandom(std::initializer_list<double> values) : values(values) {}
    // Pops from the front, so draws come out in the order listed. An exhausted source keeps
    // answering 0.0, which randomMasterEndsWithSourceThatNeverHits relies on.
    double next() override
    {
        if (values.empty())
            return 0.0;
        const double v = values.front();
        values.pop_front();
        return v;
    }

private:
    std::deque<double> values;
};

// The draw r that yields the seven-digit number `draw`.
double drawFor(qint64 draw)
{
    // The candidate rows fit a draw of 1000000 plus the whole part of r times 8999998, covering
    // 1000000 to 9999997. This inverts that and adds 0.5, so r lands midway inside the draw's
    // interval and truncation returns the draw exactly. drawFor(1086420) gives 86420.5 / 8999998,
    // whose five-pin candidate is 86420.
    return (static_cast<double>(draw - 1000000) + 0.5) / 8999998.0;
}

// Every side warning is its sentence followed by this tail, so the expected warnings below are
// built from it.
const QString tail = QStringLiteral("\r\n Press OK to Continue, Cancel to Reenter Master.");

} // namespace

class TestKeyingRules : public QObject {
    Q_OBJECT

private slots:
    void parameterValues_data();
    void parameterValues();
    void rangeKeeping_data();
    void rangeKeeping();
    void createChecks_data();
    void createChecks();
    void pinCountNotice();
    void sideWarnings_data();
    void sideWarnings();
    void candidateForm_data();
    void candidateForm();
    void acceptableCountMatchesEveryDraw_data();
    void acceptableCountMatchesEveryDraw();
    void randomMasterKeepsFirstAcceptedCandidate();
    void randomMasterFormForFivePinsSafetyTwo();
    void randomMasterEndsOnImpossibleRules();
    void randomMasterEndsWithSourceThatNeverHits();
};

void TestKeyingRules::parameterValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("numeric");
    QTest::addColumn<int>("whole");
    QTest::newRow("digit") << "6" << 6.0 << 6;
    QTest::newRow("fraction below half") << "6.4" << 6.4 << 6;
    QTest::newRow("half rounds up") << "6.5" << 6.5 << 7;
    QTest::newRow("trailing letters") << "7x" << 7.0 << 7;
    QTest::newRow("leading letter") << "x7" << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("leading blank") << " 5" << 5.0 << 5;
    QTest::newRow("negative") << "-3" << -3.0 << -3;
}

void TestKeyingRules::parameterValues()
{
    QFETCH(QString, text);
    QFETCH(double, numeric);
    QFETCH(int, whole);
    QCOMPARE(keying::numericValue(text), numeric);
    QCOMPARE(keying::wholeValue(text), whole);
}

// The rows keep minimum at 0 to 4 with anything below 1 becoming 0, maximum at 5 to 9, safety
// factor at 2 to 9, pins at 5 to 7 and increment at 2 to 4. An emptied or unreadable field takes
// the low end. A pin count of 6.4 is kept as typed because it lies in range, and only the
// increment field leaves selectAll false.
void TestKeyingRules::rangeKeeping_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("selectAll");

    QTest::newRow("min above") << FieldKind::MinimumPin << "5"
                               << "4" << true;
    QTest::newRow("min 4.5 above") << FieldKind::MinimumPin << "4.5"
                                   << "4" << true;
    QTest::newRow("min in range") << FieldKind::MinimumPin << "3"
                                  << "3" << true;
    QTest::newRow("min 1 stays") << FieldKind::MinimumPin << "1"
                                 << "1" << true;
    QTest::newRow("min below 1 drops to 0") << FieldKind::MinimumPin << "0.5"
                                            << "0" << true;
    QTest::newRow("min negative") << FieldKind::MinimumPin << "-2"
                                  << "0" << true;
    QTest::newRow("min emptied") << FieldKind::MinimumPin << ""
                                 << "0" << true;
    QTest::newRow("max above") << FieldKind::MaximumPin << "12"
                               << "9" << true;
    QTest::newRow("max below") << FieldKind::MaximumPin << "4"
                               << "5" << true;
    QTest::newRow("max emptied") << FieldKind::MaximumPin << ""
                                 << "5" << true;
    QTest::newRow("max in range") << FieldKind::MaximumPin << "8"
                                  << "8" << true;
    QTest::newRow("safety above") << FieldKind::SafetyFactor << "10"
                                  << "9" << true;
    QTest::newRow("safety below") << FieldKind::SafetyFactor << "1"
                                  << "2" << true;
    QTest::newRow("safety letter") << FieldKind::SafetyFactor << "x"
                                   << "2" << true;
    QTest::newRow("pins above") << FieldKind::NumberOfPins << "8"
                                << "7" << true;
    QTest::newRow("pins below") << FieldKind::NumberOfPins << "4"
                                << "5" << true;
    QTest::newRow("pins fraction kept") << FieldKind::NumberOfPins << "6.4"
                                        << "6.4" << true;
    QTest::newRow("pins emptied") << FieldKind::NumberOfPins << ""
                                  << "5" << true;
    QTest::newRow("increment above") << FieldKind::Increment << "23"
                                     << "4" << false;
    QTest::newRow("increment below") << FieldKind::Increment << "1"
                                     << "2" << false;
    QTest::newRow("increment emptied") << FieldKind::Increment << ""
                                       << "2" << false;
    QTest::newRow("increment in range") << FieldKind::Increment << "3"
                                        << "3" << false;
}

void TestKeyingRules::rangeKeeping()
{
    QFETCH(FieldKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, selectAll);
    const keying::RangeKept r = keying::keepInRange(kind, typed);
    QCOMPARE(r.text, kept);
    // changed must be set exactly when the kept text differs from what was typed, so an in-range
    // value such as 3 reports no change.
    QCOMPARE(r.changed, kept != typed);
    QCOMPARE(r.selectAll, selectAll);
}

// The first failing check sets the message and the field to focus. The system name, empty or
// starting with a blank, is checked before the master. Next comes the master's length against the
// whole pin count. Then positions are checked left to right for the safety step, letters, and the
// minimum and maximum. Messages must match character for character, including the choice of a or
// an.
void TestKeyingRules::createChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("safety");
    QTest::addColumn<QString>("pins");
    QTest::addColumn<QString>("message"); // empty: every check passes
    QTest::addColumn<Focus>("focus");

    const QString safetyMessage = QStringLiteral(
        "You have selected a %1 cut Safety Factor, You cannot use a  %2 cut differance between "
        "adjoining cuts in the Master Key");

    QTest::newRow("defaults pass") << "Main"
                                   << "654321"
                                   << "0"
                                   << "9"
                                   << "7"
                                   << "6"
                                   << "" << Focus::None;
    QTest::newRow("empty name") << ""
                                << "654321"
                                << "0"
                                << "9"
                                << "7"
                                << "6"
                                << "You Must enter a System name before continuing!" << Focus::SystemName;
    QTest::newRow("name first blank, before the master")
        << " Main"
        << "12"
        << "0"
        << "9"
        << "7"
        << "6"
        << "You Must enter a System name before continuing!" << Focus::SystemName;
    QTest::newRow("three digits for six pins")
        << "Main"
        << "654"
        << "0"
        << "9"
        << "7"
        << "6"
        << "You have selected a 6 Pin System so must enter 6 Digits" << Focus::MasterKey;
    // 6.5 pins rounds to 7, so six digits fail the length check and the message names 7.
    QTest::newRow("whole pin count of 6.5 is 7")
        << "Main"
        << "654321"
        << "0"
        << "9"
        << "7"
        << "6.5"
        << "You have selected a 7 Pin System so must enter 7 Digits" << Focus::MasterKey;
    // The expected message reports a step of 9 between 9 and x against factor 7, and it comes
    // before any letter message.
    QTest::newRow("safety before letters: 9 against x")
        << "Main"
        << "9x1234"
        << "0"
        << "9"
        << "7"
        << "6" << safetyMessage.arg(7).arg(9) << Focus::MasterKey;
    // Here the step to x stays within factor 7, so the letter itself is what fails.
    QTest::newRow("letter within safety")
        << "Main"
        << "6x4321"
        << "0"
        << "9"
        << "7"
        << "6"
        << "You can not use letters as a Master Key pin!" << Focus::MasterKey;
    QTest::newRow("letter last") << "Main"
                                 << "65432a"
                                 << "0"
                                 << "9"
                                 << "7"
                                 << "6"
                                 << "You can not use letters as a Master Key pin!" << Focus::MasterKey;
    // 6 to 0 is a step of 6 against factor 2; the message gives the factor first and the step
    // second.
    QTest::newRow("step beyond safety 2") << "Main"
                                          << "604321"
                                          << "0"
                                          << "9"
                                          << "2"
                                          << "6" << safetyMessage.arg(2).arg(6) << Focus::MasterKey;
    // 864201 steps by 2, 2, 2, 2 and 1, none more than the factor 2, so equality is allowed.
    QTest::newRow("step equal to safety passes") << "Main"
                                                 << "864201"
                                                 << "0"
                                                 << "9"
                                                 << "2"
                                                 << "6"
                                                 << "" << Focus::None;
    QTest::newRow("above maximum 8 reads an")
        << "Main"
        << "654391"
        << "0"
        << "8"
        << "7"
        << "6"
        << "You have selected an 8 as the maximum Pin Size so you can not use 9 as a master pin!"
        << Focus::MasterKey;
    QTest::newRow("above maximum 7 reads a")
        << "Main"
        << "684321"
        << "0"
        << "7"
        << "7"
        << "6"
        << "You have selected a 7 as the maximum Pin Size so you can not use 8 as a master pin!"
        << Focus::MasterKey;
    QTest::newRow("below minimum")
        << "Main"
        << "654321"
        << "2"
        << "9"
        << "7"
        << "6"
        << "You have selected a 2 as the minimum Pin Size so you can not use 1 as a master pin!"
        << Focus::MasterKey;
    // The 9 in position 2 breaks maximum 8 before the 0s in positions 5 and 6 can break minimum 1.
    QTest::newRow("first failing position wins")
        << "Main"
        << "694300"
        << "1"
        << "8"
        << "7"
        << "6"
        << "You have selected an 8 as the maximum Pin Size so you can not use 9 as a master pin!"
        << Focus::MasterKey;
    QTest::newRow("five pins") << "Main"
                               << "92705"
                               << "0"
                               << "9"
                               << "7"
                               << "5"
                               << "" << Focus::None;
    QTest::newRow("seven pins wrong length")
        << "Main"
        << "654321"
        << "0"
        << "9"
        << "7"
        << "7"
        << "You have selected a 7 Pin System so must enter 7 Digits" << Focus::MasterKey;
}

void TestKeyingRules::createChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, master);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, safety);
    QFETCH(QString, pins);
    QFETCH(QString, message);
    QFETCH(Focus, focus);

    // Fields hold raw text as typed, and checkCreate reads the numbers from them itself.
    CreationFields f;
    f.systemName = name;
    f.masterKey = master;
    f.minimumPin = minimum;
    f.maximumPin = maximum;
    f.safetyFactor = safety;
    f.numberOfPins = pins;
    const keying::CreateChecks checks = keying::checkCreate(f);
    if (message.isEmpty()) {
        // On an unexpected failure its message is printed to explain why.
        QVERIFY2(checks.passed(), qPrintable(checks.failure ? checks.failure->text : QString()));
        return;
    }
    QVERIFY(!checks.passed());
    QCOMPARE(checks.failure->text, message);
    QCOMPARE(checks.failure->focus, focus);
    // A failure ends the command: no notice and no warnings follow it.
    QVERIFY(!checks.notice);
    QVERIFY(checks.warnings.isEmpty());
}

void TestKeyingRules::pinCountNotice()
{
    // Only the name and pin count are set; the other fields keep the values CreationFields starts
    // with, which pass every check here.
    CreationFields f;
    f.systemName = QStringLiteral("Main");
    f.numberOfPins = QStringLiteral("6.4");
    const keying::CreateChecks checks = keying::checkCreate(f);
    QVERIFY(checks.passed());
    QVERIFY(checks.notice);
    // The notice quotes the pin count as typed, 6.4, not its whole value 6.
    QCOMPARE(checks.notice->text, QStringLiteral("You need 6.4 Cuts for Master Key"));
    QCOMPARE(checks.notice->focus, Focus::MasterKey);
    // The checks go on after it.
    QCOMPARE(checks.warnings.size(), 1);

    f.numberOfPins = QStringLiteral("6");
    // A whole pin count raises no notice.
    QVERIFY(!keying::checkCreate(f).notice);
}

// A right-side warning asks for the minimum or one above it among the right positions. A left-side
// warning asks for the maximum or one below it among the left positions. When both apply, the
// right comes first. On 654321 the right half 3,2,1 already has a 1, while the left half 6,5,4 has
// no 9 or 8, so only the left warning appears.
void TestKeyingRules::sideWarnings_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("pins");
    QTest::addColumn<QStringList>("warnings");

    const QString right =
        QStringLiteral("You should have a %1 or %2 in the right side of your Master Key ") + tail;
    const QString left =
        QStringLiteral("You should have a %1 or %2 in the left side of your Master Key ") + tail;

    QTest::newRow("defaults: left only") << "654321"
                                         << "0"
                                         << "9"
                                         << "6" << QStringList{left.arg(9).arg(8)};
    QTest::newRow("right only") << "987654"
                                << "0"
                                << "9"
                                << "6" << QStringList{right.arg(0).arg(1)};
    QTest::newRow("none") << "987321"
                          << "0"
                          << "9"
                          << "6" << QStringList{};
    QTest::newRow("both, right first") << "345543"
                                       << "0"
                                       << "9"
                                       << "6" << QStringList{right.arg(0).arg(1), left.arg(9).arg(8)};
    QTest::newRow("min 1 asks for 1 or 2") << "987333"
                                           << "1"
                                           << "9"
                                           << "6" << QStringList{right.arg(1).arg(2)};
    QTest::newRow("max 8 asks for 8 or 7") << "654321"
                                           << "0"
                                           << "8"
                                           << "6" << QStringList{left.arg(8).arg(7)};
    QTest::newRow("max 7: a 6 on the left is enough") << "654321"
                                                      << "0"
                                                      << "7"
                                                      << "6" << QStringList{};
    // %1 is the maximum text exactly as typed, 09, while %2 is computed from its value: 9 less 1
    // is 8.
    QTest::newRow("texts as typed") << "654321"
                                    << "0"
                                    << "09"
                                    << "6" << QStringList{left.arg("09").arg(8)};
    // On five pins the 0 at position 3 serves neither side, so 56045 fails both.
    QTest::newRow("five pins: position 3 is on neither side")
        << "56045"
        << "0"
        << "9"
        << "5" << QStringList{right.arg(0).arg(1), left.arg(9).arg(8)};
    // On seven pins the 9 at position 4 satisfies the left, but the right has no 0 or 1.
    QTest::newRow("seven pins: position 4 is on both sides") << "5559555"
                                                             << "0"
                                                             << "9"
                                                             << "7" << QStringList{right.arg(0).arg(1)};
    QTest::newRow("seven pins: a low position 4 serves the right") << "5551555"
                                                                   << "0"
                                                                   << "9"
                                                                   << "7" << QStringList{left.arg(9).arg(8)};
}

void TestKeyingRules::sideWarnings()
{
    QFETCH(QString, master);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, pins);
    QFETCH(QStringList, warnings);
    CreationFields f;
    f.systemName = QStringLiteral("Main");
    f.masterKey = master;
    f.minimumPin = minimum;
    f.maximumPin = maximum;
    f.numberOfPins = pins;
    const keying::CreateChecks checks = keying::checkCreate(f);
    QVERIFY(checks.passed());
    QCOMPARE(checks.warnings, warnings);
}

void TestKeyingRules::candidateForm_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("pins");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("0, six pins") << 0.0 << 6 << "000000";
    QTest::newRow("0, seven pins: first cut never 0") << 0.0 << 7 << "1000000";
    QTest::newRow("half, five pins") << 0.5 << 5 << "99999";
    QTest::newRow("half, seven pins") << 0.5 << 7 << "5499999";
    QTest::newRow("nearly 1") << 0.9999999999 << 7 << "9999997";
    QTest::newRow("scripted") << drawFor(1086420) << 5 << "86420";
}

void TestKeyingRules::candidateForm()
{
    QFETCH(double, r);
    QFETCH(int, pins);
    QFETCH(QString, candidate);
    QCOMPARE(keying::randomMasterCandidate(r, pins), candidate);
}

void TestKeyingRules::acceptableCountMatchesEveryDraw_data()
{
    QTest::addColumn<int>("pins");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("safety");
    // With safety 1 on five pins no master is acceptable. With cuts 9 to 9 on seven pins the only
    // all-9 master, 9999999, lies above the highest draw 9999997. Both cases should count 0.
    QTest::newRow("5 pins 0-9 safety 2") << 5 << 0 << 9 << 2.0;
    QTest::newRow("5 pins 0-9 safety 1: impossible") << 5 << 0 << 9 << 1.0;
    QTest::newRow("6 pins 4-5 safety 2") << 6 << 4 << 5 << 2.0;
    QTest::newRow("6 pins 0-9 safety 7") << 6 << 0 << 9 << 7.0;
    QTest::newRow("7 pins 0-9 safety 3") << 7 << 0 << 9 << 3.0;
    QTest::newRow("7 pins 9-9: only unreachable draws") << 7 << 9 << 9 << 2.0;
}

// The counted number of acceptable draws decides whether drawing is
// hopeless; it must agree with trying every draw.
void TestKeyingRules::acceptableCountMatchesEveryDraw()
{
    QFETCH(int, pins);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(double, safety);
    const keying::RandomMasterRules rules{pins, minimum, maximum, safety};

    // modulus is 10 to the power pins, so a draw mod modulus is the candidate's ending.
    qint64 modulus = 1;
    for (int i = 0; i < pins; ++i)
        modulus *= 10;
    // Every ending is judged once and weighted by the draws that give it.
    qint64 expected = 0;
    for (qint64 ending = 0; ending < modulus; ++ending) {
        const QString text = QString::number(ending).rightJustified(pins, QLatin1Char('0'));
        if (!keying::acceptableMaster(text, rules))
            continue;
        // Draws run from 1000000 to 9999997. The loop starts in the block of modulus that holds
        // 1000000 and steps by modulus, and the check below drops a first value that falls short.
        // On five pins, modulus 100000 starts at 1000000 + ending. On seven pins it starts at the
        // ending itself, so any ending under 1000000 is never counted, since a draw has no leading
        // 0.
        for (qint64 draw = (1000000 / modulus) * modulus + ending; draw <= 9999997; draw += modulus) {
            if (draw >= 1000000)
                ++expected;
        }
    }
    // acceptableDrawCount must reach the same total as this loop, which tries every draw.
    QCOMPARE(keying::acceptableDrawCount(rules), expected);
}

void TestKeyingRules::randomMasterKeepsFirstAcceptedCandidate()
{
    // "00000" has no high cut on the left; 9,7,5,3,1 is accepted.
    ScriptedRandom source{0.0, drawFor(1097531), drawFor(1086420)};
    QStringList shown;
    const auto result =
        keying::drawRandomMaster(source, {5, 0, 9, 2.0}, [&shown](const QString& c) { shown << c; });
    QVERIFY(result.found);
    QCOMPARE(result.master, QStringLiteral("97531"));
    // tries counts every candidate drawn, accepted or not, and the callback sees each one in draw
    // order. The third scripted value is never reached.
    QCOMPARE(result.tries, 2);
    QCOMPARE(shown, (QStringList{"00000", "97531"}));
}

void TestKeyingRules::randomMasterFormForFivePinsSafetyTwo()
{
    // Every seed must end with a master holding an 8 or 9 in position 1 or 2, a 0 or 1 in position
    // 4 or 5, and no step above 2 between neighbours.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        keying::TimeSeededRandom source(seed);
        const auto result = keying::drawRandomMaster(source, {5, 0, 9, 2.0});
        QVERIFY(result.found);
        const QString& m = result.master;
        QCOMPARE(m.size(), 5);
        // cut takes a 1-based position, matching how the rules count pins.
        auto cut = [&m](int position) { return m.at(position - 1).digitValue(); };
        QVERIFY2(cut(1) >= 8 || cut(2) >= 8, qPrintable(m));
        QVERIFY2(cut(4) <= 1 || cut(5) <= 1, qPrintable(m));
        for (int i = 1; i < 5; ++i)
            QVERIFY2(std::abs(cut(i) - cut(i + 1)) <= 2, qPrintable(m));
    }
}

void TestKeyingRules::randomMasterEndsOnImpossibleRules()
{
    // From a cut of 8 or more to one of 1 or less takes more than four steps of 1.
    keying::TimeSeededRandom source(7);
    // tries of 0 shows the draw gives up before drawing a single candidate when no master can
    // pass.
    const auto result = keying::drawRandomMaster(source, {5, 0, 9, 1.0});
    QVERIFY(!result.found);
    QCOMPARE(result.tries, 0);
}

void TestKeyingRules::randomMasterEndsWithSourceThatNeverHits()
{
    ScriptedRandom stuck{}; // always 0: "000000" has no high cut
    qint64 shown = 0;
    // The callback counts each shown candidate. The endless 0.0 yields 000000 every time, so the
    // draw has to stop on its own after some tries and report not found.
    const auto result =
        keying::drawRandomMaster(stuck, {6, 0, 9, 7.0}, [&shown](const QString&) { ++shown; });
    QVERIFY(!result.found);
    QVERIFY(result.tries > 0);
    // Every try is shown once, and master keeps the last candidate drawn even though it was never
    // accepted.
    QCOMPARE(shown, result.tries);
    QCOMPARE(result.master, QStringLiteral("000000"));
}

QTEST_GUILESS_MAIN(TestKeyingRules)
#include "tst_keyingrules.moc"
