// The pinning window of the key selected in the main window: the pins of
// key against master with the brand's sizes, the questions before it opens,
// the rights, and its printed page.

#include "MainKit.h"

#include "mainview/frmPinningChart.h"
#include "ui/Busy.h"
#include "ui/Printer.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace mainkit;

namespace {

const QString MasterQuestion =
    QStringLiteral(" This Key is a Master Level Key! You should not key a cylinder to this Pattern!");
const QString SafetyRefusal =
    QStringLiteral("This Pattern is Not Recomended due to Safety Factor limitation");

// Bottom sizes "b0".."b9" and top sizes "t0".."t9" under a brand name.
void addBrand(const QString& name, const QString& bottom = QStringLiteral(".1"),
              const QString& top = QStringLiteral(".2"))
{
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    QVariantList values{name};
    for (const auto& [side, prefix] : {std::pair{"Bottom", bottom}, std::pair{"Top", top}})
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
            values << prefix + QString::number(i);
        }
    sql(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks), values);
}

struct Place {
    int page = 0;
    int position = -1;
};

// Where the key whose plain cuts start with `digits` (and, when given, whose
// safety mark is `mark`) lies.
Place placeOf(int system, const QString& digits, QChar mark = QChar())
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral(
        "SELECT Cuts, PageNumber, Position FROM Patterns WHERE SystemNumber = ? ORDER BY rowid"));
    q.addBindValue(system);
    if (!q.exec())
        qFatal("cannot read Patterns");
    while (q.next()) {
        const QString cuts = UnscrambleText(q.value(0).toString());
        if (!cuts.startsWith(digits))
            continue;
        if (!mark.isNull() && cuts.mid(store::runState().PinCount, 1) != QString(mark))
            continue;
        return {q.value(1).toInt(), q.value(2).toInt()};
    }
    return {};
}

QString texts(QLabel* const (&labels)[frmPinningChart::PositionCount],
              int count = frmPinningChart::PositionCount)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += labels[i]->text();
    return out;
}

QStringList sizeTexts(QLabel* const (&labels)[frmPinningChart::PositionCount], int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << labels[i]->text();
    return out;
}

frmPinningChart* shownPinning()
{
    return qobject_cast<frmPinningChart*>(visibleWindow("frmPinningChart"));
}

// A system in the main window, a key selected, Pinning pressed.
struct PinningFixture {
    FreshStore fs;
    GuiServices services;
    int n = 0;
    frmMain* main = nullptr;

    explicit PinningFixture(const SystemShape& shape = sixPins(), const Rights& rights = {})
    {
        n = createSystem(shape);
        main = openMain(n, rights);
    }
    void select(const Place& place) const { main->showKey(place.page, place.position); }
    frmPinningChart* pin() const
    {
        QTest::mouseClick(main->controls().cmdPinning, Qt::LeftButton);
        return shownPinning();
    }
};

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestPinningWindow : public QObject {
    Q_OBJECT

private slots:
    // Bottom pin = the smaller cut, top pin = the difference, with the sizes
    // of the system's brand (the later of two rows of its name).
    void pins_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QString>("top");

        QTest::newRow("change key") << "6"
                                    << "010103" << false << "010101"
                                    << "644222";
        QTest::newRow("the master key itself") << "6"
                                               << "654321" << true << "654321"
                                               << "000000";
        QTest::newRow("a block master") << "6"
                                        << "010121" << true << "010121"
                                        << "644200";
        QTest::newRow("five pins") << "5"
                                   << "10121" << false << "10101"
                                   << "82624";
        QTest::newRow("seven pins") << "7"
                                    << "2107650" << true << "2103210"
                                    << "4444440";
    }
    void pins()
    {
        QFETCH(QString, shape);
        QFETCH(QString, key);
        QFETCH(bool, asked);
        QFETCH(QString, bottom);
        QFETCH(QString, top);
        PinningFixture f(shape == "5" ? fivePins() : shape == "6" ? sixPins() : sevenPins());
        addBrand("SCHLAGE", "x", "y");
        addBrand("schlage");
        const Place place = placeOf(f.n, key);
        QVERIFY2(place.position >= 0, "no such key");
        f.select(place);
        frmPinningChart* w = f.pin();
        QVERIFY(w);

        QCOMPARE(f.services.dialogs.texts(), asked ? QStringList{MasterQuestion} : QStringList());
        if (asked)
            QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::OKCancel);
        const int n = key.size();
        QCOMPARE(texts(w->lblBottomPins, n), bottom);
        QCOMPARE(texts(w->lblTopPins, n), top);
        QStringList bottomSizes, topSizes;
        for (int i = 0; i < n; ++i) {
            bottomSizes << ".1" + bottom.mid(i, 1);
            topSizes << ".2" + top.mid(i, 1);
        }
        QCOMPARE(sizeTexts(w->lblBot, n), bottomSizes);
        QCOMPARE(sizeTexts(w->lblTop, n), topSizes);
        // Columns past the key's pins are hidden, their sizes empty.
        for (int i = 0; i < frmPinningChart::PositionCount; ++i) {
            QCOMPARE(w->lblTopPins[i]->isVisible(), i < n);
            QCOMPARE(w->lblBottomPins[i]->isVisible(), i < n);
            if (i >= n)
                QCOMPARE(w->lblTop[i]->text() + w->lblBot[i]->text(), QString());
        }
        // The header and the key's record, as the main window shows them.
        QCOMPARE(w->lblSystem->text(), f.main->controls().lblSystem->text());
        QCOMPARE(w->lblAddress->text(), QString("12 Mill Road"));
    }

    // A position that holds no key has no pins to show (five pins: no
    // pattern lies at 108), and asks nothing.
    void positionWithoutAKey()
    {
        PinningFixture f(fivePins());
        addBrand("Schlage");
        f.select({1, 108});
        frmPinningChart* w = f.pin();
        QVERIFY(w);
        QVERIFY(f.services.dialogs.boxes.isEmpty());
        QCOMPARE(w->lblSystem->text(), QString("North Campus"));
        QCOMPARE(texts(w->lblTopPins) + texts(w->lblBottomPins) + texts(w->lblTop) + texts(w->lblBot),
                 QString());
        QVERIFY(!w->lblTopPins[5]->isVisible());
    }

    // The seven-pin key 0000000 (master 8642020, page 1, cell 84) is a key:
    // its cut text is the one kept for positions without a pattern, yet it
    // is pinned like any other, master question included (it shares the
    // master's two zero cuts).
    void theKeyOfNoCutsIsPinned()
    {
        SystemShape shape = sevenPins();
        shape.master = QStringLiteral("8642020");
        PinningFixture f(shape);
        addBrand("Schlage");
        QCOMPARE(placeOf(f.n, "0000000").position, 84);
        f.select({1, 84});
        frmPinningChart* w = f.pin();
        QVERIFY(w);
        QCOMPARE(f.services.dialogs.texts(), QStringList{MasterQuestion});
        QCOMPARE(texts(w->lblBottomPins, 7), QStringLiteral("0000000"));
        QCOMPARE(texts(w->lblTopPins, 7), QStringLiteral("8642020"));
        QCOMPARE(w->lblBot[0]->text(), QStringLiteral(".10"));
    }

    // Cancel on the master-level question opens nothing.
    void cancelOnTheMasterQuestion()
    {
        PinningFixture f;
        f.select(placeOf(f.n, "654321"));
        f.services.dialogs.answer(ui::Answer::Cancel);
        QVERIFY(!f.pin());
        QCOMPARE(f.services.dialogs.texts(), QStringList{MasterQuestion});
        QTRY_VERIFY(!loadedWindow("frmPinningChart"));
    }

    // The sizes are those of the system's brand (Schlage here): none when no
    // row names it (deleted, or never given sizes), and never those of a
    // brand typed in the pin-size window meanwhile.
    void brandSizes_data()
    {
        QTest::addColumn<QStringList>("brands"); // rows, "name|bottom prefix|top prefix"
        QTest::addColumn<QString>("lastTyped");  // CurrentLockBrand as the pin-size window leaves it
        QTest::addColumn<QString>("topSizes");

        QTest::newRow("a brand without a row") << QStringList{"Medeco|.1|.2"} << "Schlage"
                                               << "";
        QTest::newRow("the later of two rows") << QStringList{"Schlage|a|b", "SCHLAGE|.1|.2"} << "Schlage"
                                               << ".26.24.24.22.22.22";
        QTest::newRow("another brand typed meanwhile")
            << QStringList{"Schlage|.1|.2", "Medeco|c|d"} << "Medeco"
            << ".26.24.24.22.22.22";
    }
    void brandSizes()
    {
        QFETCH(QStringList, brands);
        QFETCH(QString, lastTyped);
        QFETCH(QString, topSizes);
        PinningFixture f;
        for (const QString& b : brands)
            addBrand(b.section('|', 0, 0), b.section('|', 1, 1), b.section('|', 2, 2));
        f.select(placeOf(f.n, "010103"));
        store::runState().CurrentLockBrand = lastTyped;
        QTest::mouseClick(f.main->controls().cmdPinning, Qt::LeftButton);
        frmPinningChart* w = shownPinning();
        QVERIFY(w);
        QCOMPARE(texts(w->lblTopPins, 6), QString("644222"));
        QCOMPARE(texts(w->lblBottomPins, 6), QString("010101"));
        QCOMPARE(texts(w->lblTop), topSizes);
        QCOMPARE(texts(w->lblBot).isEmpty(), topSizes.isEmpty());
    }

    // The key's record is saved before the window opens; an unlabelled key
    // that breaks the safety factor is refused, a labelled one is pinned.
    void beforeOpening_data()
    {
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<bool>("opened");
        QTest::newRow("unlabelled, unsafe") << "" << false;
        QTest::newRow("labelled, unsafe") << "Boiler 1" << true;
    }
    void beforeOpening()
    {
        QFETCH(QString, keyId);
        QFETCH(bool, opened);
        PinningFixture f;
        const Place unsafe = placeOf(f.n, QString(), QLatin1Char('*'));
        QVERIFY2(unsafe.position >= 0, "the system has no unsafe key");
        f.select(unsafe);
        f.services.dialogs.boxes.clear();
        if (!keyId.isEmpty()) {
            f.main->controls().txtKeyID->setFocus();
            typeKeyId(f.main, keyId);
            typeDescription(f.main, "Boiler room");
        }
        frmPinningChart* w = f.pin();
        QCOMPARE(bool(w), opened);
        if (!opened) {
            QVERIFY(f.services.dialogs.texts().contains(SafetyRefusal));
            return;
        }
        QVERIFY(!f.services.dialogs.texts().contains(SafetyRefusal));
        QCOMPARE(w->lblKeyID->text(), keyId);
        QCOMPARE(w->lblDescription->text(), QString("Boiler room"));
        const QString digits = f.main->selectedKey().cellCuts.left(6);
        QCOMPARE(patternsWithCuts(f.n, digits).value(0).label.trimmed(), keyId);
    }

    // The window is a snapshot; each request opens it afresh.
    void snapshot()
    {
        PinningFixture f;
        addBrand("Schlage");
        f.select(placeOf(f.n, "010103"));
        QPointer<frmPinningChart> first = f.pin();
        QVERIFY(first);
        f.select(placeOf(f.n, "030103"));
        QCOMPARE(texts(first->lblBottomPins, 6), QString("010101"));
        QCOMPARE(texts(first->lblTopPins, 6), QString("644222"));

        frmPinningChart* second = f.pin();
        QVERIFY(second && second != first);
        QCOMPARE(texts(second->lblBottomPins, 6), QString("030101"));
        QTRY_VERIFY(!first);
        // Sizes saved since show at the next opening.
        sql("UPDATE Manufacturer SET Top2 = 'new'");
        QCOMPARE(second->lblTop[5]->text(), QString(".22"));
        QCOMPARE(f.pin()->lblTop[5]->text(), QString("new"));
    }

    // Without the right to read key cuts the window shows nothing of the key.
    void withoutReadPrintPinning()
    {
        Rights rights;
        rights.readPrintPinning = false;
        rights.alterKeyInformation = false;
        PinningFixture f(sixPins(), rights);
        addBrand("Schlage");
        f.select(placeOf(f.n, "654321"));
        QVERIFY(!f.main->controls().cmdPinning->isEnabled());
        QVERIFY(ui::navigator().open(ui::Window::frmPinningChart));
        frmPinningChart* w = shownPinning();
        QVERIFY(w);
        QVERIFY(f.services.dialogs.boxes.isEmpty());
        QString shown;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (((l->objectName().startsWith("lblTop") || l->objectName().startsWith("lblBot")) &&
                 !l->objectName().endsWith("Caption")) ||
                QStringList{"lblSystem", "lblAddress", "lblDepartment", "lblDescription", "lblKeyID"}
                    .contains(l->objectName()))
                shown += l->text();
        QCOMPARE(shown, QString());
    }

    // The buttons: Help with topic 300, OK back to the main window, Enter
    // for OK and Escape to close; the window sits at an eighth from the top.
    void buttonsAndPlace()
    {
        PinningFixture f;
        f.select(placeOf(f.n, "010103"));
        frmPinningChart* w = f.pin();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra - Pinning Pattern - North Campus"));
        const QRect screen = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        QVERIFY(screen.contains(frame));
        QVERIFY(qAbs(frame.top() - screen.top() - (screen.height() - frame.height()) / 8) <= 1);
        QVERIFY2(
            qAbs(frame.left() - screen.left() - (screen.width() - frame.width()) / 2) <= 1,
            qPrintable(QStringLiteral("%1 %2 %3").arg(frame.left()).arg(screen.width()).arg(frame.width())));

        QTest::mouseClick(w->cmdHelp, Qt::LeftButton);
        QCOMPARE(f.services.help.calls.last().topic, 300);

        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(!shownPinning());
        QVERIFY(f.main->isVisible());

        w = f.pin();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!shownPinning());
    }

    // A screen reader reads each pin label as its value, with its meaning.
    void accessibleValues()
    {
        PinningFixture f;
        addBrand("Schlage");
        f.select(placeOf(f.n, "010103"));
        frmPinningChart* w = f.pin();
        QVERIFY(w);
        struct Expect {
            QLabel* label;
            const char* name;
            const char* description;
        };
        const Expect expected[] = {
            {w->lblTopPins[2], "4", "Top pin 3"},          {w->lblTop[2], ".24", "Top pin 3 size"},
            {w->lblBottomPins[0], "0", "Bottom pin 1"},    {w->lblBot[1], ".11", "Bottom pin 2 size"},
            {w->lblSystem, "North Campus", "System Name"},
        };
        for (const Expect& e : expected) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.label);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString(e.name));
            QCOMPARE(a->text(QAccessible::Description), QString(e.description));
        }
    }

    // Print draws the window without its buttons on one page of the chosen
    // printer; a printer that fails says so; the buttons come back.
    void print_data()
    {
        QTest::addColumn<bool>("runReports");
        QTest::addColumn<bool>("printerWorks");
        QTest::newRow("printed") << true << true;
        QTest::newRow("printer fails") << true << false;
        QTest::newRow("without the right to run reports") << false << true;
    }
    void print()
    {
        QFETCH(bool, runReports);
        QFETCH(bool, printerWorks);
        Rights rights;
        rights.runReports = runReports;
        PinningFixture f(sixPins(), rights);
        addBrand("Schlage", ".1", ".2");
        f.select(placeOf(f.n, "010103"));
        frmPinningChart* w = f.pin();
        QVERIFY(w);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(printerWorks ? "pinning.pdf" : "no such folder/pinning.pdf");
        QPrinter& printer = ui::printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);

        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);

        for (QPushButton* b : {w->cmdHelp, w->cmdPrint, w->cmdOK})
            QVERIFY(b->isVisible());
        QCOMPARE(ui::busyDepth(), 0);
        if (!runReports) {
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(f.services.dialogs.boxes.isEmpty());
            return;
        }
        if (!printerWorks) {
            QCOMPARE(f.services.dialogs.boxes.size(), 1);
            QVERIFY(f.services.dialogs.boxes.first().text.contains("could not be printed"));
            // Another printer chosen afterwards serves.
            const QString good = dir.filePath("pinning.pdf");
            printer.setOutputFileName(good);
            QCOMPARE(printer.outputFileName(), good);
            QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
            QCOMPARE(f.services.dialogs.boxes.size(), 1);
            QVERIFY(QFile::exists(good));
            return;
        }
        QVERIFY(f.services.dialogs.boxes.isEmpty());
        QVERIFY(QFile::exists(pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // One page object besides the page tree.
        QCOMPARE(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the page's text is not read");
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.contains("6 4 4 2 2 2"), qPrintable(text));
        QVERIFY2(text.contains("0 1 0 1 0 1"), qPrintable(text));
        QVERIFY2(text.contains(".26 .24 .24 .22 .22 .22"), qPrintable(text));
        QVERIFY2(text.contains("North Campus"), qPrintable(text));
        for (const char* caption : {"Help", "Print", "OK"})
            QVERIFY2(!text.contains(QLatin1String(caption)), qPrintable(text));
    }
};

QTEST_MAIN(TestPinningWindow)
#include "tst_pinningwindow.moc"
