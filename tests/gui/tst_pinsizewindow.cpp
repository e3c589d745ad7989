// The pin-size window driven as a person drives it: which sizes it shows on
// opening, on choosing and on leaving the brand field, the period that ends
// a size, Save and Delete with and without the right, and the keyboard.

#include "MainKit.h"

#include "assign/frmManufacturer.h"
#include "store/PinSizeRows.h"

#include <QApplication>

namespace {

// Ten sizes "<prefix>0".."<prefix>9", each at most 4 characters.
QStringList sizes(const QString& prefix)
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << prefix + QString::number(i);
    return out;
}

// A Manufacturer row whose bottom sizes are "<prefix>b0".. and top sizes "<prefix>t0"..
void addBrand(const QString& name, const QString& prefix)
{
    QString fields = QStringLiteral("Name");
    QString marks = QStringLiteral("?");
    QVariantList values{name};
    for (const char* side : {"Bottom", "Top"})
        for (int i = 0; i <= 9; ++i) {
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
            marks += QStringLiteral(", ?");
            values << prefix + QChar(side[0]).toLower() + QString::number(i);
        }
    sql(QStringLiteral("INSERT INTO Manufacturer (%1) VALUES (%2)").arg(fields, marks), values);
}

QStringList bottomOf(const QString& prefix)
{
    return sizes(prefix + QLatin1Char('b'));
}
QStringList topOf(const QString& prefix)
{
    return sizes(prefix + QLatin1Char('t'));
}

// Every row as "Name=b0,..,b9/t0,..,t9", in stored order.
QStringList storedRows()
{
    QSqlQuery q(store::Store::db());
    QString fields = QStringLiteral("Name");
    for (const char* side : {"Bottom", "Top"})
        for (int i = 0; i <= 9; ++i)
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
    if (!q.exec(QStringLiteral("SELECT %1 FROM Manufacturer ORDER BY rowid").arg(fields)))
        qFatal("cannot read Manufacturer");
    QStringList out;
    while (q.next()) {
        QStringList b, t;
        for (int i = 0; i < 10; ++i) {
            b << q.value(1 + i).toString();
            t << q.value(11 + i).toString();
        }
        out << q.value(0).toString() + QLatin1Char('=') + b.join(QLatin1Char(',')) + QLatin1Char('/') +
                   t.join(QLatin1Char(','));
    }
    return out;
}

QString rowText(const QString& name, const QStringList& b, const QStringList& t)
{
    return name + QLatin1Char('=') + b.join(QLatin1Char(',')) + QLatin1Char('/') + t.join(QLatin1Char(','));
}

// A fresh store, rights, the brand last chosen, and the window opened as the
// Assignments, Pin Sizes menu opens it.
struct PinFixture {
    FreshStore fs;
    GuiServices services;
    frmManufacturer* w = nullptr;

    explicit PinFixture(const QString& currentBrand, const QStringList& brands = {}, bool createSystem = true)
    {
        for (const QString& b : brands)
            addBrand(b.section(QLatin1Char('|'), 0, 0), b.section(QLatin1Char('|'), 1, 1));
        auto& rs = store::runState();
        rs.ProgramTitle = QStringLiteral("Cylindra for Test Locks");
        rs.CreateSystem = createSystem;
        rs.CurrentLockBrand = currentBrand;
        open();
    }
    void open()
    {
        ui::navigator().open(ui::Window::frmManufacturer);
        w = ui::FormSlot<frmManufacturer>::loaded();
        if (w && !QTest::qWaitForWindowActive(w))
            qWarning("the pin-size window did not become active");
    }
    // Types a brand into the brand field and leaves it with Tab.
    void typeBrand(const QString& brand) const
    {
        w->cmbLockBrand->setFocus(Qt::MouseFocusReason);
        w->cmbLockBrand->lineEdit()->selectAll();
        w->cmbLockBrand->lineEdit()->del();
        QTest::keyClicks(w->cmbLockBrand->lineEdit(), brand);
        QTest::keyClick(w->cmbLockBrand, Qt::Key_Tab);
    }
    // Goes to the first size box (leaving the brand field) and fills the boxes.
    void typeSizes(const QStringList& bottom, const QStringList& top) const
    {
        QTest::mouseClick(w->txtBottom[0], Qt::LeftButton);
        for (int i = 0; i < 10; ++i) {
            w->txtBottom[i]->setText(bottom.value(i));
            w->txtTop[i]->setText(top.value(i));
        }
    }
    QStringList brandList() const
    {
        QStringList out;
        for (int i = 0; i < w->cmbLockBrand->count(); ++i)
            out << w->cmbLockBrand->itemText(i);
        return out;
    }
};

} // namespace

class TestPinSizeWindow : public QObject {
    Q_OBJECT

private slots:
    void controls()
    {
        PinFixture f(QStringLiteral("Schlage"));
        frmManufacturer* w = f.w;
        QVERIFY(w && w->isVisible());
        // A caption of its own, for the task bar and a screen reader.
        QCOMPARE(w->windowTitle(), QString("Cylindra - Pin Sizes"));
        for (int i = 0; i < 10; ++i) {
            for (QLineEdit* box : {w->txtBottom[i], w->txtTop[i]}) {
                QCOMPARE(box->maxLength(), 4);
                QCOMPARE(w->findChild<QLineEdit*>(box->objectName()), box);
            }
            QCOMPARE(w->txtBottom[i]->objectName(), QStringLiteral("txtBottom(%1)").arg(i));
            QCOMPARE(w->txtTop[i]->objectName(), QStringLiteral("txtTop(%1)").arg(i));
            QCOMPARE(w->lblBottomNumber[i]->text(), QString::number(i));
            QCOMPARE(w->txtBottom[i]->accessibleName(), QStringLiteral("Bottom Pin %1").arg(i));
            QCOMPARE(w->txtTop[i]->accessibleName(), QStringLiteral("Top Pin %1").arg(i));
            QCOMPARE(w->txtBottom[i]->isVisible(), true);
            QCOMPARE(w->txtTop[i]->isVisible(), i != 0);
            QCOMPARE(w->lblTopNumber[i]->isVisible(), i != 0);
        }
        QCOMPARE(w->cmdRecord->text(), QString("&Save"));
        QCOMPARE(w->Command1->text(), QString("&Delete"));
        QCOMPARE(w->cmdHelp->text(), QString("&Help"));
        QCOMPARE(w->lblPinDetails->text(), QString("Pin Details for"));
        QCOMPARE(w->lblBottomPin->text(), QString("Bottom Pin"));
        QCOMPARE(w->lblTopPin->text(), QString("Top Pin"));
        QCOMPARE(w->lblInstructions->text(),
                 QString("Enter the pin size for each pin. ie  .145 (Tab to Advance)"));
        QCOMPARE(w->cmbLockBrand->accessibleName(), QString("Pin Details for"));
        // Placed at a quarter of the free screen, wholly on it.
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY(screen.contains(w->frameGeometry()));
        QVERIFY(qAbs(w->frameGeometry().left() - screen.left() -
                     (screen.width() - w->frameGeometry().width()) / 4) <= 1);
    }

    // Opening shows every brand in stored order and the sizes of the brand
    // last chosen, the later of two rows of one name; choosing from the
    // list shows the earlier.
    void openingAndChoosing_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("opened"); // bottom sizes shown on opening
        QTest::addColumn<int>("chosen");         // list entry chosen then
        QTest::addColumn<QStringList>("choice"); // bottom sizes shown after choosing

        QTest::newRow("two rows of one name") << "Schlage" << bottomOf("c") << 0 << bottomOf("a");
        QTest::newRow("other letter case") << "SCHLAGE" << bottomOf("c") << 1 << bottomOf("b");
        QTest::newRow("brand without a row") << "Kwikset" << QStringList(10, QString()) << 2 << bottomOf("a");
    }
    void openingAndChoosing()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, opened);
        QFETCH(int, chosen);
        QFETCH(QStringList, choice);
        PinFixture f(current, {"Schlage|a", "Medeco|b", "schlage|c"});
        QCOMPARE(f.brandList(), QStringList({"Schlage", "Medeco", "schlage"}));
        QCOMPARE(f.w->cmbLockBrand->currentText(), current);
        QCOMPARE(f.w->bottomTexts(), opened);

        // Down from the field goes down the list, as a choice.
        f.w->cmbLockBrand->setFocus();
        f.w->cmbLockBrand->setCurrentIndex(chosen - 1);
        if (chosen == 0)
            f.w->cmbLockBrand->setCurrentIndex(-1);
        QTest::keyClick(f.w->cmbLockBrand, Qt::Key_Down);
        QCOMPARE(f.w->cmbLockBrand->currentIndex(), chosen);
        QCOMPARE(f.w->bottomTexts(), choice);
        QCOMPARE(f.w->topTexts().mid(1), chosen == 1 ? topOf("b").mid(1) : topOf("a").mid(1));
    }

    // Leaving the brand field: a stored brand (letter case aside, the whole
    // name) shows its sizes and adds nothing; a new one is added at once,
    // keeps the sizes shown and takes the focus to the first size.
    void leavingTheBrandField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("stored brand, later of two rows") << "Schlage" << false << bottomOf("c");
        QTest::newRow("stored brand in other case") << "mEDECO" << false << bottomOf("b");
        QTest::newRow("a prefix is a new brand") << "Sch" << true << bottomOf("b");
        QTest::newRow("new brand") << "Kwikset" << true << bottomOf("b");
        QTest::newRow("leading blanks") << "  Medeco" << true << bottomOf("b");
        QTest::newRow("a long name") << QString("Best Access Systems ").repeated(20) << true << bottomOf("b");
    }
    void leavingTheBrandField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, added);
        QFETCH(QStringList, shown);
        PinFixture f("Medeco", {"Schlage|a", "Medeco|b", "Schlage|c"});
        QCOMPARE(f.w->bottomTexts(), bottomOf("b"));

        f.typeBrand(typed);

        QCOMPARE(store::runState().CurrentLockBrand, typed);
        QCOMPARE(f.w->cmbLockBrand->currentText(), typed);
        QCOMPARE(f.w->bottomTexts(), shown);
        QCOMPARE(storedRows().size(), added ? 4 : 3);
        // The list holds the stored names, a new one included.
        QStringList names;
        for (const QString& r : storedRows())
            names << r.section(QLatin1Char('='), 0, 0);
        QCOMPARE(f.brandList(), names);
        if (added)
            QCOMPARE(storedRows().last(), rowText(typed, QStringList(10, " "), QStringList(10, " ")));
        QCOMPARE(QApplication::focusWidget(), f.w->txtBottom[0]);
    }

    // A new brand saved right away takes the sizes shown before; Save
    // writes every row of the name and hides the window, which shows the
    // stored sizes when it is opened again.
    void save_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the brand is not retyped
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("after");

        const QString a = rowText("Schlage", bottomOf("a"), topOf("a"));
        const QString b = rowText("Medeco", bottomOf("b"), topOf("b"));
        const QString c = rowText("schlage", bottomOf("c"), topOf("c"));
        QTest::newRow("new brand keeps the sizes shown before")
            << "Kwikset"
            << "Medeco" << QStringList{a, b, c, rowText("Kwikset", bottomOf("b"), topOf("b"))};
        QTest::newRow("typed edits reach both rows of one name")
            << ""
            << "SCHLAGE"
            << QStringList{rowText("Schlage", sizes("e"), sizes("f")), b,
                           rowText("schlage", sizes("e"), sizes("f"))};
    }
    void save()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QStringList, after);
        PinFixture f(current, {"Schlage|a", "Medeco|b", "schlage|c"});
        if (typed.isEmpty())
            f.typeSizes(sizes("e"), sizes("f"));
        else
            f.typeBrand(typed);

        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);

        QCOMPARE(storedRows(), after);
        QVERIFY(!f.w->isVisible());
        QCOMPARE(ui::FormSlot<frmManufacturer>::loaded(), f.w);
        f.open();
        QVERIFY(f.w->isVisible());
        const QString brand = typed.isEmpty() ? current : typed;
        QCOMPARE(f.w->cmbLockBrand->currentText(), brand);
        QCOMPARE(f.w->bottomTexts(), store::pinSizesOfBrand(brand)->bottom);
    }

    // Another program changes the sizes of the brand shown while a size is
    // typed here: Save is refused, names the change and what was typed, the
    // boxes show the stored sizes with the typed one on its Undo, and the
    // window stays open; the next Save goes through.
    void sizesChangedElsewhereAreNotOverwritten()
    {
        PinFixture f("Medeco", {"Medeco|b"});
        QVERIFY(f.w);
        f.w->txtBottom[0]->setFocus();
        f.w->txtBottom[0]->selectAll();
        QTest::keyClicks(f.w->txtBottom[0], "x1");
        QVERIFY(runAsAnotherProgram(f.fs.path(), "UPDATE Manufacturer SET Top3 = 'zz'"));

        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);
        QStringList typed = bottomOf("b");
        typed[0] = "x1";
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"The brand Medeco was changed at another workstation since it was shown. It now holds "
                             "Top3 \u201czz\u201d. The current values are shown now; what you typed was not saved: "
                             "bottom pins \u201c"
                             + typed.join(", ") + "\u201d, top pins \u201c" + topOf("b").join(", ") + "\u201d."});
        QStringList top = topOf("b");
        top[3] = "zz";
        QCOMPARE(storedRows(), QStringList{rowText("Medeco", bottomOf("b"), top)});
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->bottomTexts(), bottomOf("b"));
        QCOMPARE(f.w->topTexts(), top);

        QTest::keyClick(f.w->txtBottom[0], Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.w->txtBottom[0]->text(), QString("x1"));
        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts().size(), 1);
        QCOMPARE(storedRows(), QStringList{rowText("Medeco", typed, top)});
    }

    // Sizes are free text of at most 4 characters, a blank where nothing was typed.
    void sizesAreFreeText()
    {
        PinFixture f("Medeco", {"Medeco|b"});
        const QStringList typed{"n/a", "1.5", ".14567", "", "ab", "x", "12345", ".1", "", "Z"};
        for (int i = 0; i < 10; ++i) {
            f.w->txtBottom[i]->setFocus();
            f.w->txtBottom[i]->selectAll();
            f.w->txtBottom[i]->del();
            QTest::keyClicks(f.w->txtBottom[i], typed[i]);
        }
        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);
        QCOMPARE(store::pinSizesOfBrand("Medeco")->bottom,
                 QStringList({"n/a", "1.5", ".145", " ", "ab", "x", "1234", ".1", " ", "Z"}));
    }

    // A period after at least two characters ends the size and moves on.
    void periodAdvance_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("focus");

        QTest::newRow("three digits") << "txtBottom(3)"
                                      << "135."
                                      << "135"
                                      << "txtBottom(4)";
        QTest::newRow("one digit is not enough") << "txtBottom(3)"
                                                 << "1."
                                                 << "1."
                                                 << "txtBottom(3)";
        QTest::newRow("last bottom to first top") << "txtBottom(9)"
                                                  << "145."
                                                  << "145"
                                                  << "txtTop(1)";
        QTest::newRow("last top to first bottom") << "txtTop(9)"
                                                  << "99."
                                                  << "99"
                                                  << "txtBottom(0)";
        QTest::newRow("a size with a point inside") << "txtTop(4)"
                                                    << ".14."
                                                    << ".14"
                                                    << "txtTop(5)";
        QTest::newRow("four characters take no fifth") << "txtBottom(0)"
                                                       << ".145."
                                                       << ".145"
                                                       << "txtBottom(0)";
        QTest::newRow("no period at the end") << "txtBottom(2)"
                                              << "1.5"
                                              << "1.5"
                                              << "txtBottom(2)";
    }
    void periodAdvance()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, focus);
        PinFixture f("Medeco", {"Medeco|b"});
        auto* edit = f.w->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_COMPARE(edit->selectedText(), edit->text().left(4));
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), left);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Delete asks first (Yes/No, No the default) and names the key systems
    // that use the brand; Yes removes every row of the brand shown and closes
    // the window, No leaves both as they were.
    void deleteBrand_data()
    {
        QTest::addColumn<QStringList>("systems"); // "name|brand" KeySystem rows
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("deleted");
        const int yes = int(ui::Answer::Yes), no = int(ui::Answer::No);
        const QString alone = QStringLiteral("Delete the pin sizes of SCHLAGE?");
        const QString used = QStringLiteral("Delete the pin sizes of SCHLAGE?\n\nThese key systems use this brand "
                                            "and will show no pin sizes: Main Building, Annex");
        const QStringList systems{"Main Building|Schlage", "Yard|Medeco", "Annex|schlage", "Depot|Schlage Primus"};
        QTest::newRow("no system uses it, Yes") << QStringList{"Yard|Medeco"} << yes << alone << true;
        QTest::newRow("no system uses it, No") << QStringList() << no << alone << false;
        QTest::newRow("systems use it, Yes") << systems << yes << used << true;
        QTest::newRow("systems use it, No") << systems << no << used << false;
    }
    void deleteBrand()
    {
        QFETCH(QStringList, systems);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, deleted);
        PinFixture f("SCHLAGE", {"Schlage|a", "Medeco|b", "schlage|c"});
        int id = 0;
        for (const QString& s : systems)
            sql("INSERT INTO KeySystem (SystemID, SystemName, LockBrand) VALUES (?, ?, ?)",
                {++id, s.section('|', 0, 0), s.section('|', 1, 1)});
        const QStringList before = storedRows();
        QPointer<frmManufacturer> w = f.w;
        f.services.dialogs.answer(ui::Answer(answer));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(f.services.dialogs.texts(), QStringList{question});
        QCOMPARE(f.services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(f.services.dialogs.boxes[0].icon, ui::Icon::Question);
        QCOMPARE(storedRows(), deleted ? QStringList{rowText("Medeco", bottomOf("b"), topOf("b"))} : before);
        QCOMPARE(!w, deleted);
        if (w)
            QVERIFY(w->isVisible());
    }

    // A blank brand name names no brand: the window leaves a blank row stored
    // earlier out of its list and its boxes, adds none on leaving the field,
    // and Save says what is missing and keeps what was typed.
    void blankBrand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void blankBrand()
    {
        QFETCH(QString, typed);
        // A system without a brand opens the window on an empty name.
        PinFixture f("", {"|z", "Medeco|b"});
        QCOMPARE(f.brandList(), QStringList{"Medeco"});
        QCOMPARE(f.w->bottomTexts(), QStringList(10, QString()));
        const QStringList before = storedRows();

        f.typeBrand(typed);
        QCOMPARE(storedRows(), before);
        f.typeSizes(sizes("e"), sizes("f"));
        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);

        QCOMPARE(f.services.dialogs.texts(), QStringList{"Type the name of the brand these pin sizes are for."});
        QCOMPARE(storedRows(), before);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->cmbLockBrand->currentText(), typed);
        QCOMPARE(f.w->bottomTexts(), sizes("e"));
        QCOMPARE(f.brandList(), QStringList{"Medeco"});
    }

    // Leaving the field on a new brand adds it only for whoever may save sizes.
    void newBrandNeedsTheRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without the right") << false;
    }
    void newBrandNeedsTheRight()
    {
        QFETCH(bool, right);
        PinFixture f("Medeco", {"Medeco|b"}, right);
        f.typeBrand("Kwikset");
        QCOMPARE(storedRows().size(), right ? 2 : 1);
        QCOMPARE(f.brandList(), right ? QStringList({"Medeco", "Kwikset"}) : QStringList{"Medeco"});
        QCOMPARE(f.w->cmbLockBrand->currentText(), QString("Kwikset"));
    }

    // Without the right to create systems, Save and Delete do nothing.
    void withoutTheRight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Save") << "cmdRecord";
        QTest::newRow("Delete") << "Command1";
    }
    void withoutTheRight()
    {
        QFETCH(QString, button);
        PinFixture f("Medeco", {"Medeco|b"}, false);
        f.typeSizes(sizes("e"), sizes("f"));
        const QStringList before = storedRows();
        // The button's handler runs, and saves when it does, within the click.
        QTest::mouseClick(f.w->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(storedRows(), before);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->bottomTexts(), sizes("e"));
    }

    // Enter saves (also straight from a new brand's field); Escape closes
    // and saves nothing.
    void keyboard_data()
    {
        QTest::addColumn<QString>("brand"); // typed without leaving the field; empty: none
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("loaded");

        const QString b = rowText("Medeco", bottomOf("b"), topOf("b"));
        QTest::newRow("Enter in a size box")
            << "" << int(Qt::Key_Return) << QStringList{rowText("Medeco", sizes("e"), sizes("f"))} << true;
        QTest::newRow("Enter in the field of a new brand")
            << "Kwikset" << int(Qt::Key_Enter) << QStringList{b, rowText("Kwikset", sizes("e"), sizes("f"))}
            << true;
        QTest::newRow("Escape") << "" << int(Qt::Key_Escape) << QStringList{b} << false;
        QTest::newRow("Escape in the field of a new brand")
            << "Kwikset" << int(Qt::Key_Escape) << QStringList{b} << false;
    }
    void keyboard()
    {
        QFETCH(QString, brand);
        QFETCH(int, key);
        QFETCH(QStringList, after);
        QFETCH(bool, loaded);
        PinFixture f("Medeco", {"Medeco|b"});
        QPointer<frmManufacturer> w = f.w;
        f.typeSizes(sizes("e"), sizes("f"));
        QWidget* target = w->txtBottom[5];
        if (!brand.isEmpty()) {
            w->cmbLockBrand->setFocus();
            w->cmbLockBrand->lineEdit()->selectAll();
            QTest::keyClicks(w->cmbLockBrand->lineEdit(), brand);
            target = w->cmbLockBrand;
        } else {
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(storedRows(), after);
        QTRY_COMPARE(bool(w), loaded);
        if (w)
            QVERIFY(!w->isVisible());
    }

    // Coming back to the window keeps the brand it shows and what was typed,
    // also when CurrentLockBrand was set elsewhere meanwhile; Save then writes
    // the brand shown.
    void activation()
    {
        PinFixture f("Medeco", {"Schlage|a", "Medeco|b"});
        QTest::mouseClick(f.w->txtBottom[2], Qt::LeftButton);
        f.w->txtBottom[2]->setText("typd");
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f.w, &activate);
        QCOMPARE(f.w->txtBottom[2]->text(), QString("typd"));

        store::runState().CurrentLockBrand = QStringLiteral("Schlage");
        QApplication::sendEvent(f.w, &activate);
        QCOMPARE(f.w->cmbLockBrand->currentText(), QString("Medeco"));
        QCOMPARE(f.w->txtBottom[2]->text(), QString("typd"));
        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);
        QCOMPARE(store::pinSizesOfBrand("Medeco")->bottom.value(2), QString("typd"));
        QCOMPARE(store::pinSizesOfBrand("Schlage")->bottom, bottomOf("a"));
    }

    // The main window takes its system's brand as CurrentLockBrand whenever
    // it is activated. Turning to it and back keeps a brand typed in the
    // pin-size window (left or still in the field) with the sizes typed for
    // it, and Save writes them to that brand, not to the system's.
    void turningToTheMainWindowAndBack_data()
    {
        QTest::addColumn<bool>("leaveField");
        QTest::newRow("new brand left") << true;
        QTest::newRow("new brand still in the field") << false;
    }
    void turningToTheMainWindowAndBack()
    {
        QFETCH(bool, leaveField);
        mainkit::MainFixture m;
        addBrand("SCHLAGE", "s");
        m.w->controls().mnuPinSizes->trigger();
        auto* w = ui::FormSlot<frmManufacturer>::loaded();
        QVERIFY(w && QTest::qWaitForWindowActive(w));
        QCOMPARE(w->cmbLockBrand->currentText(), QString("Schlage"));
        w->cmbLockBrand->setFocus(Qt::MouseFocusReason);
        w->cmbLockBrand->lineEdit()->selectAll();
        QTest::keyClicks(w->cmbLockBrand->lineEdit(), "Yale");
        if (leaveField) {
            QTest::keyClick(w->cmbLockBrand, Qt::Key_Tab);
            for (int i = 0; i < 10; ++i) {
                w->txtBottom[i]->setText(sizes("e").value(i));
                w->txtTop[i]->setText(sizes("f").value(i));
            }
        }

        m.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.w));
        QCOMPARE(store::runState().CurrentLockBrand, QString("Schlage"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Asking for the window again from the menu keeps typed sizes too.
        if (leaveField) {
            m.w->controls().mnuPinSizes->trigger();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }

        QCOMPARE(w->cmbLockBrand->currentText(), QString("Yale"));
        if (leaveField)
            QCOMPARE(w->bottomTexts(), sizes("e"));
        else
            QCOMPARE(w->bottomTexts(), bottomOf("s"));
        QTest::mouseClick(w->cmdRecord, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(store::pinSizesOfBrand("Yale")->bottom, leaveField ? sizes("e") : bottomOf("s"));
        QCOMPARE(store::pinSizesOfBrand("Schlage")->bottom, bottomOf("s"));
        QVERIFY(m.services.dialogs.boxes.isEmpty());
    }

    // Escape and the frame close at once when nothing was typed; typed sizes
    // or a typed brand go only when the user says Yes (No is the default).
    void closingAsksBeforeDroppingTyping_data()
    {
        QTest::addColumn<QString>("typing"); // "", "sizes" or "brand"
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const int yes = int(ui::Answer::Yes), no = int(ui::Answer::No);
        QTest::newRow("nothing typed, Escape: closed, no question") << "" << false << yes << false << true;
        QTest::newRow("sizes typed back as stored: no question") << "same" << false << yes << false << true;
        QTest::newRow("sizes typed, Escape, No: kept") << "sizes" << false << no << true << false;
        QTest::newRow("sizes typed, Escape, Yes: closed unsaved") << "sizes" << false << yes << true << true;
        QTest::newRow("sizes typed, frame, No: kept") << "sizes" << true << no << true << false;
        QTest::newRow("sizes typed, frame, Yes: closed unsaved") << "sizes" << true << yes << true << true;
        QTest::newRow("brand half typed, Escape, No: kept") << "brand" << false << no << true << false;
    }
    void closingAsksBeforeDroppingTyping()
    {
        QFETCH(QString, typing);
        QFETCH(bool, byFrame);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        PinFixture f("Medeco", {"Medeco|b"});
        QPointer<frmManufacturer> w = f.w;
        const QStringList before = storedRows();
        QWidget* target = w->txtBottom[4];
        if (typing == "sizes" || typing == "same") {
            target->setFocus();
            w->txtBottom[4]->setText("9.9");
            if (typing == "same")
                w->txtBottom[4]->setText(bottomOf("b").value(4));
        } else if (typing == "brand") {
            target = w->cmbLockBrand;
            target->setFocus();
            w->cmbLockBrand->lineEdit()->selectAll();
            QTest::keyClicks(w->cmbLockBrand->lineEdit(), "Kwik");
        } else {
            target->setFocus();
        }
        const QStringList shown = w->bottomTexts();
        const QString brand = w->cmbLockBrand->currentText();
        f.services.dialogs.answer(ui::Answer(answer));
        if (byFrame)
            w->close();
        else
            QTest::keyClick(target, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(f.services.dialogs.texts(),
                 asked ? QStringList{"Close without saving the pin sizes you typed?"} : QStringList{});
        if (asked)
            QCOMPARE(f.services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(!w || !w->isVisible(), closed);
        if (!closed) {
            QCOMPARE(w->bottomTexts(), shown);
            QCOMPARE(w->cmbLockBrand->currentText(), brand);
        }
        QCOMPARE(storedRows(), before);
    }

    // The creation window asking for another brand while sizes are typed
    // asks first; No keeps the window as it is.
    void openingOnAnotherBrandAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Yes") << int(ui::Answer::Yes) << "Kwikset";
        QTest::newRow("No") << int(ui::Answer::No) << "Medeco";
    }
    void openingOnAnotherBrandAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        PinFixture f("Medeco", {"Medeco|b", "Kwikset|k"});
        f.w->txtBottom[1]->setText("typd");
        f.services.dialogs.answer(ui::Answer(answer));
        ui::navigator().openPinSizes(QStringLiteral("Kwikset"));
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"Show the pin sizes of Kwikset without saving the pin sizes you typed?"});
        QCOMPARE(f.services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(f.w->cmbLockBrand->currentText(), shown);
        QCOMPARE(f.w->txtBottom[1]->text(), shown == "Medeco" ? QString("typd") : bottomOf("k").value(1));
    }

    // The creation window's brand rule opens the window on the brand it added.
    void openedOnABrand()
    {
        PinFixture f("Medeco", {"Schlage|a", "Medeco|b", "Kwikset|"});
        QTest::mouseClick(f.w->cmdRecord, Qt::LeftButton);
        QVERIFY(!f.w->isVisible());
        sql("UPDATE Manufacturer SET Bottom3 = ' ' WHERE Name = 'Kwikset'");
        ui::navigator().openPinSizes(QStringLiteral("Kwikset"));
        QVERIFY(f.w->isVisible());
        QCOMPARE(store::runState().CurrentLockBrand, QString("Kwikset"));
        QCOMPARE(f.w->cmbLockBrand->currentText(), QString("Kwikset"));
        QCOMPARE(f.w->bottomTexts().value(3), QString(" "));
        QCOMPARE(f.brandList(), QStringList({"Schlage", "Medeco", "Kwikset"}));
    }

    // From the main window's menu the window shows the open system's brand;
    // Help records topic 370; moving the mouse over it counts as activity.
    void fromTheMainWindow()
    {
        mainkit::MainFixture m;
        addBrand("SCHLAGE", "s");
        m.w->controls().mnuPinSizes->trigger();
        auto* w = ui::FormSlot<frmManufacturer>::loaded();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->cmbLockBrand->currentText(), QString("Schlage"));
        QCOMPARE(w->bottomTexts(), bottomOf("s"));

        QTest::mouseClick(w->cmdHelp, Qt::LeftButton);
        QVERIFY(!m.services.help.calls.isEmpty());
        QCOMPARE(m.services.help.calls.last().topic, 370);
        QCOMPARE(m.services.help.calls.last().command, ui::HelpCommand::ForceFile);

        store::runState().InactivityCount = 7;
        QTest::mouseMove(w->cmdRecord);
        QTRY_COMPARE(store::runState().InactivityCount, 0);
    }
};

QTEST_MAIN(TestPinSizeWindow)
#include "tst_pinsizewindow.moc"
