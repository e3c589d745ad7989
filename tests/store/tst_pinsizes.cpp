// The pin-size writes: which Manufacturer rows a brand name reaches (the
// whole name, letter case aside, stored as typed), what is written, and that
// a refused write leaves every row as it was.

#include "store/PinSizeRows.h"
#include "store/PinSizes.h"
#include "store/Store.h"
#include "store/SystemRows.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Manufacturer rows as "Name:Bottom0,Bottom1,...,Bottom9/Top0,...,Top9",
// in stored order.
QStringList rows()
{
    // Reads every Manufacturer row back as one comparable string per row, so a test can take a
    // snapshot before a call and compare the whole table after it.
    QSqlQuery q(store::Store::db());
    // The column list ends up as Name, Bottom0..Bottom9, Top0..Top9 (21 columns), which fixes the
    // value() indexes used below.
    QString fields = QStringLiteral("Name");
    for (const char* side : {"Bottom", "Top"})
        for (int i = 0; i <= 9; ++i)
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
    // Ordering by rowid gives insertion order, so a newly added row always shows up last in the
    // list; any read failure stops the whole test run through qFatal.
    if (!q.exec(QStringLiteral("SELECT %1 FROM Manufacturer ORDER BY rowid").arg(fields)))
        qFatal("cannot read Manufacturer");
    QStringList out;
    while (q.next()) {
        QStringList bottom, top;
        // The column index is the position in the field list: Bottom3 is value(4) and Top3 is
        // value(14).
        for (int i = 0; i < 10; ++i) {
            bottom << q.value(1 + i).toString();
            top << q.value(11 + i).toString();
        }
        out << q.value(0).toString() + QLatin1Char(':') + bottom.join(QLatin1Char(',')) + QLatin1Char('/') +
                   top.join(QLatin1Char(','));
    }
    return out;
}

// Ten single blanks, which is what each side of a row holds after addBrandIfNew adds it.
QStringList blanks()
{
    return QStringList(10, QStringLiteral(" "));
}

// Builds the same text that rows() produces, so expected rows compare as plain strings.
QString row(const QString& name, const QStringList& bottom, const QStringList& top)
{
    return name + QLatin1Char(':') + bottom.join(QLatin1Char(',')) + QLatin1Char('/') +
           top.join(QLatin1Char(','));
}

// Ten sizes "<prefix>0".."<prefix>9".
QStringList sizes(const QString& prefix)
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << prefix + QString::number(i);
    return out;
}

void addRow(const QString& name, const QString& prefix)
{
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    QVariantList values{name};
    for (const char* side : {"Bottom", "Top"})
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
            values << prefix + QString::number(i);
        }
    sql(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks), values);
}

// A 37-character phrase repeated 12 times gives 444 characters, ending in a blank.
const QString longName = QStringLiteral("Schlage Everest Primus XP Restricted ").repeated(12);

} // namespace

class TestPinSizes : public QObject {
    Q_OBJECT

private slots:
    void addBrandIfNew_data()
    {
        QTest::addColumn<QStringList>("stored"); // names already in the table
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");

        QTest::newRow("empty table") << QStringList() << "Schlage" << true;
        QTest::newRow("same name") << QStringList{"Schlage"} << "Schlage" << false;
        QTest::newRow("other case") << QStringList{"Schlage"} << "sCHLAGE" << false;
        QTest::newRow("other case beyond ASCII") << QStringList{"Åbloy"} << "ÅBLOY" << false;
        // Matching compares the whole name, so a shorter or longer name counts as a different
        // brand.
        QTest::newRow("a prefix is another brand") << QStringList{"Schlage"} << "Sch" << true;
        QTest::newRow("a longer name is another brand") << QStringList{"Sch"} << "Schlage" << true;
        QTest::newRow("leading blanks are part of the name") << QStringList{"Schlage"} << "  Schlage" << true;
        QTest::newRow("a long name") << QStringList{"Schlage"} << longName << true;
        QTest::newRow("a quote in the name") << QStringList{"Schlage"} << "O'Brien \"Best\"; DROP" << true;
        // Empty or blank-only names return false and add no row.
        QTest::newRow("an empty name is refused") << QStringList() << "" << false;
        QTest::newRow("blanks only are refused") << QStringList{"Schlage"} << "   " << false;
        // The stored blank row does not make an empty name count as known; the result is false
        // only because blank names are refused.
        QTest::newRow("a stored empty row is no brand") << QStringList{""} << "" << false;
        QTest::newRow("a stored empty row does not stop a new brand") << QStringList{""} << "Yale" << true;
    }
    void addBrandIfNew()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(bool, added);
        FreshStore fs;
        for (const QString& name : stored)
            addRow(name, QStringLiteral("s"));
        const QStringList before = rows();

        // The call returns true only when it inserted a row.
        QCOMPARE(store::addBrandIfNew(typed), added);

        QStringList expected = before;
        // An added row is appended with the name exactly as typed, so the leading blanks in "
        // Schlage" are kept.
        if (added)
            expected << row(typed, blanks(), blanks());
        QCOMPARE(rows(), expected);
        // Whatever the name, the look-up finds the row by it; a blank name
        // finds none, not even a blank row stored earlier.
        QCOMPARE(store::pinSizesOfBrand(typed).has_value(), !typed.trimmed().isEmpty());
    }

    // A blank name names no brand: saving or deleting under it writes nothing,
    // a blank row stored earlier stays as it is and is left out of the list.
    void blankNamesNameNoBrand_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
    }
    void blankNamesNameNoBrand()
    {
        QFETCH(QString, brand);
        FreshStore fs;
        // A null name and a two-blank name, beside one real brand.
        addRow(QString(), QStringLiteral("e"));
        addRow(QStringLiteral("  "), QStringLiteral("b"));
        addRow(QStringLiteral("Medeco"), QStringLiteral("m"));
        const QStringList before = rows();

        // The return value is the number of rows written, here zero.
        QCOMPARE(store::savePinSizes(brand, sizes(QStringLiteral("x")), sizes(QStringLiteral("y"))), 0);
        QCOMPARE(store::deletePinSizes(brand), 0);
        QCOMPARE(rows(), before);
        // manufacturerNames leaves out both blank rows.
        QCOMPARE(store::manufacturerNames(), QStringList{"Medeco"});
    }

    void savePinSizes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("bottom");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<int>("written");
        QTest::addColumn<QStringList>("after"); // rows afterwards, "=" for one of `stored` unchanged

        // The prefix ".1" gives ".10".. ".19", and ".2" gives ".20".. ".29", each within four
        // characters.
        const QStringList b = sizes(QStringLiteral(".1"));
        const QStringList t = sizes(QStringLiteral(".2"));
        QTest::newRow("one row") << QStringList{"Medeco", "Schlage"} << "Schlage" << b << t << 1
                                 << QStringList{"=", row("Schlage", b, t)};
        // Every name that matches without regard to case gets the sizes (two rows here), and each
        // row keeps its own stored spelling.
        QTest::newRow("every row of the name, letter case aside")
            << QStringList{"Schlage", "Medeco", "SCHLAGE"} << "schlage" << b << t << 2
            << QStringList{row("Schlage", b, t), "=", row("SCHLAGE", b, t)};
        // Texts longer than four characters are cut to the first four (".14567" becomes ".145" and
        // "12345" becomes "1234"), and an empty text is stored as a single blank.
        QTest::newRow("sizes are free text of at most 4 characters")
            << QStringList{"Schlage"} << "Schlage"
            << QStringList{"1.5", "n/a", ".14567", "", " ", "ab", "x", "12345", "", "z"} << t << 1
            << QStringList{row("Schlage", {"1.5", "n/a", ".145", " ", " ", "ab", "x", "1234", " ", "z"}, t)};
        // Short lists are padded: one bottom size plus nine blanks, and an empty top list becomes
        // ten blanks.
        QTest::newRow("missing sizes are stored as blanks")
            << QStringList{"Schlage"} << "Schlage" << QStringList{".1"} << QStringList() << 1
            << QStringList{row("Schlage", QStringList{".1"} + QStringList(9, " "), blanks())};
        // With no matching row, one is appended under the name as typed, leading blanks included.
        QTest::newRow("a name without a row gets one") << QStringList{"Medeco"} << "  Kwikset" << b << t << 1
                                                       << QStringList{"=", row("  Kwikset", b, t)};
        // The uppercase long name still matches, and the row keeps the name as it was stored.
        QTest::newRow("a long name") << QStringList{longName} << longName.toUpper() << b << t << 1
                                     << QStringList{row(longName, b, t)};
    }
    void savePinSizes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, brand);
        QFETCH(QStringList, bottom);
        QFETCH(QStringList, top);
        QFETCH(int, written);
        QFETCH(QStringList, after);
        FreshStore fs;
        for (const QString& name : stored)
            addRow(name, QStringLiteral("s"));
        const QStringList before = rows();

        QCOMPARE(store::savePinSizes(brand, bottom, top), written);

        // Each "=" is replaced by the row at the same index taken before the call; this relies on
        // saving keeping row order.
        for (int i = 0; i < after.size(); ++i)
            if (after[i] == QLatin1String("="))
                after[i] = before.value(i);
        QCOMPARE(rows(), after);
    }

    void deletePinSizes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("every row of the name")
            << QStringList{"Schlage", "Medeco", "schlage"} << "SCHLAGE" << QStringList{"Medeco"};
        QTest::newRow("a prefix deletes nothing")
            << QStringList{"Schlage"} << "Sch" << QStringList{"Schlage"};
        // " yale" matches only " Yale", so one row is deleted and "Yale" stays.
        QTest::newRow("leading blanks count")
            << QStringList{" Yale", "Yale"} << " yale" << QStringList{"Yale"};
        QTest::newRow("a name without a row") << QStringList{"Yale"} << "Medeco" << QStringList{"Yale"};
    }
    void deletePinSizes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, brand);
        QFETCH(QStringList, left);
        FreshStore fs;
        for (const QString& name : stored)
            addRow(name, QStringLiteral("s"));

        // The expected return value is the number of rows that went; in the first row, 3 stored
        // minus 1 left gives 2.
        QCOMPARE(store::deletePinSizes(brand), int(stored.size() - left.size()));

        QStringList names;
        // The text before the first ':' is the name; none of these names contains a colon.
        for (const QString& r : rows())
            names << r.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(names, left);
        // Once deleted, the brand's sizes can no longer be found.
        QVERIFY(!store::pinSizesOfBrand(brand).has_value());
    }

    // A write the store refuses half-way leaves every row as it was, and the
    // caller gets the store's own text.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << "save";
        QTest::newRow("delete") << "delete";
        QTest::newRow("add") << "add";
    }
    void refusedWritesChangeNothing()
    {
        QFETCH(QString, action);
        FreshStore fs;
        // "schlage" matches the first and third rows; only the third is refused, so a save or
        // delete succeeds on one row and then fails on the next.
        addRow(QStringLiteral("Schlage"), QStringLiteral("a"));
        addRow(QStringLiteral("Medeco"), QStringLiteral("b"));
        addRow(QStringLiteral("SCHLAGE"), QStringLiteral("c"));
        // The second row of the name refuses any change; adding refuses every row.
        for (const QString when : {"UPDATE", "DELETE"})
            refuseWrites("refuse" + when, when + " ON Manufacturer", "pin sizes are locked", "OLD.Name = 'SCHLAGE'");
        // Every insert fails, so addBrandIfNew("Kwikset") is refused.
        refuseWrites("refuseINSERT", "INSERT ON Manufacturer", "pin sizes are locked");
        const QStringList before = rows();

        // This stays empty if nothing throws, which makes the check below fail.
        QString error;
        try {
            if (action == QLatin1String("save"))
                store::savePinSizes(QStringLiteral("schlage"), sizes(QStringLiteral("x")),
                                    sizes(QStringLiteral("y")));
            else if (action == QLatin1String("delete"))
                store::deletePinSizes(QStringLiteral("schlage"));
            else
                store::addBrandIfNew(QStringLiteral("Kwikset"));
        } catch (const store::StoreError& e) {
            error = e.description();
        }
        QVERIFY2(error.contains(QStringLiteral("pin sizes are locked")), qPrintable(error));
        // The first "Schlage" row is unchanged too, so the write that was accepted earlier was
        // undone along with the refused one.
        QCOMPARE(rows(), before);
        // The store takes the next write: no transaction was left open.
        dropRefusal("refuseUPDATE");
        // With the update refusal dropped, a write to Medeco returns one row written.
        QCOMPARE(store::savePinSizes(QStringLiteral("Medeco"), sizes(QStringLiteral("m")), {}), 1);
    }
};

// Runs every private slot as a test; each slot ending in _data supplies the rows for the slot of
// the same name.
QTEST_GUILESS_MAIN(TestPinSizes)
#include "tst_pinsizes.moc"
