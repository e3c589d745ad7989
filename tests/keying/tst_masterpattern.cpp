// Which keys a master opens: the pattern of a master and the keys that fit it.

#include "keying/MasterPattern.h"

#include <QtTest>

class TestMasterPattern : public QObject {
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void fits_data();
    void fits();
    void aMasterOpensItsOwnKeysOnly();
};

void TestMasterPattern::patterns_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("systemMaster");
    QTest::addColumn<int>("pins");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("block master") << "10125" << "92705" << 5 << "1012x";
    QTest::newRow("page master") << "10705" << "92705" << 5 << "10xxx";
    QTest::newRow("the master key itself") << "92705" << "92705" << 5 << "xxxxx";
    QTest::newRow("safety mark after the cuts") << "10125*" << "92705 " << 5 << "1012x";
    QTest::newRow("seven pins") << "6543210" << "6540000" << 7 << "xxx321x";
    QTest::newRow("asterisks of a user who may not read cuts") << "*****" << "92705" << 5 << "*****";
    // A position without a cut is never free, also where the system master
    // has none either.
    QTest::newRow("master with fewer cuts than pins") << "10" << "92705" << 5 << "10   ";
    QTest::newRow("both short") << "9" << "9" << 5 << "x    ";
    QTest::newRow("system master short") << "92705" << "927" << 5 << "xxx05";
    QTest::newRow("no pins") << "92705" << "92705" << 0 << "";
}

void TestMasterPattern::patterns()
{
    QFETCH(QString, master);
    QFETCH(QString, systemMaster);
    QFETCH(int, pins);
    QFETCH(QString, pattern);
    QCOMPARE(keying::masterPattern(master, systemMaster, pins), pattern);
}

void TestMasterPattern::fits_data()
{
    QTest::addColumn<QString>("cuts");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("pins");
    QTest::addColumn<bool>("fits");
    QTest::newRow("agrees where held") << "10121 " << "1012x" << 5 << true;
    QTest::newRow("differs where held") << "10141 " << "1012x" << 5 << false;
    QTest::newRow("everything free") << "55555*" << "xxxxx" << 5 << true;
    QTest::newRow("mark after the cuts does not count") << "10121*" << "10121" << 5 << true;
    QTest::newRow("the key's last cut is compared") << "10122" << "10121" << 5 << false;
    // A key with fewer cuts than pins is no key of the system, whatever the
    // pattern leaves free.
    QTest::newRow("key with fewer cuts, all free") << "" << "xxxxx" << 5 << false;
    QTest::newRow("key with fewer cuts, prefix agrees") << "1012" << "1012x" << 5 << false;
    // A pattern with fewer positions than pins holds nothing open.
    QTest::newRow("short pattern") << "10121" << "10" << 5 << false;
    QTest::newRow("blank in the pattern") << "10121" << "10   " << 5 << false;
    QTest::newRow("blank against a blank") << "10 21" << "10 2x" << 5 << false;
    QTest::newRow("asterisks match no cut") << "10121" << "*****" << 5 << false;
    QTest::newRow("no pins") << "10121" << "xxxxx" << 0 << false;
}

void TestMasterPattern::fits()
{
    QFETCH(QString, cuts);
    QFETCH(QString, pattern);
    QFETCH(int, pins);
    QFETCH(bool, fits);
    QCOMPARE(keying::fitsPattern(cuts, pattern, pins), fits);
}

// The two together, as the side list and the report use them: a master with
// one cut missing opens no key, not every key that begins like it.
void TestMasterPattern::aMasterOpensItsOwnKeysOnly()
{
    const QStringList keys = {"10121 ", "10129 ", "30121 ", "1012"};
    auto opened = [&](const QString& master) {
        const QString pattern = keying::masterPattern(master, "92705", 5);
        QStringList out;
        for (const QString& k : keys)
            if (keying::fitsPattern(k, pattern, 5))
                out << k.trimmed();
        return out;
    };
    QCOMPARE(opened("10125"), (QStringList{"10121", "10129"}));
    QCOMPARE(opened("92705"), (QStringList{"10121", "10129", "30121"}));
    QCOMPARE(opened("1012"), QStringList{});
}

QTEST_APPLESS_MAIN(TestMasterPattern)
#include "tst_masterpattern.moc"
