// The watcher of other programs' writes: a commit made through another
// connection to the same file is announced as a change of every kind of
// record of an unknown system; the run's own writes, another connection's
// reads and its rolled-back work are not; the timer looks by itself; and a
// closed store is no longer watched.

#include "store/ChangeWatcher.h"
#include "store/Changes.h"
#include "store/Doors.h"
#include "store/Store.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using store::RecordKinds;

namespace {

// A second connection to the store file, as another program on the same
// file has.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qFatal("the second connection did not open");
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    void exec(const QString& statement) const
    {
        QSqlQuery q(db());
        if (!q.exec(statement))
            qFatal("the second connection failed: %s", qPrintable(statement));
    }

private:
    const QString name = QStringLiteral("other-program");
};

const QString addDepartment = QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (1, 'STORES')");

// Whether the watcher's notice (unknown system, every kind) is among those
// delivered since the spy began.
bool heardOtherProgram(const QSignalSpy& spy)
{
    for (const QList<QVariant>& args : spy) {
        if (args.at(0).toInt() == store::anySystem &&
            args.at(1).value<RecordKinds>() == store::everyRecordKind)
            return true;
    }
    return false;
}

// Long enough that the timer never looks during a case that looks itself.
constexpr int neverDuringTheCase = 3600 * 1000;

} // namespace

class TestChangeWatcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<store::RecordKinds>(); }

    void looksFindOnlyOtherProgramsCommits_data()
    {
        using Act = std::function<void(OtherProgram&)>;
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("announced");
        QTest::newRow("nothing happened") << Act([](OtherProgram&) {}) << false;
        QTest::newRow("another program adds a department") << Act([](OtherProgram& other) {
            other.exec(addDepartment);
        }) << true;
        QTest::newRow("another program only reads") << Act([](OtherProgram& other) {
            other.exec(QStringLiteral("SELECT count(*) FROM Department"));
        }) << false;
        QTest::newRow("another program's work rolled back") << Act([](OtherProgram& other) {
            QVERIFY(other.db().transaction());
            other.exec(addDepartment);
            QVERIFY(other.db().rollback());
        }) << false;
        // The run's own commit leaves data_version on its connection as it is.
        QTest::newRow("the run's own write") << Act([](OtherProgram&) {
            store::SaveDoor(1, "101", "Hall", "Front");
        }) << false;
        QTest::newRow("the run's own write, then another program's") << Act([](OtherProgram& other) {
            store::SaveDoor(1, "101", "Hall", "Front");
            other.exec(addDepartment);
        }) << true;
    }
    void looksFindOnlyOtherProgramsCommits()
    {
        QFETCH(std::function<void(OtherProgram&)>, act);
        QFETCH(bool, announced);
        FreshStore fs;
        QCOMPARE(createSystem(fivePins()), 1);
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);

        act(other);
        QCOMPARE(watcher.look(), announced);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(heardOtherProgram(spy), announced);
        // One change is announced once.
        QVERIFY(!watcher.look());
    }

    // A look while another program holds the file for its write finds
    // nothing and loses nothing: the commit is announced by the next look.
    void aBusyFileIsLookedAtAgain()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        other.exec(addDepartment);
        QVERIFY(!watcher.look());
        other.exec(QStringLiteral("COMMIT"));
        QVERIFY(watcher.look());
    }

    // A commit made before the watch began is not news.
    void startsFromTheStoreAsItIs()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        other.exec(addDepartment);
        store::ChangeWatcher watcher;
        watcher.start(neverDuringTheCase);
        QVERIFY(!watcher.look());
    }

    // Nobody asks: the timer looks, and the notice goes out.
    void theTimerLooksByItself()
    {
        FreshStore fs;
        OtherProgram other(fs.path());
        store::ChangeWatcher watcher;
        watcher.start(20);
        QSignalSpy spy(&store::changeNotice(), &store::ChangeNotice::changed);
        other.exec(addDepartment);
        QTRY_VERIFY_WITH_TIMEOUT(heardOtherProgram(spy), 10000);
    }

    // Closing the store stops the run's watcher; a store opened again is
    // watched from where it stands, with nothing announced for the change
    // of connection.
    void closingTheStoreStopsTheWatch()
    {
        FreshStore fs;
        store::ChangeWatcher& watcher = store::otherPrograms();
        watcher.start(neverDuringTheCase);
        QVERIFY(watcher.isWatching());
        store::Store::close();
        QVERIFY(!watcher.isWatching());
        QVERIFY(!watcher.look());

        QString error;
        QVERIFY2(store::Store::open(fs.path(), &error), qPrintable(error));
        watcher.start(neverDuringTheCase);
        QVERIFY(!watcher.look());
        OtherProgram other(fs.path());
        other.exec(addDepartment);
        QVERIFY(watcher.look());
        store::Store::close();
    }
};

QTEST_MAIN(TestChangeWatcher)
#include "tst_changewatcher.moc"
