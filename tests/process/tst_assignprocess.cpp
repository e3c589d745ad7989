// Assignment actions run by a separate program on the same store file: one
// that goes through, one that waits while another program writes, and one
// that gives up with the store's own text and leaves everything as it was.

#include "../store/AssignKit.h"

#include "store/Departments.h"
#include "store/KeyUsers.h"
#include "support/TestStore.h"

#include <QProcess>

using namespace assignkit;

namespace {

struct Site {
    FreshStore fs;
    int n = createSystem(fivePins());
    QString a1 = store::keyCaption(store::keyUsersKeyEntry("A1", ""));
    Site()
    {
        label(n, 1, 0, "A1", "Sales");
        store::addKeyUser(n, "Smith", "John", "SALES");
        store::issueUnit(n, a1, "1");
        store::assignUser(n, a1, "1", "Smith John - SALES");
    }
    QStringList renameArgs() const { return {fs.path(), "rename", QString::number(n), "SALES", "Stores"}; }
};

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run finish(QProcess& p)
{
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("assign_probe did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

Run probe(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(CYL_ASSIGN_PROBE), args);
    return finish(p);
}

QStringList everyDepartment(int n)
{
    return column("SELECT Department FROM Department WHERE SystemNumber = ? UNION ALL "
                  "SELECT Department FROM KeyUsers WHERE SystemNumber = ? UNION ALL "
                  "SELECT trim(Department) FROM Patterns WHERE SystemNumber = ? AND Label = ?",
                  {n, n, n, store::labelColumn("A1")});
}

} // namespace

class TestAssignProcess : public QObject {
    Q_OBJECT

private slots:
    void actionsGoThrough()
    {
        Site s;
        const Run unit = probe({s.fs.path(), "delete-unit", QString::number(s.n), s.a1, "1"});
        QCOMPARE(unit.exitCode, 0);
        QCOMPARE(unit.out, QString("1 units, 1 holders"));
        QCOMPARE(FreshStore::count("KeyUnit"), 0);
        QCOMPARE(FreshStore::count("UsertoUnit"), 0);

        const Run door = probe({s.fs.path(), "save-door", QString::number(s.n), "Gate", "Yard", "Steel"});
        QCOMPARE(door.exitCode, 0);
        QCOMPARE(door.out, QString("added 10001"));

        const Run rename = probe(s.renameArgs());
        QCOMPARE(rename.exitCode, 0);
        QCOMPARE(rename.out, QString("STORES"));
        QCOMPARE(everyDepartment(s.n), QStringList({"STORES", "STORES", "STORES"}));
    }

    // Another program holds the write lock for a while: the action waits
    // for it instead of failing.
    void actionWaitsForAnotherWriter()
    {
        Site s;
        QSqlQuery lock(store::Store::db());
        QVERIFY(lock.exec("BEGIN IMMEDIATE"));
        QVERIFY(lock.exec("UPDATE KeySystem SET Address = 'held'"));
        QProcess p;
        p.start(QStringLiteral(CYL_ASSIGN_PROBE), s.renameArgs());
        QVERIFY(p.waitForStarted());
        // It must not give up while the lock is held.
        QVERIFY2(!p.waitForFinished(1000), qPrintable(p.readAllStandardError()));
        QVERIFY(lock.exec("COMMIT"));
        const Run rename = finish(p);
        QCOMPARE(rename.exitCode, 0);
        QCOMPARE(everyDepartment(s.n), QStringList({"STORES", "STORES", "STORES"}));
    }

    // The lock outlasts the wait: the action reports the store's text and
    // nothing of it stays.
    void actionGivesUpAndWritesNothing()
    {
        Site s;
        QSqlQuery lock(store::Store::db());
        QVERIFY(lock.exec("BEGIN IMMEDIATE"));
        QVERIFY(lock.exec("UPDATE KeySystem SET Address = 'held'"));
        const Run rename = probe(s.renameArgs());
        QVERIFY(lock.exec("COMMIT"));
        QCOMPARE(rename.exitCode, 1);
        QVERIFY2(rename.err.contains("locked"), qPrintable(rename.err));
        QCOMPARE(everyDepartment(s.n), QStringList({"SALES", "SALES", "Sales"}));
    }
};

QTEST_GUILESS_MAIN(TestAssignProcess)
#include "tst_assignprocess.moc"
