// The store's one change notice: which records each write announces, for
// which system, once its transaction has committed; nothing for a write
// that did not commit; and several writes before the event loop runs again
// go out as one notice per system.

#include "store/Changes.h"
#include "store/Departments.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/Store.h"
#include "store/Systems.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QCoreApplication>
#include <QtTest>

#include <functional>

using store::RecordKind;
using store::RecordKinds;

namespace {

// Every notice heard, as "system:kinds".
struct Listener {
    QStringList heard;
    QMetaObject::Connection link;
    Listener()
    {
        link = QObject::connect(&store::changeNotice(), &store::ChangeNotice::changed,
                                [this](int n, RecordKinds kinds) { heard << QStringLiteral("%1:%2").arg(n).arg(kinds.toInt()); });
    }
    ~Listener() { QObject::disconnect(link); }
    // Delivers the notices waiting in the event queue, then what was heard.
    QStringList delivered()
    {
        QCoreApplication::sendPostedEvents();
        return heard;
    }
};

QString notice(int n, RecordKinds kinds)
{
    return QStringLiteral("%1:%2").arg(n).arg(kinds.toInt());
}

} // namespace

class TestChangeNotice : public QObject {
    Q_OBJECT
private slots:
    void writesAnnounceWhatTheyChanged_data()
    {
        using Write = std::function<void(int)>;
        QTest::addColumn<Write>("write");
        QTest::addColumn<int>("kinds");
        QTest::newRow("a door saved") << Write([](int n) { store::SaveDoor(n, "101", "Hall", "Front"); })
                                      << int(RecordKind::Doors);
        QTest::newRow("a key user added") << Write([](int n) { store::addKeyUser(n, "Lee", "Kim", ""); })
                                          << int(RecordKind::KeyUsers);
        // Patterns and key users carry the name as well.
        QTest::newRow("a department renamed")
            << Write([](int n) {
                   sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'SALES')", {n});
                   store::renameDepartment(n, "SALES", "STORES");
               })
            << int(RecordKind::Departments | RecordKind::Keys | RecordKind::KeyUsers);
        QTest::newRow("a system deleted") << Write([](int n) { store::deleteSystem(n); })
                                          << int(store::everyRecordKind.toInt());
    }
    void writesAnnounceWhatTheyChanged()
    {
        QFETCH(std::function<void(int)>, write);
        QFETCH(int, kinds);
        FreshStore fs;
        const int n = createSystem(fivePins());
        createSystem(QStringLiteral("South Yard"));
        Listener listener;
        write(n);
        // Nothing goes out in the middle of the caller's work.
        QCOMPARE(listener.heard, QStringList{});
        QCOMPARE(listener.delivered(), QStringList{notice(n, RecordKinds::fromInt(kinds))});
    }

    // A transaction that does not commit (a failure on the way) announces nothing.
    void rolledBackWriteIsSilent()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        Listener listener;
        {
            store::Transaction transaction;
            transaction.touches(n, RecordKind::Doors);
            sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel) VALUES (?, 1, 'X')", {n});
        }
        QCOMPARE(listener.delivered(), QStringList{});
        QCOMPARE(FreshStore::count("Doors"), 0);
    }

    void writesTogetherGoOutAsOneNoticePerSystem()
    {
        FreshStore fs;
        const int n = createSystem(fivePins());
        const int other = createSystem(QStringLiteral("South Yard"));
        Listener listener;
        store::SaveDoor(n, "101", "Hall", "Front");
        store::addKeyUser(n, "Lee", "Kim", "");
        store::SaveDoor(other, "7", "Gate", "Yard");
        store::SaveDoor(n, "102", "Hall", "Back");
        QCOMPARE(listener.delivered(), (QStringList{notice(n, RecordKinds(RecordKind::Doors) | RecordKind::KeyUsers),
                                                    notice(other, RecordKind::Doors)}));
    }

    // Whether a window showing some kinds of one system's records reads them again.
    void whoseRecordsANoticeConcerns_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("concerns");
        const int doors = int(RecordKind::Doors);
        QTest::newRow("its system, a kind it shows") << 3 << doors << true;
        QTest::newRow("its system, among other kinds") << 3 << int(RecordKind::Doors | RecordKind::System) << true;
        QTest::newRow("its system, a kind it does not show") << 3 << int(RecordKind::KeyUsers) << false;
        QTest::newRow("another system") << 4 << doors << false;
        QTest::newRow("a system not known (another program)") << store::anySystem << doors << true;
    }
    void whoseRecordsANoticeConcerns()
    {
        QFETCH(int, system);
        QFETCH(int, kinds);
        QFETCH(bool, concerns);
        const RecordKinds shown = RecordKinds(RecordKind::Keys) | RecordKind::Doors;
        QCOMPARE(store::ChangeNotice::concerns(system, RecordKinds::fromInt(kinds), 3, shown), concerns);
    }
};

QTEST_MAIN(TestChangeNotice)
#include "tst_changenotice.moc"
