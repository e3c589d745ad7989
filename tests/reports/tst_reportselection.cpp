// The rules the report selection windows follow, without the windows: which
// rows are candidates, which row an entry chooses, and the pinning selection.

#include "reports/PrintList.h"
#include "reports/ReportText.h"
#include "reports/Selection.h"
#include "store/TextRules.h"

#include <QtTest>

using namespace reports;

class TestReportSelection : public QObject {
    Q_OBJECT

private slots:
    void keyCandidates_data();
    void keyCandidates();
    void userCandidates_data();
    void userCandidates();
    void addToChoosesTheFirstMatchingRow_data();
    void addToChoosesTheFirstMatchingRow();
    void addToPassesOverNonCandidates();
    void pinningSelection();
    void pinningSelectionLimit();
    void keysGivenByKeyId_data();
    void keysGivenByKeyId();
    void fillStopsAtThePinningLimit();
    void usersGivenByName();
};

void TestReportSelection::keyCandidates_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("candidate");
    QTest::addColumn<QString>("entry");
    const QString aa1 = store::labelColumn("AA1");
    QTest::newRow("labelled key") << int(KeyWindow::KeyIssue) << aa1 << false << true << aa1 + "Office";
    QTest::newRow("no label") << int(KeyWindow::KeyIssue) << QString(20, ' ') << false << false
                              << QString(12, ' ') + "Office";
    QTest::newRow("empty label") << int(KeyWindow::DoorsByKey) << "" << false << false
                                 << QString(12, ' ') + "Office";
    QTest::newRow("label starting with a blank")
        << int(KeyWindow::KeyIssue) << " AA1" << false << false << " AA1" + QString(8, ' ') + "Office";
    QTest::newRow("master in the doors window")
        << int(KeyWindow::DoorsByKey) << aa1 << true << true << aa1 + "Office";
    QTest::newRow("master never offered for pinning")
        << int(KeyWindow::Pinning) << aa1 << true << false << aa1 + "Office";
    QTest::newRow("change key for pinning")
        << int(KeyWindow::Pinning) << aa1 << false << true << aa1 + "Office";
}

void TestReportSelection::keyCandidates()
{
    QFETCH(int, window);
    QFETCH(QString, label);
    QFETCH(bool, master);
    QFETCH(bool, candidate);
    QFETCH(QString, entry);
    const Candidate c = keyCandidate(KeyWindow(window), label, master, "Office");
    QCOMPARE(c.candidate, candidate);
    QCOMPARE(c.addAllTakes, candidate);
    QCOMPARE(c.entry, entry);
    QCOMPARE(c.keyText, label);
}

// A user with a last name and no first name is listed but not taken by Add
// All; one with no last name is not listed, but Add All takes him.
void TestReportSelection::userCandidates_data()
{
    QTest::addColumn<QString>("lastname");
    QTest::addColumn<QString>("firstname");
    QTest::addColumn<bool>("candidate");
    QTest::addColumn<bool>("addAll");
    QTest::addColumn<QString>("keyText");
    QTest::newRow("both names") << "Smith"
                                << "John" << true << true << "Smith John";
    QTest::newRow("no first name") << "Smith"
                                   << "" << true << false << "Smith ";
    QTest::newRow("no last name") << ""
                                  << "John" << false << true << " John";
    QTest::newRow("last name with a leading blank") << " Smith"
                                                    << "John" << false << false << " Smith John";
}

void TestReportSelection::userCandidates()
{
    QFETCH(QString, lastname);
    QFETCH(QString, firstname);
    QFETCH(bool, candidate);
    QFETCH(bool, addAll);
    QFETCH(QString, keyText);
    const Candidate c = userCandidate({lastname, firstname, "LAB"});
    QCOMPARE(c.candidate, candidate);
    QCOMPARE(c.addAllTakes, addAll);
    QCOMPARE(c.keyText, keyText);
    QCOMPARE(c.entry, padded(keyText, 12, 24) + "LAB");
}

// Add To takes the row whose entry is the selected entry, whole: never
// another whose name merely begins it.
void TestReportSelection::addToChoosesTheFirstMatchingRow_data()
{
    QTest::addColumn<QList<QStringList>>("users"); // lastname, firstname, in view order
    QTest::addColumn<int>("selected");             // index of the entry selected, -1 none
    QTest::addColumn<int>("chosen");
    const QList<QStringList> joFirst{{"Smith", "Jo"}, {"Smith", "John"}};
    const QList<QStringList> johnFirst{{"Smith", "John"}, {"Smith", "Jo"}};
    QTest::newRow("Jo listed first: John's entry is John") << joFirst << 1 << 1;
    QTest::newRow("Jo's own entry") << joFirst << 0 << 0;
    QTest::newRow("John first: each his own") << johnFirst << 0 << 0;
    QTest::newRow("John first: Jo's entry") << johnFirst << 1 << 1;
    QTest::newRow("nothing selected") << joFirst << -1 << -1;
    QTest::newRow("a name over 24 characters is added singly")
        << QList<QStringList>{{"Wolfeschlegelsteinhausen", "Hubert"}} << 0 << 0;
}

void TestReportSelection::addToChoosesTheFirstMatchingRow()
{
    QFETCH(QList<QStringList>, users);
    QFETCH(int, selected);
    QFETCH(int, chosen);
    std::vector<Candidate> rows;
    for (const QStringList& u : users)
        rows.push_back(userCandidate({u[0], u[1], "ADMIN"}));
    const QString entry = selected < 0 ? QString() : rows[size_t(selected)].entry;
    QCOMPARE(chosenRow(rows, entry), chosen);
}

// A row that is no candidate is never chosen, even when its key text begins
// the entry: the pinning window passes over a master of the same label.
void TestReportSelection::addToPassesOverNonCandidates()
{
    const QString aa1 = store::labelColumn("AA1");
    const std::vector<Candidate> rows{keyCandidate(KeyWindow::Pinning, aa1, true, "Master"),
                                      keyCandidate(KeyWindow::Pinning, aa1, false, "Office")};
    QCOMPARE(chosenRow(rows, aa1 + "Office"), 1);
    const std::vector<Candidate> masters{keyCandidate(KeyWindow::Pinning, aa1, true, "Master")};
    QCOMPARE(chosenRow(masters, aa1 + "Master"), -1);
}

void TestReportSelection::pinningSelection()
{
    PinningSelection s;
    const PinningEntry a{"Office", keyIdCutsText("AA1", "0101039 1", 6)};
    QCOMPARE(a.keyIdCuts, store::labelColumn("AA1") + "- 010103");
    QCOMPARE(s.add("AA2", {"Lab", "AA2         - 010105"}), PinningSelection::Result::Added);
    QCOMPARE(s.add("AA1", a), PinningSelection::Result::Added);
    QCOMPARE(s.add("AA3", {"Store", "AA3         - 010107"}), PinningSelection::Result::Added);
    // The same key again, also as its label column, changes nothing.
    QCOMPARE(s.add(store::labelColumn("AA1"), a), PinningSelection::Result::AlreadyChosen);
    QCOMPARE(s.size(), 3);
    // Removing keeps the order in which the others were added.
    QVERIFY(s.remove("AA1"));
    QVERIFY(!s.remove("AA1"));
    QCOMPARE(s.entries().size(), size_t(2));
    QCOMPARE(s.entries()[0].description, QStringLiteral("Lab"));
    QCOMPARE(s.entries()[1].description, QStringLiteral("Store"));
    s.clear();
    QCOMPARE(s.size(), 0);
}

// At most 600 keys: the 601st is refused with a message naming it; after a
// removal there is room again.
void TestReportSelection::pinningSelectionLimit()
{
    PinningSelection s;
    for (int i = 1; i <= 600; ++i)
        QCOMPARE(s.add(QStringLiteral("K%1").arg(i), {"", ""}), PinningSelection::Result::Added);
    QVERIFY(s.isFull());
    QCOMPARE(s.add("K601", {"", ""}), PinningSelection::Result::Full);
    QCOMPARE(s.size(), 600);
    // A key already chosen is still recognised as such when full.
    QCOMPARE(s.add("K5", {"", ""}), PinningSelection::Result::AlreadyChosen);
    const QString text = pinningFullText(store::labelColumn("K601"));
    QVERIFY2(text.contains("600") && text.contains("K601 was not added"), qPrintable(text));
    QVERIFY(s.remove("K1"));
    QCOMPARE(s.add("K601", {"", ""}), PinningSelection::Result::Added);
}

// The command line's Add To by Key ID: the first candidate of that label
// column, listed once, in the list's order; the pinning chart passes over a
// master and keeps the order given.
void TestReportSelection::keysGivenByKeyId_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("keyIds");
    QTest::addColumn<QStringList>("printList"); // {"-"}: a Key ID names no candidate
    QTest::addColumn<QStringList>("pinned");    // descriptions on the pinning chart
    const int issue = int(KeyWindow::KeyIssue);
    const int pinning = int(KeyWindow::Pinning);
    QTest::newRow("key issue: sorted, the master's row first")
        << issue << QStringList{"AA2", "AA1"} << QStringList{"AA1", "AA2"} << QStringList{};
    QTest::newRow("key issue: a Key ID twice is listed once")
        << issue << QStringList{"AA2", "AA2"} << QStringList{"AA2"} << QStringList{};
    QTest::newRow("pinning: the master passed over, the order given kept")
        << pinning << QStringList{"AA2", "AA1"} << QStringList{"AA1", "AA2"} << QStringList{"Lab", "Office"};
    QTest::newRow("pinning: a master alone is no candidate")
        << pinning << QStringList{"MK"} << QStringList{"-"} << QStringList{};
    QTest::newRow("no such Key ID") << issue << QStringList{"ZZ9"} << QStringList{"-"} << QStringList{};
    QTest::newRow("longer than a label column")
        << issue << QStringList{"AA1          x"} << QStringList{"-"} << QStringList{};
}

void TestReportSelection::keysGivenByKeyId()
{
    QFETCH(int, window);
    QFETCH(QStringList, keyIds);
    QFETCH(QStringList, printList);
    QFETCH(QStringList, pinned);
    const std::vector<store::LabelledPatternRow> patterns{{"AA1", 1, 1, true, "01010 1", "Master", "ADMIN"},
                                                          {"AA1", 1, 2, false, "01030 1", "Office", "ADMIN"},
                                                          {"AA2", 1, 3, false, "01050 1", "Lab", "ADMIN"},
                                                          {"MK", 1, 4, true, "01070 1", "Top", "ADMIN"}};
    KeyPrintListFill fill(KeyWindow(window), patterns, 5);
    for (const QString& id : keyIds) {
        const int row = keyIdRow(fill.candidates(), id);
        if (row < 0) {
            QCOMPARE(printList, QStringList{"-"});
            return;
        }
        QVERIFY(fill.addTo(row));
    }
    QCOMPARE(fill.result().printList, printList);
    QStringList descriptions;
    for (const PinningEntry& e : fill.result().pinning)
        descriptions << e.description;
    QCOMPARE(descriptions, pinned);
}

// Add All takes the first 600 keys and says where it stopped; Add To of one
// more is refused.
void TestReportSelection::fillStopsAtThePinningLimit()
{
    std::vector<store::LabelledPatternRow> patterns;
    for (int i = 1; i <= 602; ++i)
        patterns.push_back({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), 1, i, false, "01010 1",
                            QStringLiteral("Door %1").arg(i), "ADMIN"});
    KeyPrintListFill fill(KeyWindow::Pinning, patterns, 5);
    fill.addAll();
    QCOMPARE(fill.result().pinning.size(), size_t(600));
    QCOMPARE(fill.result().printList.size(), 600);
    QCOMPARE(fill.result().note, pinningAddAllFullText(2, "K601"));
    QVERIFY(!fill.addTo(601));
    QCOMPARE(fill.result().printList.size(), 600);
    // Other windows have no limit.
    QCOMPARE(allKeys(KeyWindow::KeyIssue, patterns, 5).printList.size(), 602);
}

// Key users by name: the first candidate with that text; Add All leaves out
// those without a first name.
void TestReportSelection::usersGivenByName()
{
    const std::vector<Candidate> rows =
        reports::userCandidates({{"Smith", "Jo", "ADMIN"}, {"Brown", "", "LAB"}, {"Smith", "Jo", "LAB"}});
    QCOMPARE(userRow(rows, "Smith Jo"), 0);
    QCOMPARE(userRow(rows, "Brown "), 1);
    QCOMPARE(userRow(rows, "Jones Al"), -1);
    SortedList list;
    const auto any = [](int) { return true; };
    QVERIFY(addTo(rows, 1, list, any));
    QVERIFY(!addTo(rows, 1, list, any));
    QCOMPARE(list.entries(), QStringList{"Brown "});
    list.clear();
    QVERIFY(!addAll(rows, list, any));
    QCOMPARE(list.entries(), (QStringList{"Smith Jo", "Smith Jo"}));
}

QTEST_MAIN(TestReportSelection)
#include "tst_reportselection.moc"
