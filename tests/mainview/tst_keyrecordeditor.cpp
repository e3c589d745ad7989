// Editing the selected key's record without widgets: what leaving a record
// does, what a save writes and what the cell shows afterwards; and the order
// of a master's keys in the side list.

#include "mainview/KeyRecordEditor.h"
#include "mainview/SideListRules.h"

#include <QtTest>

using mainview::LeaveStep;
using mainview::ShownKey;
using mainview::TypedFields;
using mainview::Unsaved;

Q_DECLARE_METATYPE(LeaveStep::Action)
Q_DECLARE_METATYPE(Unsaved)

namespace {

ShownKey labelled(const QString& label)
{
    ShownKey k;
    k.cell = 17;
    k.page = 3;
    k.cuts = QStringLiteral("10121 ");
    k.empty = false;
    k.label = label.leftJustified(20);
    k.department = QStringLiteral("OFFICE").leftJustified(34);
    k.description = QStringLiteral("Front").leftJustified(60);
    return k;
}

} // namespace

class TestKeyRecordEditor : public QObject {
    Q_OBJECT
private slots:
    void leaving_data();
    void leaving();
    void recordToWrite();
    void cellAfterSave_data();
    void cellAfterSave();
    void fieldsOnEntry_data();
    void fieldsOnEntry();
    void mastersKeysInListOrder();
    void emptyListSaysNone();
};

void TestKeyRecordEditor::leaving_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("alter");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("keyId");
    QTest::addColumn<QString>("description");
    QTest::addColumn<LeaveStep::Action>("action");
    QTest::addColumn<Unsaved>("why");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("untouched") << false << true << "A1" << "B2" << "Front" << LeaveStep::Nothing << Unsaved::None
                               << false;
    QTest::newRow("new ID written") << true << true << "A1" << "B2" << "Front" << LeaveStep::Save << Unsaved::None
                                    << false;
    QTest::newRow("description only") << true << true << "A1" << "A1" << "Back" << LeaveStep::Save << Unsaved::None
                                      << false;
    QTest::newRow("two blanks clear") << true << true << "A1" << "  " << "Front" << LeaveStep::Save << Unsaved::None
                                      << false;
    QTest::newRow("one character") << true << true << "" << "B" << "Front" << LeaveStep::Note
                                   << Unsaved::ShortKeyId << false;
    QTest::newRow("emptied box") << true << true << "A1" << "" << "Front" << LeaveStep::Note
                                 << Unsaved::EmptiedKeyId << false;
    QTest::newRow("description on a key without ID")
        << true << true << "" << "" << "Back" << LeaveStep::Note << Unsaved::NoKeyId << false;
    QTest::newRow("no right: edit dropped") << true << false << "A1" << "B2" << "Front" << LeaveStep::Note
                                            << Unsaved::NoRight << true;
    // Only the program's own change (upper case, trailing blanks): no note,
    // and an ID of two characters is written again as it stands.
    QTest::newRow("flagged but nothing typed") << true << true << "A1" << "A1" << "Front" << LeaveStep::Save
                                               << Unsaved::None << false;
    QTest::newRow("flagged, no ID, nothing typed") << true << true << "" << "" << "Front" << LeaveStep::Nothing
                                                   << Unsaved::None << false;
}

void TestKeyRecordEditor::leaving()
{
    QFETCH(bool, changed);
    QFETCH(bool, alter);
    QFETCH(QString, stored);
    QFETCH(QString, keyId);
    QFETCH(QString, description);
    QFETCH(LeaveStep::Action, action);
    QFETCH(Unsaved, why);
    QFETCH(bool, dropped);
    const LeaveStep step =
        mainview::leaveStep(changed, alter, labelled(stored), TypedFields{keyId, QStringLiteral("office"), description});
    QCOMPARE(step.action, action);
    QCOMPARE(step.why, why);
    QCOMPARE(step.dropEdit, dropped);
}

// The save writes the key the fields show with the page view's cuts, and a
// position without a pattern has nothing to write.
void TestKeyRecordEditor::recordToWrite()
{
    const ShownKey k = labelled("A1");
    const store::KeyRecord r = mainview::keyRecordOf(k, {"B2", "Lab", "Side"}, 7, 5);
    QCOMPARE(r.systemNumber, 7);
    QCOMPARE(r.pinCount, 5);
    QCOMPARE(r.page, 3);
    QCOMPARE(r.position, 17);
    QCOMPARE(r.cuts, QStringLiteral("10121 "));
    QCOMPARE(r.keyId, QStringLiteral("B2"));
    QCOMPARE(r.department, QStringLiteral("Lab"));
    QCOMPARE(r.description, QStringLiteral("Side"));

    QVERIFY(mainview::holdsRecord(k, 5));
    ShownKey empty = k;
    empty.empty = true;
    QVERIFY(!mainview::holdsRecord(empty, 5));
    ShownKey short_ = k;
    short_.cuts = QStringLiteral("1012");
    QVERIFY(!mainview::holdsRecord(short_, 5));
}

void TestKeyRecordEditor::cellAfterSave_data()
{
    QTest::addColumn<QString>("keyId");
    QTest::addColumn<bool>("readCuts");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("tip");
    QTest::newRow("labelled, cuts shown") << "B2" << true << "B2" << "Lab" << "B2 10121  Side";
    QTest::newRow("labelled, cuts hidden") << "B2" << false << "B2" << "Lab" << "B2 Side";
    // A cleared key shows what a redrawn page shows: no ID, no department,
    // no description, in the cell and in its hover text alike.
    QTest::newRow("cleared by a blank first") << " B2" << true << "" << "" << " 10121  ";
    QTest::newRow("cleared by two blanks") << "  " << false << "" << "" << " ";
}

void TestKeyRecordEditor::cellAfterSave()
{
    QFETCH(QString, keyId);
    QFETCH(bool, readCuts);
    QFETCH(QString, label);
    QFETCH(QString, department);
    QFETCH(QString, tip);
    const store::KeyRecord r = mainview::keyRecordOf(labelled("A1"), {keyId, "Lab", "Side"}, 7, 5);
    const mainview::CellValues v = mainview::savedCell(r, readCuts);
    QCOMPARE(v.label, label.leftJustified(mainview::LabelWidth));
    QCOMPARE(v.department, department.leftJustified(mainview::DepartmentWidth));
    QCOMPARE(v.description.trimmed(), label.isEmpty() ? QString() : QStringLiteral("Side"));
    QCOMPARE(v.tip, tip);
}

// Entering a field cuts the stored text's blank fill to one blank, the Key
// ID selected up to the fill.
void TestKeyRecordEditor::fieldsOnEntry_data()
{
    QTest::addColumn<QString>("keyId");
    QTest::addColumn<QString>("shownId");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shownDescription");
    QTest::newRow("blank-filled") << "A1                  " << "A1 " << 3 << QString("Front door").leftJustified(60)
                                  << "Front door ";
    QTest::newRow("blank inside kept") << "A B  " << "A B " << 4 << "Back  door" << "Back ";
    QTest::newRow("full twelve") << "ABCDEFGHIJKL" << "ABCDEFGHIJKL" << 13 << "Hall" << "Hall";
}

void TestKeyRecordEditor::fieldsOnEntry()
{
    QFETCH(QString, keyId);
    QFETCH(QString, shownId);
    QFETCH(int, selected);
    QFETCH(QString, description);
    QFETCH(QString, shownDescription);
    const mainview::FieldEntry entry = mainview::keyIdOnEntry(keyId);
    QCOMPARE(entry.text, shownId);
    QCOMPARE(entry.selected, selected);
    QCOMPARE(mainview::descriptionOnEntry(description), shownDescription);
}

// The keys a master opens, without regard to case, upper case first, equal
// IDs in stored order; keys it does not open are left out.
void TestKeyRecordEditor::mastersKeysInListOrder()
{
    const std::vector<mainview::KeyCuts> keys = {
        {"b1", "10121 "}, {"A2", "10129 "}, {"a2", "10123 "}, {"C3", "30121 "}, {"A2", "10120*"}, {"SHORT", "1012"},
    };
    QCOMPARE(mainview::keysOfMaster(keys, "10125", "92705", 5), (QStringList{"A2", "A2", "a2", "b1"}));
    QCOMPARE(mainview::keysOfMaster(keys, "92705", "92705", 5), (QStringList{"A2", "A2", "a2", "b1", "C3"}));
    QCOMPARE(mainview::keysOfMaster(keys, "1012", "92705", 5), QStringList{});
}

void TestKeyRecordEditor::emptyListSaysNone()
{
    QCOMPARE(mainview::orNone({}), QStringList{"None"});
    QCOMPARE(mainview::orNone({"D1 Front"}), QStringList{"D1 Front"});
}

QTEST_APPLESS_MAIN(TestKeyRecordEditor)
#include "tst_keyrecordeditor.moc"
