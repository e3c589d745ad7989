// The page view of the main window: cells, their pictures and hover texts,
// paging, and the drawing of a page against a scan of every row.
#include "MainKit.h"

#include "mainview/CellIcons.h"
#include "mainview/MainLayout.h"
#include "store/Queries.h"
#include "store/TextRules.h"
#include "ui/Controls.h"

#include <QGroupBox>
#include <QPushButton>
#include <QImage>
#include <QPainter>

using namespace mainkit;
using mainview::PageCells;

namespace {

// The page as a scan of every row of the shared view would draw it: the
// upper master texts from the page's key at position 0, then every row in
// the view's order, the last one landing in a cell winning it.
PageCells scanEveryRow(store::Recordset view, int page, int pins, const QString& master, bool readPrint)
{
    QString c;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        if (view.integer("PageNumber") == page && view.integer("Position") == 0) {
            c = UnscrambleText(view.text("Cuts"));
            break;
        }
    }
    QString m[5];
    if (!c.isEmpty())
        for (int k = 0; k <= pins - 3; ++k)
            m[k] = c.left(pins - 3 - k) + master.mid(pins - 3 - k);
    if (page == 0)
        page = 1;
    PageCells cells;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString cuts = UnscrambleText(view.text("Cuts"));
        const QString head = cuts.left(pins);
        const QString label = view.text("Label"), description = view.text("Description");
        QString tip = store::CutAtDoubleSpace(label, 20) + " ";
        if (readPrint)
            tip += cuts.left(pins + 1) + " ";
        tip += store::CutAtDoubleSpace(description, 40);
        auto put = [&](int cell) {
            cells.CellCuts[cell] = cuts.left(pins + 1);
            cells.CellTip[cell] = tip;
            cells.CellLabel[cell] = store::fixedWidth(label, 20);
            cells.CellDescription[cell] = store::fixedWidth(description, 60);
            cells.CellDepartment[cell] = store::fixedWidth(view.text("Department"), 34);
            cells.CellEmpty[cell] = false;
        };
        for (int k = 0; k < 5; ++k) {
            if (!m[k].isEmpty() && head == m[k].left(pins)) {
                put(104 + k);
                break;
            }
        }
        if (view.integer("PageNumber") == page)
            put(view.integer("Position"));
    }
    return cells;
}

void compareCells(const PageCells& got, const PageCells& want, int page)
{
    for (int k = 0; k < keying::positionsPerPage; ++k) {
        const QString where = QStringLiteral("page %1 cell %2").arg(page).arg(k);
        QVERIFY2(got.CellCuts[k] == want.CellCuts[k], qPrintable(where + ": " + got.CellCuts[k]));
        QVERIFY2(got.CellLabel[k] == want.CellLabel[k], qPrintable(where + ": " + got.CellLabel[k]));
        QVERIFY2(got.CellTip[k] == want.CellTip[k], qPrintable(where));
        QVERIFY2(got.CellDescription[k] == want.CellDescription[k], qPrintable(where));
        QVERIFY2(got.CellDepartment[k] == want.CellDepartment[k], qPrintable(where));
        QVERIFY2(got.CellEmpty[k] == want.CellEmpty[k], qPrintable(where));
    }
}

// Labels that make the order of the view matter: IDs equal but for letter
// case (ties in stored order), and extra rows that share the cuts of an upper
// master or the place of a page key, so that several rows land in one cell.
void labelSystem(int n)
{
    sql("UPDATE Patterns SET Label = 'K' || PageNumber || '-' || Position, Description = 'use ' || rowid "
        "WHERE SystemNumber = ? AND rowid % 7 = 0",
        {n});
    sql("UPDATE Patterns SET Label = 'a1', Department = 'lower' WHERE SystemNumber = ? AND rowid % 11 = 0", {n});
    sql("UPDATE Patterns SET Label = 'A1', Department = 'UPPER' WHERE SystemNumber = ? AND rowid % 13 = 0", {n});
    // Copies of every upper master row and of some page keys, labelled to
    // sort before, between and after the originals.
    for (const char* label : {"0-first", "b-lower", "M-middle", "Z-last", "                    "}) {
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
            "Description) SELECT SystemNumber, Cuts, PageNumber, Position, Master, ?, 'COPY', ? "
            "FROM Patterns WHERE SystemNumber = ? AND (Position > 104 OR (Position IN (0, 7, 104) "
            "AND PageNumber % 3 = 0)) AND Department <> 'COPY'",
            {QString::fromLatin1(label), QStringLiteral("copy ") + label, n});
    }
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT
private slots:
    void cellsStandAtTheirPlacesInTwips_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("change key 0") << 0 << 360 << 780;
        QTest::newRow("change key 27, column 1 block 1 row 2") << 27 << 720 << 1585;
        QTest::newRow("change key 73, column 3 block 2 row 3") << 73 << 1440 << 2305;
        QTest::newRow("block master 4") << 4 << 360 << 1220;
        QTest::newRow("block master 79") << 79 << 1440 << 3070;
        QTest::newRow("line master 80") << 80 << 1800 << 780;
        QTest::newRow("line master 98") << 98 << 1800 << 2940;
        QTest::newRow("area master 84") << 84 << 120 << 840;
        QTest::newRow("area master 99") << 99 << 120 << 2700;
        QTest::newRow("column master 100") << 100 << 360 << 650;
        QTest::newRow("column master 103") << 103 << 1440 << 650;
        QTest::newRow("page master 104") << 104 << 100 << 650;
        QTest::newRow("upper master 106") << 106 << 100 << 440;
        QTest::newRow("grand master 108") << 108 << 100 << 220;
    }
    void cellsStandAtTheirPlacesInTwips()
    {
        QFETCH(int, cell);
        QFETCH(int, left);
        QFETCH(int, top);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        auto* c = w->controls().frmPage->findChild<mainview::KeyCell*>(QStringLiteral("ChgKey(%1)").arg(cell));
        QVERIFY(c);
        QCOMPARE(c, w->controls().ChgKey[cell]);
        QCOMPARE(w->controls().frmPage->title(), QStringLiteral("Page View"));
        // At the scale the window chose for its screen, at scale 1 and at a
        // larger one: the place in twips, turned into pixels at that scale.
        for (double scale : {w->scale(), 1.0, 2.6}) {
            w->zoomTo(scale);
            const double s = w->scale();
            const QSize picture = mainview::cellTwips();
            const auto px = [s](int t) { return qRound(t * s / 15.0); };
            QCOMPARE(c->pos(), QPoint(px(left), px(top)));
            QCOMPARE(c->size(), QSize(px(picture.width()), px(picture.height())));
            QCOMPARE(c->pixmap().deviceIndependentSize().toSize(), c->size());
        }
    }

    // Every page drawn from its own rows and the matched upper masters equals
    // a scan of every row, in label order and, once the view was reopened in
    // page order, in page order.
    // When the user resizes the window, the layout takes the largest scale
    // at which it fits the new room, proportions kept, and is centred in
    // what is left over: the cells stand where their twips say at that scale.
    void aResizePlacesTheCellsInProportion_data()
    {
        QTest::addColumn<QSize>("room"); // the window's surface, pixels
        QTest::newRow("small") << QSize(640, 560);
        QTest::newRow("large") << QSize(1400, 1220);
        QTest::newRow("wide: height decides") << QSize(1500, 700);
        QTest::newRow("tall: width decides") << QSize(700, 1100);
    }
    void aResizePlacesTheCellsInProportion()
    {
        QFETCH(QSize, room);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->resize(room + (w->size() - w->centralWidget()->size()));
        QTRY_COMPARE(w->centralWidget()->size(), room);
        const double s = qMax(1.0, qMin(room.width() * 15.0 / mainview::LayoutWidth,
                                        room.height() * 15.0 / mainview::LayoutHeight));
        QTRY_VERIFY(qAbs(w->scale() - s) < 1e-9);
        const auto px = [s](int t) { return qRound(t * s / 15.0); };
        const QSize used(px(mainview::LayoutWidth), px(mainview::LayoutHeight));
        const QPoint offset((room.width() - used.width()) / 2, (room.height() - used.height()) / 2);
        // The page view frame and the cells in it.
        QCOMPARE(w->controls().frmPage->geometry(),
                 QRect(offset + QPoint(px(2640), px(1800)),
                       QPoint(offset.x() + px(2640 + 2175) - 1, offset.y() + px(1800 + 3255) - 1)));
        for (int k : {0, 57, 84, 101, 104, 108}) {
            const QPoint at = mainview::cellPlace(k);
            QCOMPARE(w->controls().ChgKey[k]->pos(), QPoint(px(at.x()), px(at.y())));
            QCOMPARE(w->controls().ChgKey[k]->size(),
                     QSize(px(mainview::cellTwips().width()), px(mainview::cellTwips().height())));
            QCOMPARE(w->controls().ChgKey[k]->pixmap().deviceIndependentSize().toSize(), w->controls().ChgKey[k]->size());
        }
        // Nothing of the layout lies outside the surface.
        for (QWidget* c : {static_cast<QWidget*>(w->controls().cmdExit), static_cast<QWidget*>(w->controls().lstAllIDs),
                           static_cast<QWidget*>(w->controls().lblSafety), static_cast<QWidget*>(w->controls().lblStatus)})
            QVERIFY2(QRect(QPoint(), room).contains(c->geometry()), qPrintable(c->objectName()));
    }

    // Ctrl++, Ctrl+- and Ctrl+0 zoom the window by steps, never past what
    // the screen holds and never off it, wherever the user had put it.
    void zoomKeysKeepTheWindowOnTheScreen()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QRect area = ui::availableArea(w);
        const double loaded = w->loadScale();
        QCOMPARE(w->scale(), loaded);
        w->zoomTo(1.0);
        // Pushed towards the bottom right corner, partly off the screen.
        w->move(area.right() - w->width() / 2, area.bottom() - w->height() / 2);
        double before = w->scale();
        for (int press = 0; press < 12; ++press) {
            QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
            QVERIFY(w->scale() >= before);
            QTRY_VERIFY2(area.contains(w->frameGeometry()), qPrintable(QString::number(w->scale())));
            before = w->scale();
        }
        // The largest step is the one at which the window fills the screen.
        QVERIFY(qAbs(w->scale() - w->largestScale(1e6)) < 1e-9);
        QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(w->scale() < before);
        QVERIFY(area.contains(w->frameGeometry()));
        QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->scale(), loaded);
        QCOMPARE(w->size(), w->sizeAt(loaded));
        QVERIFY(area.contains(w->frameGeometry()));
    }

    void drawingAPageEqualsAScanOfEveryRow_data()
    {
        QTest::addColumn<bool>("byPage");
        QTest::addColumn<bool>("readPrint");
        QTest::newRow("view by label") << false << true;
        QTest::newRow("view by page, tips without cuts") << true << false;
    }
    void drawingAPageEqualsAScanOfEveryRow()
    {
        QFETCH(bool, byPage);
        QFETCH(bool, readPrint);
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(sixPins());
        labelSystem(n);
        Rights rights;
        rights.readPrintPinning = readPrint;
        frmMain* w = openMain(n, rights);
        QVERIFY(w);
        const auto order = byPage ? mainview::PatternsOrder::ByPage : mainview::PatternsOrder::ByLabel;
        mainview::openPatternsView(n, order);
        const store::Recordset view = byPage ? store::queries::patternsByPage(n) : store::queries::patternsByLabel(n);
        QCOMPARE(w->maxPage(), 64);
        int upperCopiesSeen = 0;
        // From the last page down, so that every page, page 1 included, is drawn
        // after the view's order was set.
        for (int page = w->maxPage(); page >= 1; --page) {
            w->controls().scrlPage->setValue(page);
            QCOMPARE(store::runState().CurrentPage, page);
            const PageCells want = scanEveryRow(view, page, 6, QStringLiteral("654321"), readPrint);
            compareCells(w->cells(), want, page);
            if (QTest::currentTestFailed())
                return;
            for (int k = 105; k <= 107; ++k)
                upperCopiesSeen += w->cells().CellDepartment[k].startsWith(QStringLiteral("COPY"));
        }
        // The copies decide some upper cells (the last in the order wins).
        QVERIFY(upperCopiesSeen > 0);
    }

    void upperMastersShowOnEveryPage()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(sixPins()));
        QVERIFY(w);
        for (int page : {1, 2, 17, 40, 64}) {
            w->controls().scrlPage->setValue(page);
            const auto& c = w->cells();
            QCOMPARE(c.CellCuts[107], QStringLiteral("654321 "));
            // The page master keeps the page's first three cuts, the base
            // master two of them, the group master one.
            const QString key = c.CellCuts[0];
            QCOMPARE(c.CellCuts[104].left(6), key.left(3) + QStringLiteral("321"));
            QCOMPARE(c.CellCuts[105].left(6), key.left(2) + QStringLiteral("4321"));
            QCOMPARE(c.CellCuts[106].left(6), key.left(1) + QStringLiteral("54321"));
            QCOMPARE(c.CellCuts[108], mainview::EmptyCellCuts);
        }
    }

    void positionsWithoutAPatternAreBlankAndIgnoreClicks_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<QList<int>>("empty");
        QTest::newRow("5 pins") << QString("5") << QList<int>{107, 108};
        QTest::newRow("6 pins") << QString("6") << QList<int>{108};
    }
    void positionsWithoutAPatternAreBlankAndIgnoreClicks()
    {
        QFETCH(QString, pins);
        QFETCH(QList<int>, empty);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(pins == "5" ? fivePins() : sixPins()));
        QVERIFY(w);
        for (int k = 0; k < keying::positionsPerPage; ++k) {
            const bool blank = empty.contains(k);
            QCOMPARE(w->cells().CellState[k] == 15, blank);
            QCOMPARE(w->controls().ChgKey[k]->isEnabled(), !blank);
            QCOMPARE(w->controls().ChgKey[k]->property("iconName").toString() == "BlankKey", blank);
        }
        clickCell(w, 50);
        clickCell(w, empty.first());
        QCOMPARE(store::runState().CurrentPosition, 50);
    }

    // The seven-pin key 0000000 is a key like any other: its cut text is
    // the one the page view keeps for positions without a pattern, but the
    // cell is drawn, can be selected and its record is written.
    void theSevenPinKeyOfNoCutsIsSelectableAndSaved()
    {
        FreshStore fs;
        GuiServices services;
        SystemShape shape = sevenPins();
        shape.master = QStringLiteral("8642020");
        const int n = createSystem(shape);
        frmMain* w = openMain(n);
        QVERIFY(w);
        const int cell = 84;
        QCOMPARE(w->cells().CellCuts[cell], mainview::EmptyCellCuts);
        QVERIFY(!w->cells().isEmpty(cell));
        QVERIFY(w->holdsPattern(cell));
        QVERIFY(w->controls().ChgKey[cell]->isEnabled());
        QVERIFY(w->controls().ChgKey[cell]->property("iconName").toString() != "BlankKey");

        clickCell(w, cell);
        QCOMPARE(store::runState().CurrentPosition, cell);
        QCOMPARE(w->controls().lblCuts->text(), QStringLiteral("0000000 "));
        QVERIFY(w->selectedKey().holdsPattern);
        typeKeyId(w, "Z7");
        typeDescription(w, "Plant room");
        clickCell(w, 50);
        QVERIFY(services.dialogs.boxes.isEmpty());
        const QList<StoredPattern> rows = patternsWithCuts(n, "0000000");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].label.trimmed(), QStringLiteral("Z7"));
        QCOMPARE(rows[0].description.trimmed(), QStringLiteral("Plant room"));
        QCOMPARE(reservations(n),
                 (QList<QPair<QString, QString>>{{store::fixedWidth("Z7", 12), "0000000 "}}));
        // Back on the cell, the record is there.
        clickCell(w, cell);
        QCOMPARE(w->controls().txtKeyID->text().trimmed(), QStringLiteral("Z7"));
        QCOMPARE(w->controls().ChgKey[cell]->property("iconName").toString() == "BlankKey", false);
    }

    void hoverTextsShowCutsOnlyToUsersWhoMayReadThem_data()
    {
        QTest::addColumn<bool>("readPrint");
        QTest::addColumn<QString>("tip");
        QTest::newRow("with the right") << true << "GATE-7  10121  Front gate ";
        QTest::newRow("without it") << false << "GATE-7  Front gate ";
    }
    void hoverTextsShowCutsOnlyToUsersWhoMayReadThem()
    {
        QFETCH(bool, readPrint);
        QFETCH(QString, tip);
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        sql("UPDATE Patterns SET Label = 'GATE-7', Description = 'Front gate' WHERE SystemNumber = ? AND "
            "PageNumber = 1 AND Position = 0",
            {n});
        Rights rights;
        rights.readPrintPinning = readPrint;
        frmMain* w = openMain(n, rights);
        QVERIFY(w);
        // The stored texts are blank-filled columns; the tip cuts each after its text.
        sql("UPDATE Patterns SET Label = ?, Description = ? WHERE SystemNumber = ? AND PageNumber = 1 AND "
            "Position = 0",
            {store::fixedWidth("GATE-7", 20), store::fixedWidth("Front gate", 80), n});
        w->controls().scrlPage->setValue(2);
        w->controls().scrlPage->setValue(1);
        QCOMPARE(w->controls().ChgKey[0]->toolTip(), tip);
        QCOMPARE(w->controls().ChgKey[0]->accessibleName(), tip);
    }

    void notRecommendedPatternsCarryTheNavyLine()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        int marked = 0, plain = 0;
        for (int k = 0; k < keying::positionsPerPage; ++k) {
            const QString& cuts = w->cells().CellCuts[k];
            const int state = w->cells().CellState[k];
            if (w->cells().isEmpty(k)) {
                QCOMPARE(state, 15);
            } else if (cuts.endsWith('*')) {
                ++marked;
                QVERIFY2(state >= 20, qPrintable(QString::number(k)));
                QVERIFY(w->controls().ChgKey[k]->property("iconName").toString().startsWith("NR"));
            } else {
                ++plain;
                QVERIFY2(state < 10, qPrintable(QString::number(k)));
            }
        }
        QVERIFY(marked > 0);
        QVERIFY(plain > 0);
    }

    void scrollBarTurnsOneOrThreePages()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QScrollBar* bar = w->controls().scrlPage;
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 16);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 3);
        clickCell(w, 33);
        const QString before = w->cells().CellCuts[0];

        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(store::runState().CurrentPage, 4);
        QCOMPARE(w->controls().lblCurrentPage->text(), QStringLiteral("4"));
        QVERIFY(w->cells().CellCuts[0] != before);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(store::runState().CurrentPage, 5);
        QCOMPARE(bar->value(), 5);
        // The same position is selected on the new page.
        QCOMPARE(store::runState().CurrentPosition, 33);
        QCOMPARE(w->cells().CellState[33] % 10, 1);
        QCOMPARE(w->controls().lblCuts->text(), w->cells().CellCuts[33]);
        QVERIFY(bar->isEnabled());
    }

    void draggingTheThumbShowsThePageWithoutDrawingIt()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        const QString page1 = w->cells().CellCuts[0];
        w->controls().scrlPage->setSliderDown(true);
        w->controls().scrlPage->setSliderPosition(9);
        QCOMPARE(w->controls().lblCurrentPage->text(), QStringLiteral("9"));
        QCOMPARE(w->cells().CellCuts[0], page1);
        w->controls().scrlPage->setSliderDown(false);
        QCOMPARE(store::runState().CurrentPage, 9);
        QVERIFY(w->cells().CellCuts[0] != page1);
    }

    void pageZeroIsDrawnAsPageOneWithoutUpperMasters()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        const QString key0 = w->cells().CellCuts[0];
        store::runState().CurrentPage = 0;
        w->ResetCells();
        w->DrawPage();
        QCOMPARE(store::runState().CurrentPage, 1);
        QCOMPARE(w->cells().CellCuts[0], key0);
        // Page 1's own page master lands by its place; the others found by cuts stay empty.
        QVERIFY(w->cells().CellCuts[104] != mainview::EmptyCellCuts);
        QCOMPARE(w->cells().CellCuts[105], mainview::EmptyCellCuts);
        QCOMPARE(w->cells().CellCuts[106], mainview::EmptyCellCuts);
    }

    void legendShowsTheIconsWithTheirCaptions()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QCOMPARE(w->controls().frmLegend->title(), QStringLiteral("Cell Icon Legend"));
        QVERIFY(!w->controls().frmLegend->isVisible());
        QTest::mouseClick(w->controls().cmdLegend, Qt::LeftButton);
        QVERIFY(w->controls().frmLegend->isVisible());
        QStringList captions;
        for (QLabel* l : w->controls().frmLegend->findChildren<QLabel*>())
            if (l->objectName().startsWith("lblLegend"))
                captions << l->text();
        QCOMPARE(captions, (QStringList{"Unselected Key  No ID", "Selected Key  No ID", "Active Sub Key  No ID",
                                        "Active Pre-Master  No ID", "Active Sub-Master  No ID",
                                        "Unselected Key with ID", "Selected Key with ID", "Active Sub Key with ID ",
                                        "Active Pre-Master with ID", "Active Sub-Master with ID",
                                        "Blue Line-Not Recomended"}));
        // Each sample is the very picture a cell of that state shows, at the
        // cells' size, also after a zoom.
        for (int steps : {0, -2}) {
            w->zoom(steps);
            for (int k : {0, 4, 33}) {
                const int state = w->cells().CellState[k];
                auto* sample = w->controls().frmLegend->findChild<QLabel*>(QStringLiteral("imgLegend%1").arg(state));
                if (!sample)
                    continue;
                QCOMPARE(sample->pixmap().toImage(), w->controls().ChgKey[k]->pixmap().toImage());
            }
            auto* unselected = w->controls().frmLegend->findChild<QLabel*>("imgLegend0");
            QVERIFY(unselected);
            QCOMPARE(unselected->pixmap().deviceIndependentSize().toSize(), w->controls().ChgKey[1]->size());
        }
        QTest::mouseClick(w->controls().cmdLegend, Qt::LeftButton);
        QVERIFY(!w->controls().frmLegend->isVisible());
    }

    // A step of the mouse wheel over the scroll bar or the page view turns
    // one page, whatever the desktop's scroll setting; finer wheels add up.
    void theWheelTurnsOnePagePerStep_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("page");
        QTest::newRow("one step down, scroll bar") << "scrlPage" << QList<int>{-120} << 2;
        QTest::newRow("three steps down, page view") << "frmPage" << QList<int>{-120, -120, -120} << 4;
        QTest::newRow("down then up") << "scrlPage" << QList<int>{-120, -120, 120} << 2;
        QTest::newRow("half steps add up") << "frmPage" << QList<int>{-60, -60, -60} << 2;
        QTest::newRow("over a cell") << "ChgKey(12)" << QList<int>{-120} << 2;
        QTest::newRow("up from the first page") << "scrlPage" << QList<int>{120} << 1;
    }
    void theWheelTurnsOnePagePerStep()
    {
        QFETCH(QString, over);
        QFETCH(QList<int>, deltas);
        QFETCH(int, page);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QWidget* target = w->findChild<QWidget*>(over);
        QVERIFY(target);
        for (int delta : deltas) {
            const QPointF at(target->width() / 2.0, target->height() / 2.0);
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
        QCOMPARE(w->controls().scrlPage->value(), page);
        QCOMPARE(store::runState().CurrentPage, page);
        QCOMPARE(w->controls().lblCurrentPage->text(), QString::number(page));
    }

    // The pictures, at the sizes of scale 1, 2 and 3: each role in its colour,
    // an outline without ID, a key with cuts with one, and the navy line
    // along the top of the picture's own rows when not recommended, with the
    // key below it, never in its rows.
    void iconsCarryTheColoursAndMarksOfTheirCodes_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QSize>("size");
        struct Code {
            int state;
            QColor colour;
            const char* what;
        };
        const Code codes[] = {
            {0, QColor(90, 90, 90), "0 unselected, no ID"},
            {1, QColor(200, 0, 0), "1 selected, no ID"},
            {2, QColor(0, 0, 0), "2 sub key, no ID"},
            {3, QColor(0, 120, 0), "3 pre-master, no ID"},
            {4, QColor(0, 135, 160), "4 sub-master, no ID"},
            {11, QColor(228, 24, 24), "11 selected with ID"},
            {13, QColor(20, 160, 20), "13 pre-master with ID"},
            {14, QColor(25, 60, 225), "14 sub-master with ID"},
            {22, QColor(0, 0, 0), "22 sub key not recommended"},
            {31, QColor(228, 24, 24), "31 selected with ID, not recommended"},
        };
        for (double scale : {1.0, 2.0, 3.0}) {
            const QSize size(qRound(240 * scale / 15), qRound(96 * scale / 15));
            for (const Code& c : codes)
                QTest::addRow("%s at scale %g", c.what, scale) << c.state << c.colour << size;
        }
    }
    void iconsCarryTheColoursAndMarksOfTheirCodes()
    {
        QFETCH(int, state);
        QFETCH(QColor, colour);
        QFETCH(QSize, size);
        const auto image = [&size](int code) {
            return mainview::cellIcon(code, size).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        const QImage img = image(state);
        QCOMPARE(img.size(), size);
        const int band = mainview::navyLineRows(size.height());
        QVERIFY(band >= 1 && band <= size.height() / 4);
        const auto near = [](const QColor& p, const QColor& c) {
            return p.alpha() == 255 && qAbs(p.red() - c.red()) < 40 && qAbs(p.green() - c.green()) < 40
                   && qAbs(p.blue() - c.blue()) < 40;
        };
        auto has = [&](const QColor& c, int fromRow, int toRow) {
            for (int y = fromRow; y < toRow; ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (near(img.pixelColor(x, y), c))
                        return true;
            return false;
        };
        QVERIFY(has(colour, band, img.height()));
        // The navy line fills the band's rows from edge to edge; without it
        // the band is bare (the selected key's tint starts below it).
        const QColor navy(0, 0, 128);
        for (int y = 0; y < band; ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (state >= 20)
                    QVERIFY2(near(p, navy), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                else
                    QCOMPARE(p.alpha(), 0);
            }
        QVERIFY(!has(navy, band, img.height()));
        // A key with an ID is a filled shape: far more of it is painted than
        // of the outline of the same role without one.
        auto painted = [&](int code) {
            const QImage i = image(code);
            int count = 0;
            for (int y = band; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x)
                    count += i.pixelColor(x, y).alpha() > 128 && i.pixelColor(x, y).red() < 250;
            return count;
        };
        const bool withId = state % 20 >= 10;
        const int outline = painted(withId ? state - 10 : state);
        const int filled = painted(withId ? state : state + 10);
        // At scale 1 a picture is 16 x 6 pixels: the colours and the line
        // tell the states apart there, the shapes from the scales a screen
        // of 768 lines gives on.
        if (size.height() >= 10)
            QVERIFY2(filled > outline + size.width(), qPrintable(QStringLiteral("%1 vs %2").arg(filled).arg(outline)));
        else
            QVERIFY2(filled > outline, qPrintable(QStringLiteral("%1 vs %2").arg(filled).arg(outline)));
    }

    // The unselected key without an ID, the most common picture, stands out
    // on the page view's white: a dark enough outline along the whole blade.
    void theOutlineWithoutIdIsPlainOnWhite()
    {
        for (double scale : {1.0, 1.6, 2.0, 3.0}) {
            const QSize size(qRound(240 * scale / 15), qRound(96 * scale / 15));
            QImage onWhite(size, QImage::Format_ARGB32);
            onWhite.fill(Qt::white);
            {
                QPainter p(&onWhite);
                p.drawPixmap(0, 0, mainview::cellIcon(0, size));
            }
            int dark = 0;
            QList<int> columns;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (qGray(onWhite.pixel(x, y)) < 140) {
                        ++dark;
                        if (!columns.contains(x))
                            columns << x;
                    }
            QVERIFY2(dark >= size.width(), qPrintable(QStringLiteral("scale %1: %2 dark pixels").arg(scale).arg(dark)));
            QVERIFY2(columns.size() * 10 >= size.width() * 6, qPrintable(QStringLiteral("scale %1").arg(scale)));
        }
    }

    void blankPictureIsEmptyAndUnknownCodesHaveNone()
    {
        const QImage blank = mainview::cellIcon(15).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < blank.height(); ++y)
            for (int x = 0; x < blank.width(); ++x)
                QCOMPARE(blank.pixelColor(x, y).alpha(), 0);
        for (int code : {5, 9, 16, 19, 25, 35, 40})
            QVERIFY(mainview::cellIcon(code).isNull());
        QCOMPARE(mainview::cellIconName(33), QStringLiteral("NRUsedPreKey"));
        QCOMPARE(mainview::cellIconName(24), QStringLiteral("NRSubMaster"));
    }
};

QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
