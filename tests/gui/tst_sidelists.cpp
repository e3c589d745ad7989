// The three side lists of the main window: doors of the selected key (and of
// the keys a master opens), holders of its units, every Key ID with a jump.
#include "MainKit.h"

#include "keying/Layout.h"
#include "store/Queries.h"
#include "store/TextRules.h"

#include <QListWidget>

using namespace mainkit;

namespace {

QStringList entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void addDoor(int n, const QString& label, const QString& keyId)
{
    static int sequence = 0;
    sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
        "VALUES (?, ?, ?, 'Site', ?, ?)",
        {n, n * 10000 + ++sequence, label, "room " + label, store::labelColumn(keyId)});
}

// A five-pin system on page 1: A1, A10 and B2 in block 0 of column 0 (cells
// 0, 1, 2), C5 in block 1 (cell 5), with doors for each and one unassigned.
struct Fixture : MainFixture {
    explicit Fixture(const Rights& rights = {}) : MainFixture(rights)
    {
        give(0, "A1");
        give(1, "A10");
        give(2, "B2");
        give(5, "C5");
        addDoor(n, "D1", "A1");
        addDoor(n, "D2", "A10");
        addDoor(n, "D3", "B2");
        addDoor(n, "D5", "C5");
        addDoor(n, "D9", "");
        store::runState().DoorsView = store::queries::doors(n);
    }
    void give(int cell, const QString& id)
    {
        clickCell(w, cell);
        typeKeyId(w, id);
        clickCell(w, cell == 50 ? 51 : 50);
    }
};

} // namespace

class TestSideLists : public QObject {
    Q_OBJECT
private slots:
    // A master's doors are those of the keys it opens, found from its cuts
    // as the page view holds them, also for a user who sees asterisks.
    void doorsOfTheSelectedKey_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("id"); // given to the cell first when not empty
        QTest::addColumn<bool>("readCuts");
        QTest::addColumn<QStringList>("doors");
        const QStringList block{"D1 room D1", "D2 room D2", "D3 room D3"};
        const QStringList page{"D1 room D1", "D2 room D2", "D3 room D3", "D5 room D5"};
        for (const bool readCuts : {true, false}) {
            const char* who = readCuts ? "" : ", cuts hidden";
            QTest::addRow("change key A1, not A10%s", who) << 0 << "" << readCuts << QStringList{"D1 room D1"};
            QTest::addRow("change key A10%s", who) << 1 << "" << readCuts << QStringList{"D2 room D2"};
            QTest::addRow("block master: its block%s", who) << 4 << "BM" << readCuts << block;
            QTest::addRow("page master: its page%s", who) << 104 << "PM" << readCuts << page;
            QTest::addRow("key without an ID%s", who) << 3 << "" << readCuts << QStringList{"None"};
        }
    }
    void doorsOfTheSelectedKey()
    {
        QFETCH(int, cell);
        QFETCH(QString, id);
        QFETCH(bool, readCuts);
        QFETCH(QStringList, doors);
        Rights rights;
        rights.readPrintPinning = readCuts;
        Fixture f(rights);
        QVERIFY(f.w);
        if (!id.isEmpty())
            f.give(cell, id);
        clickCell(f.w, cell);
        QTest::mouseClick(f.w->controls().cmdListDoors, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstActiveDoors), doors);
        // A new selection empties the list again.
        clickCell(f.w, 60);
        QCOMPARE(f.w->controls().lstActiveDoors->count(), 0);
    }

    void masterDoorsCountAnIdTheKeyHeldBefore()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "A1X"); // D1 still names A1, which stays reserved for this key
        f.give(4, "BM");
        clickCell(f.w, 4);
        QTest::mouseClick(f.w->controls().cmdListDoors, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstActiveDoors), (QStringList{"D1 room D1", "D2 room D2", "D3 room D3"}));
    }

    void holdersOfTheSelectedKeysUnits()
    {
        Fixture f;
        QVERIFY(f.w);
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES "
            "(?, 1, 'A1          ', 'U1', 'Smith Ann - OFFICE'), (?, 2, 'A10         ', 'U2', 'Jones Bob - OFFICE'), "
            "(?, 3, 'A1          ', 'U3', 'Lee Kim - STORES')",
            {f.n, f.n, f.n});
        clickCell(f.w, 0);
        QTest::mouseClick(f.w->controls().cmdListUsers, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstKeyUsers), (QStringList{"U1-Smith Ann - OFFICE", "U3-Lee Kim - STORES"}));
        // Just typed, not yet saved: the same ID, the same holders.
        clickCell(f.w, 7);
        typeKeyId(f.w, "A10");
        QTest::mouseClick(f.w->controls().cmdListUsers, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstKeyUsers), QStringList{"U2-Jones Bob - OFFICE"});
        clickCell(f.w, 3);
        QTest::mouseClick(f.w->controls().cmdListUsers, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstKeyUsers), QStringList{"None"});
    }

    void allKeyIdsListAndJump()
    {
        Fixture f;
        QVERIFY(f.w);
        // Two IDs alike in their first eight characters, on pages 1 and 3.
        f.give(8, "ABCDEFGH1");
        f.w->controls().scrlPage->setValue(3);
        const QString cutsOnPage3 = f.w->cells().CellCuts[12];
        f.give(12, "ABCDEFGH2");
        f.w->controls().scrlPage->setValue(1);
        QTest::mouseClick(f.w->controls().cmdKeyList, Qt::LeftButton);
        const QStringList listed = entries(f.w->controls().lstAllIDs);
        QCOMPARE(listed.size(), 6);
        QCOMPARE(listed.first(), store::labelColumn("A1") + " " + QString(34, ' '));
        QVERIFY(listed.contains(store::labelColumn("ABCDEFGH2") + " " + QString(34, ' ')));

        QListWidgetItem* second = f.w->controls().lstAllIDs->findItems("ABCDEFGH2", Qt::MatchStartsWith).first();
        const QRect at = f.w->controls().lstAllIDs->visualItemRect(second);
        QTest::mouseClick(f.w->controls().lstAllIDs->viewport(), Qt::LeftButton, {}, at.center());
        QCOMPARE(store::runState().CurrentPage, 3);
        QCOMPARE(f.w->controls().scrlPage->value(), 3);
        QCOMPARE(store::runState().CurrentPosition, 12);
        QCOMPARE(f.w->cells().CellCuts[12], cutsOnPage3);
        QCOMPARE(f.w->controls().txtKeyID->text().trimmed(), QStringLiteral("ABCDEFGH2"));
        QCOMPARE(f.w->cells().CellState[12] % 20, 11);
    }

    // A jump selects the key it lands on and nothing on the way: the cell
    // at the old position on the new page may hold an unlabelled pattern
    // that is not recommended, and its warning has no business there.
    void jumpWarnsAboutNoKeyOnTheWay()
    {
        Fixture f;
        QVERIFY(f.w);
        // A page with a marked unlabelled pattern at some position, and a
        // labelled key elsewhere on that page.
        int page = 0;
        int marked = -1;
        for (int p = 2; p <= f.w->controls().scrlPage->maximum() && marked < 0; ++p) {
            f.w->controls().scrlPage->setValue(p);
            for (int k = 0; k < 100 && marked < 0; ++k)
                if (f.w->cells().CellCuts[k].endsWith('*') && f.w->cells().CellLabel[k].startsWith(' '))
                    marked = k, page = p;
        }
        QVERIFY(marked >= 0);
        int target = -1;
        for (int k = 0; k < 100 && target < 0; ++k)
            if (k != marked && !f.w->cells().CellEmpty[k] && !keying::CheckMaster(k)
                && !f.w->cells().CellCuts[k].endsWith('*'))
                target = k;
        QVERIFY(target >= 0);
        f.give(target, "FAR");
        f.w->controls().scrlPage->setValue(1);
        clickCell(f.w, marked);
        f.services.dialogs.boxes.clear();

        QTest::mouseClick(f.w->controls().cmdKeyList, Qt::LeftButton);
        QListWidgetItem* far = f.w->controls().lstAllIDs->findItems("FAR", Qt::MatchStartsWith).first();
        QTest::mouseClick(f.w->controls().lstAllIDs->viewport(), Qt::LeftButton, {}, f.w->controls().lstAllIDs->visualItemRect(far).center());
        QCOMPARE(store::runState().CurrentPage, page);
        QCOMPARE(store::runState().CurrentPosition, target);
        QCOMPARE(f.w->controls().txtKeyID->text().trimmed(), QString("FAR"));
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
    }

    // The side lists sort without regard to letter case: a1, A10, b2, B3
    // and so on, however the IDs and doors were written.
    void sideListsSortWithoutRegardToCase()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(10, "b7");
        f.give(11, "a9");
        f.give(12, "C0");
        addDoor(f.n, "b-side", "A1");
        addDoor(f.n, "A-side", "A1");
        addDoor(f.n, "c-side", "A1");
        store::runState().DoorsView = store::queries::doors(f.n);
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES "
            "(?, 1, 'A1          ', 'u2', 'Smith Ann - OFFICE'), (?, 2, 'A1          ', 'U1', 'Jones Bob - OFFICE')",
            {f.n, f.n});

        QTest::mouseClick(f.w->controls().cmdKeyList, Qt::LeftButton);
        QStringList ids;
        for (const QString& e : entries(f.w->controls().lstAllIDs))
            ids << e.left(12).trimmed();
        QCOMPARE(ids, (QStringList{"A1", "A10", "a9", "B2", "b7", "C0", "C5"}));

        clickCell(f.w, 0);
        QTest::mouseClick(f.w->controls().cmdListDoors, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstActiveDoors),
                 (QStringList{"A-side room A-side", "b-side room b-side", "c-side room c-side", "D1 room D1"}));
        QTest::mouseClick(f.w->controls().cmdListUsers, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstKeyUsers), (QStringList{"U1-Jones Bob - OFFICE", "u2-Smith Ann - OFFICE"}));
    }

    void allKeyIdsOfASystemWithoutIdsIsNone()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QTest::mouseClick(w->controls().cmdKeyList, Qt::LeftButton);
        QCOMPARE(entries(w->controls().lstAllIDs), QStringList{"None"});
        QTest::mouseClick(w->controls().lstAllIDs->viewport(), Qt::LeftButton, {},
                          w->controls().lstAllIDs->visualItemRect(w->controls().lstAllIDs->item(0)).center());
        QCOMPARE(store::runState().CurrentPosition, 0);
        QCOMPARE(store::runState().CurrentPage, 1);
    }
};

QTEST_MAIN(TestSideLists)
#include "tst_sidelists.moc"
