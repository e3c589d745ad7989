// What the status line says of an edit that is not written: the rules that
// tell typing from the program's own changes, and which reason applies.

#include "mainview/KeyRecordNotes.h"

#include <QtTest>

using mainview::KeyFields;
using mainview::Unsaved;

// Registers Unsaved with Qt's meta-type system so that it can be a column type in the QTest data
// tables and be read back with QFETCH.
Q_DECLARE_METATYPE(mainview::Unsaved)

class TestKeyRecordNotes : public QObject {
    Q_OBJECT
private slots:
    // Each row gives whether the user holds the right to alter key information, the Key ID,
    // department and description boxes as they stand, the stored label, and the reason expected.
    // The rows show which differences count as typing: trailing blanks against a padded stored ID
    // do not, and neither does "stores" or "STORES" against the stored "Stores".
    void whyAnEditIsNotWritten_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("storedLabel");
        QTest::addColumn<Unsaved>("kind");
        // noId is the stored label of a key without an ID, 20 blanks; k5 is the ID "K5" padded
        // with blanks to the same 20 characters.
        const QString noId(20, ' ');
        const QString k5 = QStringLiteral("K5") + QString(18, ' ');
        // What the fields show of a key without an ID once the Key ID box was entered.
        QTest::newRow("nothing typed, blanks cut on entry") << true << " " << "" << " " << noId << Unsaved::None;
        QTest::newRow("nothing typed, department shown in capitals")
            << true << "K5 " << "stores" << "" << k5 << Unsaved::None;
        // Typing into another box while neither the box nor the stored label holds an ID gives
        // NoKeyId. A lone blank in the Key ID box counts as empty here.
        QTest::newRow("description without a Key ID") << true << " " << "" << "Back door" << noId << Unsaved::NoKeyId;
        QTest::newRow("department in an empty box") << true << "" << "SALES" << "" << noId << Unsaved::NoKeyId;
        // A single character is refused whether or not it replaces a stored ID.
        QTest::newRow("one character") << true << "A" << "" << "" << noId << Unsaved::ShortKeyId;
        QTest::newRow("one character replacing an ID") << true << "B" << "STORES" << "" << k5 << Unsaved::ShortKeyId;
        // Against a stored ID, an empty box or one blank gives EmptiedKeyId. Two blanks, in the
        // row below, are written and clear the ID.
        QTest::newRow("emptied box") << true << "" << "STORES" << "" << k5 << Unsaved::EmptiedKeyId;
        QTest::newRow("one blank in place of an ID") << true << " " << "STORES" << "" << k5 << Unsaved::EmptiedKeyId;
        QTest::newRow("two characters are written") << true << "K6" << "STORES" << "" << k5 << Unsaved::None;
        QTest::newRow("two blanks clear the ID, written") << true << "  " << "STORES" << "" << k5 << Unsaved::None;
        // NoRight is reported only when something was changed: the next row matches the stored
        // record apart from capitals, so it gives None even without the right.
        QTest::newRow("no right") << false << "K6" << "STORES" << "" << k5 << Unsaved::NoRight;
        QTest::newRow("no right, nothing typed") << false << "K5" << "stores" << "" << k5 << Unsaved::None;
    }
    void whyAnEditIsNotWritten()
    {
        QFETCH(bool, right);
        QFETCH(QString, keyId);
        QFETCH(QString, department);
        QFETCH(QString, description);
        QFETCH(QString, storedLabel);
        QFETCH(Unsaved, kind);
        // The stored department follows from the label: a blank label pairs with 34 blanks, any
        // other label with "Stores". So in the "department in an empty box" row, "SALES" differs
        // from the stored department. The stored description is always 60 blanks.
        const QString storedDepartment = storedLabel.startsWith(' ') ? QString(34, ' ') : QStringLiteral("Stores");
        const KeyFields fields{keyId, department, description, storedLabel, storedDepartment, QString(60, ' ')};
        QCOMPARE(mainview::unsavedKind(right, fields), kind);
    }

    // keyName(3, 17, "24680*", 5, readCuts) shows the key as "page 3, cuts 24680", keeping five
    // characters of the cuts, or as "position 17" when the cuts may not be read.
    void theStatusNamesTheKeyAndTheReason_data()
    {
        QTest::addColumn<Unsaved>("kind");
        QTest::addColumn<bool>("readCuts");
        QTest::addColumn<QString>("text");
        QTest::newRow("short ID") << Unsaved::ShortKeyId << true
                                  << "Not saved: a Key ID needs two characters or more (key on page 3, cuts 24680).";
        QTest::newRow("no ID") << Unsaved::NoKeyId << true
                               << "Not saved: the key has no Key ID; give it one of two characters or more (key on "
                                  "page 3, cuts 24680).";
        QTest::newRow("emptied") << Unsaved::EmptiedKeyId << true
                                 << "Not saved: an emptied Key ID box keeps the stored ID; two blanks clear it (key on "
                                    "page 3, cuts 24680).";
        QTest::newRow("no right, cuts hidden") << Unsaved::NoRight << false
                                               << "Not saved: you may not alter key information (key on page 3, "
                                                  "position 17).";
        // A written edit has no status text.
        QTest::newRow("written") << Unsaved::None << true << "";
    }
    void theStatusNamesTheKeyAndTheReason()
    {
        QFETCH(Unsaved, kind);
        QFETCH(bool, readCuts);
        QFETCH(QString, text);
        const QString key = mainview::keyName(3, 17, "24680*", 5, readCuts);
        QCOMPARE(mainview::unsavedStatus(kind, key), text);
    }

    // heldByStatus quotes the refused ID and names the key that holds it. Given an empty key name,
    // it falls back to "another key". Here the cuts "1234567 " with a count of 7 show as
    // "1234567".
    void aRefusedIdNamesItsHolder()
    {
        QCOMPARE(mainview::heldByStatus("K5", mainview::keyName(2, 40, "1234567 ", 7, true)),
                 QStringLiteral("Not saved: Key ID \"K5\" belongs to the key on page 2, cuts 1234567."));
        QCOMPARE(mainview::heldByStatus("K5", {}), QStringLiteral("Not saved: Key ID \"K5\" belongs to another key."));
    }
};

// Only plain functions are tested, so no application object is created.
QTEST_APPLESS_MAIN(TestKeyRecordNotes)
#include "tst_keyrecordnotes.moc"
