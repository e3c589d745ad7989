// A key's record and the side-list look-ups, straight on the store through
// the shared views.
#include "keying/MasterPattern.h"
#include "keying/SystemWriter.h"
#include "store/KeyRecords.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/SideLists.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// A five-pin system (master 92705) with its views open; the key at page 1,
// position 0 has the cuts "10121 ".
struct System {
    FreshStore fs;
    int n = 0;
    System()
    {
        keying::CreationFields f;
        f.systemName = QStringLiteral("Depot");
        f.numberOfPins = QStringLiteral("5");
        f.masterKey = QStringLiteral("92705");
        const keying::CreateResult r = keying::createSystem(f);
        if (!r.ok)
            qFatal("cannot create a system");
        n = r.systemNumber;
        auto& rs = store::runState();
        rs.CurrentSystemNumber = n;
        rs.PatternsView = store::queries::patternsByLabel(n);
        rs.AllKeysView = store::queries::allKeys(n);
        rs.DepartmentView = store::queries::departments(n);
        rs.DoorsView = store::queries::doors(n);
    }
    store::KeyRecordSaved save(const QString& cuts, const QString& id, const QString& department = " ",
                               const QString& description = " ")
    {
        store::KeyRecord r;
        r.systemNumber = n;
        r.pinCount = 5;
        r.page = 1;
        r.position = 3;
        r.cuts = cuts;
        r.keyId = id;
        r.department = department;
        r.description = description;
        return store::saveKeyRecord(r);
    }
    static QStringList labelsOf(const QString& digits)
    {
        QSqlQuery q(store::Store::db());
        q.exec("SELECT Cuts, Label FROM Patterns ORDER BY rowid");
        QStringList out;
        while (q.next())
            if (UnscrambleText(q.value(0).toString()).startsWith(digits))
                out << q.value(1).toString();
        return out;
    }
    static QStringList descriptionsOf(const QString& digits)
    {
        QSqlQuery q(store::Store::db());
        q.exec("SELECT Cuts, Description FROM Patterns ORDER BY rowid");
        QStringList out;
        while (q.next())
            if (UnscrambleText(q.value(0).toString()).startsWith(digits))
                out << q.value(1).toString();
        return out;
    }
    static QStringList reserved()
    {
        QSqlQuery q(store::Store::db());
        q.exec("SELECT KeyID FROM AllKeys ORDER BY rowid");
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
    static QStringList departments()
    {
        QSqlQuery q(store::Store::db());
        q.exec("SELECT Department FROM Department ORDER BY rowid");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// The keys of AllKeysView that a five-pin pattern holds.
QStringList keysOfPattern(const QString& pattern)
{
    return store::keysWhere([&](const QString& cuts) { return keying::fitsPattern(cuts, pattern, 5); });
}

} // namespace

class TestKeyRecords : public QObject {
    Q_OBJECT
private slots:
    void anIdBelongsToOneKeyUntilItIsCleared()
    {
        System s;
        QVERIFY(s.save("10121 ", "A1").labelAvailable);
        QVERIFY(s.save("10121 ", "B1").labelAvailable);
        QCOMPARE(System::labelsOf("10121"), QStringList{"B1          "});
        QCOMPARE(System::reserved(), (QStringList{"A1", "B1"}));
        // Another key cannot take either ID, and nothing of it is written.
        QVERIFY(!s.save("10141 ", "A1").labelAvailable);
        QCOMPARE(System::labelsOf("10141"), QStringList{QString(20, ' ')});
        // Clearing frees both IDs of the key and blanks its rows.
        QVERIFY(s.save("10121 ", " x").labelAvailable);
        QCOMPARE(System::reserved(), QStringList{});
        QCOMPARE(System::labelsOf("10121"), QStringList{QString(20, ' ')});
        QVERIFY(s.save("10141 ", "A1").labelAvailable);
    }

    void departmentsTypedForTheFirstTimeAreAdded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("added");
        QTest::newRow("mixed case") << "Sales" << "SALES";
        QTest::newRow("known in other case") << "office" << "";
        QTest::newRow("one character") << "X" << "";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("too long") << QString(40, 'd') << QString(34, 'D');
    }
    void departmentsTypedForTheFirstTimeAreAdded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, added);
        System s;
        sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'OFFICE')", {s.n});
        store::runState().DepartmentView = store::queries::departments(s.n);
        QCOMPARE(s.save("10121 ", "K1", typed).addedDepartment, added);
        QStringList expected{"OFFICE"};
        if (!added.isEmpty())
            expected << added;
        QCOMPARE(System::departments(), expected);
    }

    void aFailedSaveLeavesNothing()
    {
        System s;
        refuseWrites("fail_label", "UPDATE OF Label ON Patterns", "the disk is full");
        try {
            s.save("10121 ", "K1", "Sales");
            QFAIL("the save went through");
        } catch (const store::StoreError& e) {
            QCOMPARE(e.description(), QStringLiteral("the disk is full"));
        }
        QCOMPARE(System::reserved(), QStringList{});
        QCOMPARE(System::departments(), QStringList{});
    }

    // The page's cells hold fixed-width texts, the store its own widths:
    // only what the page can show decides whether the record changed.
    void recordsCompareAsThePageShowsThem_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("same");
        const QString blanks20(20, ' ');
        QTest::newRow("cell widths against stored widths")
            << QStringList{"K1" + QString(18, ' '), "Sales" + QString(29, ' '), "front" + QString(55, ' ')}
            << QStringList{"K1" + QString(10, ' '), "Sales", "front"} << true;
        QTest::newRow("blank cell, empty row") << QStringList{blanks20, QString(34, ' '), QString(60, ' ')}
                                               << QStringList{"", "", ""} << true;
        QTest::newRow("Key ID past what the store keeps")
            << QStringList{"ABCDEFGHIJKLMNOP", "", ""} << QStringList{"ABCDEFGHIJKL", "", ""} << true;
        QTest::newRow("description past the cell")
            << QStringList{"K1", "", QString(60, 'd')} << QStringList{"K1", "", QString(60, 'd') + "more"} << true;
        QTest::newRow("Key ID set") << QStringList{blanks20, "", ""} << QStringList{"K1", "", ""} << false;
        QTest::newRow("Key ID other") << QStringList{"K1", "", ""} << QStringList{"K2", "", ""} << false;
        QTest::newRow("leading blank") << QStringList{"K1", "", ""} << QStringList{" K1", "", ""} << false;
        QTest::newRow("department case") << QStringList{"K1", "Sales", ""} << QStringList{"K1", "SALES", ""}
                                         << false;
        QTest::newRow("department cleared") << QStringList{"K1", "Sales", ""} << QStringList{"K1", " ", ""}
                                            << false;
        QTest::newRow("description in the middle")
            << QStringList{"K1", "", "back door"} << QStringList{"K1", "", "back gate"} << false;
        QTest::newRow("last shown character of the description")
            << QStringList{"K1", "", QString(59, 'd') + "x"} << QStringList{"K1", "", QString(60, 'd')} << false;
    }
    void recordsCompareAsThePageShowsThem()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        QFETCH(bool, same);
        const store::RecordText a{shown[0], shown[1], shown[2]};
        const store::RecordText b{stored[0], stored[1], stored[2]};
        QCOMPARE(store::sameRecordText(a, b), same);
        QCOMPARE(store::sameRecordText(b, a), same);
    }

    // Two programs on one store file: a save made against the record as it
    // was shown never writes over what the other program stored since.
    void anotherProgramsChangeIsNeverOverwritten()
    {
        System s;
        QVERIFY(s.save("10121 ", "K1", "Sales", "front").labelAvailable);
        auto saveAgainst = [&](const store::RecordText& shown, const QString& id, const QString& department) {
            store::KeyRecord r;
            r.systemNumber = s.n;
            r.pinCount = 5;
            r.page = 1;
            r.position = 0;
            r.cuts = "10121 ";
            r.keyId = id;
            r.department = department;
            r.description = "front";
            r.shown = shown;
            return store::saveKeyRecord(r);
        };
        // The record as the page's cell holds it.
        const store::RecordText shown{"K1" + QString(18, ' '), "Sales" + QString(29, ' '), "front" + QString(55, ' ')};
        QCOMPARE(store::storedRecordText(s.n, 1, 0, "10121 ", 5).description, QStringLiteral("front"));
        QVERIFY(saveAgainst(shown, "K1", "Sales").labelAvailable);

        const QString connection = QStringLiteral("other program");
        {
            QSqlQuery q(otherConnection(connection, s.fs.path()));
            QVERIFY(q.exec("UPDATE Patterns SET Description = 'back door' WHERE Label = 'K1          '"));
            QVERIFY(q.numRowsAffected() > 0);
        }
        QSqlDatabase::removeDatabase(connection);

        const QStringList departmentsBefore = System::departments();
        try {
            saveAgainst(shown, "K2", "Stores");
            QFAIL("the save wrote over the other program's change");
        } catch (const store::RecordChanged&) {
        }
        // Nothing of the refused save is in the store.
        QCOMPARE(System::labelsOf("10121"), QStringList{"K1          "});
        QCOMPARE(System::descriptionsOf("10121"), QStringList{"back door"});
        QCOMPARE(System::reserved(), QStringList{"K1"});
        QCOMPARE(System::departments(), departmentsBefore);

        // Against the record as it is now, the save goes through.
        const store::RecordText current = store::storedRecordText(s.n, 1, 0, "10121 ", 5);
        QCOMPARE(current.description, QStringLiteral("back door"));
        QVERIFY(saveAgainst(current, "K2", "Stores").labelAvailable);
        QCOMPARE(System::labelsOf("10121"), QStringList{"K2          "});
    }

    // Leaving a key whose fields were only touched saves it again; a save
    // that changes nothing must leave the store file as it was, and any
    // real change must still be written.
    void aSaveThatChangesNothingWritesNothing_data()
    {
        QTest::addColumn<QString>("first"); // the ID saved before
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("writes");
        QTest::newRow("the same record") << "A1" << "A1" << "SALES" << "Front door" << false;
        QTest::newRow("another description") << "A1" << "A1" << "SALES" << "Front door " << true;
        QTest::newRow("another department") << "A1" << "A1" << "STORES" << "Front door" << true;
        QTest::newRow("the ID in lower case") << "A1" << "a1" << "SALES" << "Front door" << true;
        QTest::newRow("another ID") << "A1" << "A2" << "SALES" << "Front door" << true;
        QTest::newRow("cleared") << "A1" << " " << "SALES" << "Front door" << true;
        QTest::newRow("cleared again") << " " << " " << "SALES" << "Front door" << false;
    }
    void aSaveThatChangesNothingWritesNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, id);
        QFETCH(QString, department);
        QFETCH(QString, description);
        QFETCH(bool, writes);
        System s;
        QVERIFY(s.save("10121 ", first, "SALES", "Front door").labelAvailable);
        const QByteArray digest = fileDigest(s.fs.path());
        const qint64 changes = writeCount();
        QVERIFY(s.save("10121 ", id, department, description).labelAvailable);
        QCOMPARE(writeCount() > changes, writes);
        if (!storesOnServer())
            QCOMPARE(fileDigest(s.fs.path()) != digest, writes);
        const bool clearing = store::clearsKeyId(id);
        QCOMPARE(System::labelsOf("10121"), QStringList{clearing ? QString(20, ' ') : store::labelColumn(id)});
        QCOMPARE(System::descriptionsOf("10121"), QStringList{clearing ? QString(16, ' ') : description});
    }

    void keyIdTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clears");
        QTest::addColumn<bool>("noId");
        QTest::addColumn<QString>("word");
        QTest::newRow("an ID") << "A1" << false << false << "A1";
        QTest::newRow("an ID of two words") << "AB 12" << false << false << "AB ";
        QTest::newRow("empty") << "" << true << true << "";
        QTest::newRow("one leading blank") << " A1" << true << false << " ";
        QTest::newRow("two leading blanks") << "  A1" << true << true << " ";
        QTest::newRow("blanks only") << "    " << true << true << " ";
    }
    void keyIdTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, clears);
        QFETCH(bool, noId);
        QFETCH(QString, word);
        QCOMPARE(store::clearsKeyId(text), clears);
        QCOMPARE(store::holdsNoKeyId(text), noId);
        QCOMPARE(store::firstWord(text), word);
    }

    void keysOfAMasterAndTheirHolders()
    {
        System s;
        s.save("10121 ", "A1");
        s.save("10141 ", "A10");
        s.save("30121 ", "B2");
        QCOMPARE(keysOfPattern("1012x"), QStringList{"A1          "});
        QCOMPARE(keysOfPattern("10xxx"), (QStringList{"A1          ", "A10         "}));
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES "
            "(?, 1, 'A1          ', 'U1', 'Smith Ann - OFFICE'), (?, 2, 'A10         ', 'U2', 'Jones Bob - OFFICE')",
            {s.n, s.n});
        QCOMPARE(store::unitsOfKey(s.n, "A1"), QStringList{"U1-Smith Ann - OFFICE"});
        QCOMPARE(store::unitsOfKey(s.n, "A10"), QStringList{"U2-Jones Bob - OFFICE"});
        QCOMPARE(store::unitsOfKey(s.n, "A"), QStringList{});
    }
};

QTEST_MAIN(TestKeyRecords)
#include "tst_keyrecords.moc"
