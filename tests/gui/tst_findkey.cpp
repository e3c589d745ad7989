// The find window driven as a user drives it from the main window: the key
// searches and their messages, the main window hidden and brought back on
// the key found, the units of a key user or a department, and what the
// window leaves behind for the windows that read the shared views later.
#include "MainKit.h"

#include "mainview/frmFindKey.h"
#include "store/AssignKit.h"
#include "store/KeyUsers.h"
#include "store/RunState.h"
#include "store/TextRules.h"

#include <QAccessible>
#include <QFrame>

#include <functional>

using namespace mainkit;
using assignkit::cutsAt;
using assignkit::label;

namespace {

struct Where {
    int page = 0; // 0: nothing found; -1: the first key without an ID; -2: the last page
    int position = 0;
};

// Gives the key at (page, position) the mark of a pattern that breaks the
// safety factor: selecting it while it has no ID brings a warning.
void markNotRecommended(int n, int page, int position)
{
    QSqlQuery q = assignkit::rowsOf("SELECT rowid, Cuts FROM Patterns WHERE SystemNumber = ? AND PageNumber = ? "
                                    "AND Position = ?",
                                    {n, page, position});
    if (!q.next())
        qFatal("no key at page %d position %d", page, position);
    QString cuts = UnscrambleText(q.value(1).toString());
    cuts[5] = QLatin1Char('*');
    sql("UPDATE Patterns SET Cuts = ? WHERE rowid = ?", {ScrambleText(cuts), q.value(0)});
}

QStringList entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void chooseEntry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable("no entry " + text));
    QListWidgetItem* item = found.first();
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// A five-pin system (master 92705) with Key IDs placed so that a careless
// search would stop at the wrong key: A10 before A1 in page order, B7 on
// page 3, and IDs and descriptions with quote, percent and brackets.
struct Site {
    FreshStore fs;
    GuiServices services;
    int n = 0;
    int lastPage = 0;
    frmMain* w = nullptr;

    // before: runs on the store before the main window opens.
    explicit Site(const Rights& rights = {}, const std::function<void(int)>& before = {})
    {
        n = createSystem(fivePins());
        label(n, 1, 0, "A10", "STORES", "Store room");
        label(n, 1, 2, "A1", "SALES", "Front door");
        label(n, 1, 3, "O'Neil", "", "Front door annex");
        label(n, 3, 7, "B7", "", "[sale] 100%");
        label(n, 2, 0, "50%_off", "", "Back gate");
        lastPage = assignkit::column("SELECT MAX(PageNumber) FROM Patterns WHERE SystemNumber = ?", {n})
                       .value(0)
                       .toInt();
        if (before)
            before(n);
        w = openMain(n, rights);
    }

    // Opens the find window from the main window's Search menu.
    frmFindKey* openFind() const
    {
        w->controls().mnuFind->trigger();
        return qobject_cast<frmFindKey*>(visibleWindow("frmFindKey"));
    }

    Where resolve(Where where) const
    {
        if (where.page == -2)
            where.page = lastPage;
        if (where.page == -1) {
            QSqlQuery q = assignkit::rowsOf("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? "
                                            "AND Label LIKE ' %' ORDER BY PageNumber, Position, rowid LIMIT 1",
                                            {n});
            q.next();
            where = {q.value(0).toInt(), q.value(1).toInt()};
        }
        return where;
    }

    // The main window is back, on the key's page with its cell selected,
    // and the find window is gone.
    void verifyShown(const Where& at) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::FormSlot<frmFindKey>::loaded());
        QVERIFY(w->isVisible());
        const auto& rs = store::runState();
        QCOMPARE(rs.CurrentPage, at.page);
        QCOMPARE(rs.CurrentPosition, at.position);
        QCOMPARE(w->controls().scrlPage->value(), at.page);
        QCOMPARE(w->controls().lblCurrentPage->text(), QString::number(at.page));
        QCOMPARE(w->selectedCell(), at.position);
        QCOMPARE(w->selectedKey().page, at.page);
        QCOMPARE(w->cells().CellState[at.position] % 10, 1);
        int selected = 0;
        for (int state : w->cells().CellState)
            selected += state % 10 == 1;
        QCOMPARE(selected, 1);
        // The cell holds the key stored there.
        QCOMPARE(digitsOf(w, at.position), cutsAt(n, at.page, at.position, 5));
    }
};

// A site with key users and units: Smith (SALES) holds A1 unit 1, Wu
// (STORES) holds A10 unit 2, Young (EVERYONE) holds A1 unit 3; the
// departments ALL STAFF and EVERYONE name everyone.
struct People : Site {
    QString a1 = store::labelColumn("A1");
    QString a10 = store::labelColumn("A10");
    People()
    {
        store::addKeyUser(n, "Smith", "John", "Sales");
        store::addKeyUser(n, "Wu", "Mei", "Stores");
        store::addKeyUser(n, "Young", "Amy", "Everyone");
        store::addKeyUser(n, "Adams", "Zoe", "All Staff");
        const QString k1 = store::keyCaption(store::keyUsersKeyEntry("A1", ""));
        const QString k10 = store::keyCaption(store::keyUsersKeyEntry("A10", ""));
        store::issueUnit(n, k1, "1");
        store::issueUnit(n, k10, "2");
        store::issueUnit(n, k1, "3");
        store::assignUser(n, k1, "1", "Smith John - SALES");
        store::assignUser(n, k10, "2", "Wu Mei - STORES");
        store::assignUser(n, k1, "3", "Young Amy - EVERYONE");
    }
};

} // namespace

Q_DECLARE_METATYPE(Where)

class TestFindKey : public QObject {
    Q_OBJECT
private slots:
    void windowShowsItsControls()
    {
        Site s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Cylindra - Find Key or User - North Campus"));
        QCOMPARE(f->txtLabel->maxLength(), 20);
        QCOMPARE(f->txtCuts->maxLength(), 7);
        for (QPushButton* go : {f->cmdFindLable, f->cmdFindCuts, f->Command1})
            QCOMPARE(go->text(), QStringLiteral("Go"));
        QCOMPARE(f->Command3->text(), QStringLiteral("&Help"));
        QCOMPARE(f->cmdExit->text(), QStringLiteral("E&xit"));
        QCOMPARE(f->lblListLabel->text(), QStringLiteral("Keys Issued to User"));
        QCOMPARE(f->Line1->frameShape(), QFrame::HLine);
        QVERIFY(f->cmdFindCuts->isEnabled());
        // Descriptions of keys, as a sorted list shows them.
        QCOMPARE(entries(f->lstDescriptions),
                 (QStringList{"[sale] 100%", "Back gate", "Front door", "Front door annex", "Store room"}));
        // Opening the window leaves the main window shown; the window stands
        // centred across and a quarter of the free space down (give or take
        // the frame, which is not known before the window shows).
        QVERIFY(s.w->isVisible());
        const QRect screen = f->screen()->availableGeometry();
        const QRect frame = f->frameGeometry();
        QVERIFY(screen.contains(frame));
        QVERIFY(qAbs(frame.left() - screen.left() - (screen.width() - frame.width()) / 2) <= 4);
        QVERIFY(qAbs(frame.top() - screen.top() - (screen.height() - frame.height()) / 4) <= 4);
    }

    // Key ID and cuts: the key found, or the message and the find window
    // left open over a hidden main window.
    void findKeyByIdOrCuts_data()
    {
        QTest::addColumn<bool>("byCuts");
        QTest::addColumn<QString>("text"); // {A1}: A1's cuts, {A1}-: all but the last, {PM}: page 1's page master
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("message");
        const QString noId = QStringLiteral("That Key ID does not exist in this system.");
        const QString noCuts = QStringLiteral("Those cuts do not exist in this system.");
        const QString numerous = QStringLiteral("This Key can be found on numerous pages!");
        QTest::newRow("A1, not A10 before it") << false << "A1" << Where{1, 2} << "";
        QTest::newRow("A10") << false << "A10" << Where{1, 0} << "";
        QTest::newRow("a key on another page") << false << "B7" << Where{3, 7} << "";
        QTest::newRow("a1 finds neither") << false << "a1" << Where{} << noId;
        QTest::newRow("a beginning is not the ID") << false << "A" << Where{} << noId;
        QTest::newRow("quote in an ID") << false << "O'Neil" << Where{1, 3} << "";
        QTest::newRow("% and _ in an ID") << false << "50%_off" << Where{2, 0} << "";
        QTest::newRow("% is no wildcard") << false << "50%" << Where{} << noId;
        QTest::newRow("_ is no wildcard") << false << "A_" << Where{} << noId;
        QTest::newRow("* and ?") << false << "A*?" << Where{} << noId;
        QTest::newRow("bracket") << false << "[A]1" << Where{} << noId;
        QTest::newRow("statement text") << false << "A1'; DROP TABLE x" << Where{} << noId;
        QTest::newRow("over-long, cut to 20") << false << QString(300, 'A') << Where{} << noId;
        QTest::newRow("blanks: the first key without an ID") << false << "   " << Where{-1, 0} << "";
        QTest::newRow("cuts of A1") << true << "{A1}" << Where{1, 2} << "";
        QTest::newRow("too few digits") << true << "{A1}-" << Where{} << noCuts;
        QTest::newRow("more than five: the first five count") << true << "{A1}99" << Where{1, 2} << "";
        QTest::newRow("the master key: top cell of the last page") << true << "92705" << Where{-2, 106} << numerous;
        QTest::newRow("a page master: no word of other pages") << true << "{PM}" << Where{1, 104} << "";
        QTest::newRow("a letter") << true << "9270a" << Where{} << noCuts;
        QTest::newRow("letters only") << true << "abcde" << Where{} << noCuts;
        QTest::newRow("blanks") << true << "     " << Where{} << noCuts;
        QTest::newRow("%") << true << "%%%%%" << Where{} << noCuts;
        QTest::newRow("_ and quotes") << true << "__'''" << Where{} << noCuts;
        QTest::newRow("* ? [") << true << "*?[]*" << Where{} << noCuts;
    }
    void findKeyByIdOrCuts()
    {
        QFETCH(bool, byCuts);
        QFETCH(QString, text);
        QFETCH(Where, where);
        QFETCH(QString, message);
        Site s;
        QVERIFY(s.w);
        const QString a1 = cutsAt(s.n, 1, 2, 5);
        text.replace("{A1}-", a1.left(4)).replace("{A1}", a1).replace("{PM}", cutsAt(s.n, 1, 104, 5));
        where = s.resolve(where);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        (byCuts ? f->txtCuts : f->txtLabel)->setText(text);
        QTest::mouseClick(byCuts ? f->cmdFindCuts : f->cmdFindLable, Qt::LeftButton);

        const auto& boxes = s.services.dialogs.boxes;
        QCOMPARE(s.services.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        for (const RecordedBox& box : boxes) {
            QCOMPARE(box.title, QStringLiteral("Cylindra for Test Locks"));
            QCOMPARE(box.buttons, ui::Buttons::OK);
        }
        if (where.page == 0) {
            // The miss leaves the find window open and the main window hidden.
            QVERIFY(f->isVisible());
            QVERIFY(!s.w->isVisible());
            QCOMPARE(store::runState().CurrentPage, 1);
            QCOMPARE(s.w->selectedCell(), 0);
            return;
        }
        s.verifyShown(where);
        if (where.position > 104)
            QCOMPARE(s.w->controls().lblCuts->text(), QStringLiteral("92705 "));
    }

    // Until a key is found or the window closes the main window stays
    // hidden; any way of leaving brings it back as it was.
    void leavingBringsTheMainWindowBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Exit") << "exit";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the window's frame") << "frame";
    }
    void leavingBringsTheMainWindowBack()
    {
        QFETCH(QString, way);
        Site s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        f->txtLabel->setText("NOSUCH");
        QTest::mouseClick(f->cmdFindLable, Qt::LeftButton);
        f->txtCuts->setText("12");
        QTest::mouseClick(f->cmdFindCuts, Qt::LeftButton);
        QCOMPARE(s.services.dialogs.texts(), (QStringList{"That Key ID does not exist in this system.",
                                                          "Those cuts do not exist in this system."}));
        QVERIFY(!s.w->isVisible());
        if (way == "exit") {
            QTest::mouseClick(f->cmdExit, Qt::LeftButton);
        } else if (way == "escape") {
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            QTest::keyClick(f->txtCuts, Qt::Key_Escape);
        } else {
            f->close();
        }
        QVERIFY(waitFor([&] { return s.w->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::FormSlot<frmFindKey>::loaded());
        QCOMPARE(store::runState().CurrentPage, 1);
        QCOMPARE(s.w->selectedCell(), 0);
        QCOMPARE(s.w->controls().scrlPage->value(), 1);
    }

    void findByDescription_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("way");
        QTest::addColumn<Where>("where");
        QTest::newRow("Go") << "Front door" << "go" << Where{1, 2};
        QTest::newRow("double-click, brackets and %") << "[sale] 100%" << "double-click" << Where{3, 7};
        QTest::newRow("Enter in the list") << "Front door annex" << "enter" << Where{1, 3};
        QTest::newRow("Go with nothing chosen") << "" << "go" << Where{};
    }
    void findByDescription()
    {
        QFETCH(QString, entry);
        QFETCH(QString, way);
        QFETCH(Where, where);
        Site s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        if (!entry.isEmpty())
            chooseEntry(f->lstDescriptions, entry);
        if (way == "go") {
            QTest::mouseClick(f->Command1, Qt::LeftButton);
        } else if (way == "double-click") {
            QListWidgetItem* item = f->lstDescriptions->currentItem();
            QTest::mouseDClick(f->lstDescriptions->viewport(), Qt::LeftButton, {},
                               f->lstDescriptions->visualItemRect(item).center());
        } else {
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->lstDescriptions->setFocus();
            QCOMPARE(f->enterButton(), f->Command1);
            QTest::keyClick(f->lstDescriptions, Qt::Key_Return);
        }
        // Finding by description never hides the main window and never
        // speaks of a miss.
        QVERIFY(s.services.dialogs.boxes.isEmpty());
        QVERIFY(s.w->isVisible());
        if (where.page == 0) {
            QVERIFY(f->isVisible());
            QCOMPARE(store::runState().CurrentPage, 1);
            return;
        }
        s.verifyShown(where);
    }

    // Without the right to read cuts the cut search is shut, and its
    // handler does nothing when called all the same; the other searches
    // work, and the main window shows asterisks for the key found.
    void userWithoutReadPrintPinning()
    {
        Rights rights;
        rights.readPrintPinning = false;
        Site s(rights);
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        QVERIFY(!f->cmdFindCuts->isEnabled());
        QVERIFY(!f->txtCuts->isEnabled());
        f->txtCuts->setText("92705");
        f->findByCuts();
        QVERIFY(s.services.dialogs.boxes.isEmpty());
        QVERIFY(s.w->isVisible());
        QCOMPARE(store::runState().CurrentPage, 1);

        f->txtLabel->setText("B7");
        QTest::mouseClick(f->cmdFindLable, Qt::LeftButton);
        s.verifyShown({3, 7});
        QCOMPARE(s.w->controls().lblCuts->text(), QStringLiteral("********"));
    }

    // The jump writes the record edited in the main window to its own key
    // first, then turns to the key found; a refused ID is said and the
    // jump goes on. No cell is selected on the way: the keys at the found
    // key's position on page 1 and at the edited key's position on page 3
    // would warn of their safety factor if they were.
    void theKeyShownBeforeIsSavedFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the Key ID stored for page 1 cell 12 afterwards
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a new ID") << "NEW12" << "NEW12" << QStringList{};
        QTest::newRow("an ID another key holds")
            << "A1" << "" << QStringList{"That Key Label is unavailable, Choose another one"};
    }
    void theKeyShownBeforeIsSavedFirst()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        Site s({}, [](int n) {
            markNotRecommended(n, 1, 7);
            markNotRecommended(n, 3, 12);
        });
        QVERIFY(s.w);
        // A1 reserved for its key through the main window.
        clickCell(s.w, 2);
        typeKeyId(s.w, "A1");
        clickCell(s.w, 12);
        typeKeyId(s.w, typed);
        QVERIFY(s.w->keyRecordChanged());
        QVERIFY(s.services.dialogs.boxes.isEmpty());

        frmFindKey* f = s.openFind();
        QVERIFY(f);
        f->txtLabel->setText("B7");
        QTest::mouseClick(f->cmdFindLable, Qt::LeftButton);
        QCOMPARE(s.services.dialogs.texts(), messages);
        s.verifyShown({3, 7});
        QVERIFY(s.w->controls().txtKeyID->text().startsWith("B7"));
        const QString label12 = stored.isEmpty() ? QString(20, ' ') : store::labelColumn(stored);
        QCOMPARE(assignkit::column("SELECT Label FROM Patterns WHERE SystemNumber = ? AND PageNumber = 1 "
                                   "AND Position = 12",
                                   {s.n}),
                 QStringList{label12});
        // The key found keeps its own record.
        QCOMPARE(assignkit::column("SELECT Label FROM Patterns WHERE SystemNumber = ? AND PageNumber = 3 "
                                   "AND Position = 7",
                                   {s.n}),
                 QStringList{store::labelColumn("B7")});
    }

    void keysOfAUserOrADepartment_data()
    {
        QTest::addColumn<QString>("list"); // user or department
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("keys");
        const QString a1 = store::labelColumn("A1");
        const QString a10 = store::labelColumn("A10");
        const QStringList everyUnit{a1 + "  1 - Smith John - SALES", a1 + "  3 - Young Amy - EVERYONE",
                                    a10 + "  2 - Wu Mei - STORES"};
        QTest::newRow("a user") << "user" << "Smith John - SALES" << QStringList{"Smith John - SALES - " + a1 + "  1"};
        QTest::newRow("a user without units") << "user" << "Adams Zoe - ALL STAFF" << QStringList{};
        QTest::newRow("a department") << "department" << "STORES" << QStringList{a10 + "  2 - Wu Mei - STORES"};
        QTest::newRow("ALL STAFF lists every unit") << "department" << "ALL STAFF" << everyUnit;
        QTest::newRow("EVERYONE lists every unit") << "department" << "EVERYONE" << everyUnit;
    }
    void keysOfAUserOrADepartment()
    {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(QStringList, keys);
        People s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        QCOMPARE(entries(f->lstUserList), (QStringList{"Adams Zoe - ALL STAFF", "Smith John - SALES",
                                                       "Wu Mei - STORES", "Young Amy - EVERYONE"}));
        QCOMPARE(entries(f->lstDepartment), (QStringList{"ALL STAFF", "EVERYONE", "SALES", "STORES"}));
        chooseEntry(list == "user" ? f->lstUserList : f->lstDepartment, entry);
        QCOMPARE(f->lblListLabel->text(), "Keys Assigned to " + entry);
        QCOMPARE(entries(f->lstKeys), keys);
        QCOMPARE(f->lstKeys->accessibleName(), "Keys Assigned to " + entry);
        QVERIFY(s.services.dialogs.boxes.isEmpty());
        QVERIFY(s.w->isVisible());
    }

    // Moving between the two lists, by mouse and by the arrow keys, always
    // lists the entry chosen last.
    void theLastChoiceIsListed()
    {
        People s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        chooseEntry(f->lstUserList, "Wu Mei - STORES");
        chooseEntry(f->lstDepartment, "SALES");
        QCOMPARE(f->lblListLabel->text(), QStringLiteral("Keys Assigned to SALES"));
        chooseEntry(f->lstUserList, "Wu Mei - STORES");
        QCOMPARE(f->lblListLabel->text(), QStringLiteral("Keys Assigned to Wu Mei - STORES"));
        QCOMPARE(entries(f->lstKeys), QStringList{"Wu Mei - STORES - " + s.a10 + "  2"});
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->lstUserList->setFocus();
        QTest::keyClick(f->lstUserList, Qt::Key_Down);
        QCOMPARE(f->lblListLabel->text(), QStringLiteral("Keys Assigned to Young Amy - EVERYONE"));
        QCOMPARE(entries(f->lstKeys), QStringList{"Young Amy - EVERYONE - " + s.a1 + "  3"});
    }

    // The window opens the shared views again, PatternsView in page order;
    // the main window then meets the rows in that order: of two rows that
    // bear one ID, the jump from its All Key IDs list goes to the first in
    // page order, where before it went to the first in Key ID order.
    void patternsViewInPageOrderForTheMainWindowAfterASearch()
    {
        // TWIN on page 2 cell 9 and, written later, on a copy of page 1 cell 8.
        Site s({}, [](int n) {
            label(n, 2, 9, "TWIN");
            sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
                "Description) SELECT SystemNumber, Cuts, PageNumber, Position, Master, ?, Department, "
                "Description FROM Patterns WHERE SystemNumber = ? AND PageNumber = 1 AND Position = 8",
                {store::labelColumn("TWIN"), n});
        });
        QVERIFY(s.w);
        auto jumpToTwin = [&] {
            QTest::mouseClick(s.w->controls().cmdKeyList, Qt::LeftButton);
            chooseEntry(s.w->controls().lstAllIDs, store::labelColumn("TWIN") + " ");
            return Where{store::runState().CurrentPage, store::runState().CurrentPosition};
        };
        QCOMPARE(store::runState().PatternsViewOrder, store::PatternOrder::ByLabel);
        Where before = jumpToTwin();
        QCOMPARE(before.page, 2);
        QCOMPARE(before.position, 9);
        clickCell(s.w, 0);

        frmFindKey* f = s.openFind();
        QVERIFY(f);
        f->txtLabel->setText("A1");
        QTest::mouseClick(f->cmdFindLable, Qt::LeftButton);
        s.verifyShown({1, 2});
        QCOMPARE(store::runState().PatternsViewOrder, store::PatternOrder::ByPage);
        const Where after = jumpToTwin();
        QCOMPARE(after.page, 1);
        QCOMPARE(after.position, 8);
        QVERIFY(s.w->controls().txtKeyID->text().startsWith("TWIN"));
        // A later page drawing keeps to page order as well: the copy, later
        // in that order, wins its cell.
        QCOMPARE(s.w->cells().CellLabel[8], store::fixedWidth("TWIN", 20));
    }

    void helpOpensTopic110()
    {
        Site s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        QCOMPARE(s.services.help.calls.size(), 1);
        QCOMPARE(s.services.help.calls.first().command, ui::HelpCommand::ForceFile);
        QCOMPARE(s.services.help.calls.first().topic, 110);
        QCOMPARE(s.w->controls().cmdHelp->property("HelpContextID").toInt(), 110);
        QVERIFY(f->isVisible());
    }

    // Enter presses the Go of the field being typed in; Tab follows the
    // reading order; a screen reader hears each control by its caption.
    void keyboardAndScreenReader()
    {
        Site s;
        QVERIFY(s.w);
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), f->txtLabel);
        QCOMPARE(f->enterButton(), f->cmdFindLable);
        QVERIFY(f->cmdFindLable->isDefault());

        const QList<QWidget*> order{f->txtLabel,    f->cmdFindLable,  f->txtCuts, f->cmdFindCuts,
                                    f->lstDescriptions, f->Command1, f->lstUserList, f->lstDepartment,
                                    f->lstKeys,     f->Command3,      f->cmdExit};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        f->txtCuts->setFocus();
        QCOMPARE(f->enterButton(), f->cmdFindCuts);
        QVERIFY(f->cmdFindCuts->isDefault());
        QVERIFY(!f->cmdFindLable->isDefault());
        f->lstUserList->setFocus();
        QCOMPARE(f->enterButton(), nullptr);

        const QList<QPair<QWidget*, QString>> names{{f->txtLabel, "Key Label"},
                                                    {f->txtCuts, "Key Cuts"},
                                                    {f->lstDescriptions, "Description"},
                                                    {f->lstUserList, "Key User"},
                                                    {f->lstDepartment, "Department"},
                                                    {f->lstKeys, "Keys Issued to User"},
                                                    {f->cmdFindLable, "Go"},
                                                    {f->Command3, "Help"},
                                                    {f->cmdExit, "Exit"}};
        for (const auto& [control, name] : names) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), name);
        }
        // The three Go buttons tell which search they run.
        const QSet<QString> goes{f->cmdFindLable->accessibleDescription(), f->cmdFindCuts->accessibleDescription(),
                                 f->Command1->accessibleDescription()};
        QCOMPARE(goes.size(), 3);
        // The label over the keys is read as what it says.
        QAccessibleInterface* listLabel = QAccessible::queryAccessibleInterface(f->lblListLabel);
        QCOMPARE(listLabel->text(QAccessible::Name), QStringLiteral("Keys Issued to User"));

        // Typing an ID and pressing Enter finds it.
        f->txtLabel->setFocus();
        QTest::keyClicks(f->txtLabel, "B7");
        QTest::keyClick(f->txtLabel, Qt::Key_Return);
        s.verifyShown({3, 7});
    }

    // A system without patterns: a search finds nothing and says nothing.
    void systemWithoutPatternsSaysNothing()
    {
        Site s;
        QVERIFY(s.w);
        sql("DELETE FROM Patterns WHERE SystemNumber = ?", {s.n});
        frmFindKey* f = s.openFind();
        QVERIFY(f);
        QCOMPARE(f->lstDescriptions->count(), 0);
        f->txtLabel->setText("A1");
        QTest::mouseClick(f->cmdFindLable, Qt::LeftButton);
        f->txtCuts->setText("92705");
        QTest::mouseClick(f->cmdFindCuts, Qt::LeftButton);
        QVERIFY(s.services.dialogs.boxes.isEmpty());
        QVERIFY(f->isVisible());
        QTest::mouseClick(f->cmdExit, Qt::LeftButton);
        QVERIFY(waitFor([&] { return s.w->isVisible(); }));
    }

    // A store that cannot be read: its text is shown, no find window stays,
    // and the main window is left as it was.
    void unreadableStoreIsReported()
    {
        Site s;
        QVERIFY(s.w);
        sql("DROP TABLE KeyUsers");
        s.w->controls().mnuFind->trigger();
        QCOMPARE(s.services.dialogs.boxes.size(), 1);
        QVERIFY2(s.services.dialogs.boxes.first().text.contains("KeyUsers"),
                 qPrintable(s.services.dialogs.boxes.first().text));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!visibleWindow("frmFindKey"));
        QVERIFY(!ui::FormSlot<frmFindKey>::loaded());
        QVERIFY(s.w->isVisible());
    }
};

QTEST_MAIN(TestFindKey)
#include "tst_findkey.moc"
