/*
 * Exercises the ui layer's Qt helpers under QtTest: the nesting busy pointer, the scripted dialog
 * service, window placement and scale fitting, named controls, case-blind sorting, elided labels,
 * password boxes, Enter and Escape routing, the one-instance form slot and the help viewer. QTest
 * runs each private slot in turn, and a slot named X_data supplies the rows that X then fetches
 * one at a time. Windows whose deletion on close must be seen are Sample instances, checked after
 * deferred deletes are flushed. Several checks read the primary screen's available geometry and
 * recompute the expected position from it instead of using fixed pixels.
 */
#include "support/GuiTest.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/HelpViewer.h"
#include "ui/Services.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {
// A bare window that deletes itself when closed, so a QPointer or FormSlot can show that closing
// really destroyed it.
class Sample : public QWidget {
public:
    // With this attribute close() queues a deferred delete, so a heap instance must not also be
    // deleted by hand, and a stack instance must turn the attribute off first.
    Sample() { setAttribute(Qt::WA_DeleteOnClose); }
};
} // namespace

// Each private slot is one test; a slot ending in _data declares columns and rows for the slot of
// the same name without the suffix.
class TestUi : public QObject {
    Q_OBJECT
private slots:
    // Each BusyPointer raises busyDepth by one and the wait cursor stays up until the depth is
    // back to 0, so the inner scope ending must leave the outer wait cursor in place.
    void busyPointerNestsAndAlwaysReturns()
    {
        // Starting at 0 also catches an earlier test that left the pointer busy.
        QCOMPARE(ui::busyDepth(), 0);
        {
            ui::BusyPointer outer;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                ui::BusyPointer inner;
                QCOMPARE(ui::busyDepth(), 2);
            }
            // Depth is now 1, so the override cursor must still be set.
            QVERIFY(QApplication::overrideCursor());
        }
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!QApplication::overrideCursor());

        // A handler that finishes work another began puts the pointer back whole.
        ui::beginBusy();
        ui::beginBusy();
        // normalPointer drops every level at once: after two begins the depth goes from 2 straight
        // to 0 and the override cursor is removed.
        ui::normalPointer();
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!QApplication::overrideCursor());
        ui::endBusy(); // an unmatched end does no harm
        // The depth stays at 0 rather than going negative.
        QCOMPARE(ui::busyDepth(), 0);
    }

    // While GuiServices is alive, message boxes are answered from a script instead of shown: the
    // queued Cancel answers the first box, and the second box, with nothing queued, comes back
    // Yes.
    void scriptedDialogsRecordAndAnswer()
    {
        GuiServices services;
        services.dialogs.answer(ui::Answer::Cancel);
        QCOMPARE(ui::messageTitled("T", "first", ui::Buttons::OKCancel, ui::Icon::Information), ui::Answer::Cancel);
        QCOMPARE(ui::messageTitled("T", "second", ui::Buttons::YesNo), ui::Answer::Yes);
        // texts() keeps each message body in the order asked, and boxes keeps the icon and button
        // set of each one.
        QCOMPARE(services.dialogs.texts(), QStringList({"first", "second"}));
        QCOMPARE(services.dialogs.boxes[0].icon, ui::Icon::Information);
        QCOMPARE(services.dialogs.boxes[1].buttons, ui::Buttons::YesNo);
        // endProgram is observed through programHasEnded; the test process itself goes on running.
        ui::endProgram();
        QVERIFY(ui::programHasEnded());
    }

    // k divides the free space in both directions; a nonzero kTop replaces k for the vertical
    // share only.
    void placementByFreeSpace_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("kTop");
        QTest::newRow("centred") << 2 << 0;
        QTest::newRow("quarter") << 4 << 0;
        // k 2 and kTop 8 put the window half way across and an eighth of the way down the free
        // space.
        QTest::newRow("pinning window") << 2 << 8;
    }
    void placementByFreeSpace()
    {
        QFETCH(int, k);
        QFETCH(int, kTop);
        QWidget w;
        w.resize(300, 200);
        // Placed before it is shown; the frame size is read afterwards to recompute the expected
        // point.
        ui::placeWindow(&w, k, kTop);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size = w.frameGeometry().size();
        QCOMPARE(w.pos().x(), area.left() + (area.width() - size.width()) / k);
        // kTop 0 means the vertical share uses k as well.
        QCOMPARE(w.pos().y(), area.top() + (area.height() - size.height()) / (kTop ? kTop : k));
    }

    // Controls carry their object names so findChild finds them, and the accessible name drops the
    // & mnemonic marker, so "C&reate" reads as "Create".
    void controlsCarryTheirNames()
    {
        QWidget w;
        auto* b = ui::button(&w, "cmdCreate", "C&reate");
        QCOMPARE(w.findChild<QPushButton*>("cmdCreate"), b);
        QCOMPARE(b->accessibleName(), QString("Create"));
        auto* l = ui::label(&w, "lblName", "Name of Key System");
        auto* t = ui::textBox(&w, "txtSystemName", 50);
        // labelFor gives the text box the label's text as its accessible name.
        ui::labelFor(l, t);
        QCOMPARE(t->accessibleName(), QString("Name of Key System"));
        QCOMPARE(t->maxLength(), 50);
        // Built at the default scale: 2 pixels per 15 twips on a 96-dpi screen.
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
        // At 2 pixels per 15 twips, 15 twips is 2 pixels and 7680 twips is 7680 * 2 / 15 = 1024.
        QCOMPARE(ui::twips(15), 2);
        QCOMPARE(ui::twips(7680), 1024);
    }

    // The largest scale at which a layout fits a screen, from 1 up to what
    // the screen's density suggests. The rows are the main window: 7680 x
    // 6680 twips and a menu bar of 19 pixels, with or without a frame.
    void scaleFitsTheAvailableScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("chrome");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("scale");
        // menu is a bare 19-pixel menu bar; framed adds 8 pixels of width and 34 more of height
        // for the window frame.
        const QSize menu(0, 19), framed(8, 19 + 34);
        // At scale 2 the window is 1024 + 8 by about 891 + 53 pixels, well inside 1920 x 1080, so
        // the density cap of 2 decides.
        QTest::newRow("1920 x 1080: the density's 2") << QSize(1920, 1080) << framed << 96.0 << 2.0;
        // 768 - 19 leaves 749 pixels for 6680 twips, a scale of 749 * 15 / 6680 ≈ 1.68; the width
        // at that scale is about 861, under 1366.
        QTest::newRow("1366 x 768, no frame: height decides") << QSize(1366, 768) << menu << 96.0 << 749 * 15.0 / 6680;
        // 728 - 53 leaves 675 pixels of height, giving about 1.52.
        QTest::newRow("1366 x 768 less a panel, framed") << QSize(1366, 728) << framed << 96.0 << 675 * 15.0 / 6680;
        QTest::newRow("1280 x 1024: 2 fits") << QSize(1280, 1024) << framed << 96.0 << 2.0;
        // 900 - 8 leaves 892 pixels for 7680 twips, about 1.74; the height at that scale is about
        // 829 + 53, well under 1600.
        QTest::newRow("narrow and tall: width decides") << QSize(900, 1600) << framed << 96.0 << 892 * 15.0 / 7680;
        QTest::newRow("800 x 480: just above 1") << QSize(800, 480) << menu << 96.0 << 461 * 15.0 / 6680;
        // 400 - 19 leaves 381 pixels, a scale of about 0.86, which is raised to 1.
        QTest::newRow("640 x 400: never below 1") << QSize(640, 400) << menu << 96.0 << 1.0;
        // At 192 dpi the cap is 4: 2048 + 8 by about 1781 + 53 pixels fits 3840 x 2160.
        QTest::newRow("3840 x 2160 at 192 dpi: 4") << QSize(3840, 2160) << framed << 192.0 << 4.0;
        QTest::newRow("2560 x 1440 at 144 dpi: 3") << QSize(2560, 1440) << framed << 144.0 << 3.0;
        // Scale 4 would need about 1834 pixels of height; 1440 - 53 leaves 1387, a scale of about
        // 3.11.
        QTest::newRow("2560 x 1440 at 192 dpi: the screen decides")
            << QSize(2560, 1440) << framed << 192.0 << 1387 * 15.0 / 6680;
        // The cap at 72 dpi is 2, not less, since the height here would allow about 2.31.
        QTest::newRow("a 72-dpi screen still gets 2") << QSize(1920, 1080) << framed << 72.0 << 2.0;
    }
    void scaleFitsTheAvailableScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, chrome);
        QFETCH(double, dpi);
        QFETCH(double, scale);
        // fitScale takes the design size in twips, the chrome in pixels, the available screen size
        // and the cap from dpiScaleFor.
        const double got = ui::fitScale(QSizeF(7680, 6680), chrome, available, ui::dpiScaleFor(dpi));
        // A small tolerance absorbs floating-point rounding; a failure prints the scale actually
        // got.
        QVERIFY2(qAbs(got - scale) < 1e-9, qPrintable(QString::number(got)));
        // The window at that scale fits, unless scale 1 does not.
        const QSize window(ui::toPixels(got, 7680) + chrome.width(), ui::toPixels(got, 6680) + chrome.height());
        // At scale 1 the 640 x 400 row does not fit (about 445 + 19 pixels tall), so the fit is
        // checked only above 1.
        if (got > 1.0) {
            QVERIFY(window.width() <= available.width());
            QVERIFY(window.height() <= available.height());
        }
    }

    // (screen - window) / k, kept inside the screen's available area.
    void placementKeepsWindowsOnTheScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("kTop");
        QTest::addColumn<QPoint>("at");
        // (1366 - 866) / 2 = 250 and (768 - 568) / 2 = 100.
        QTest::newRow("centred") << QRect(0, 0, 1366, 768) << QSize(866, 568) << 2 << 2 << QPoint(250, 100);
        // A quarter of the same free space: 500 / 4 = 125 and 200 / 4 = 50.
        QTest::newRow("a quarter") << QRect(0, 0, 1366, 768) << QSize(866, 568) << 4 << 4 << QPoint(125, 50);
        // The vertical share uses kTop: 200 / 8 = 25.
        QTest::newRow("pinning window's top") << QRect(0, 0, 1366, 768) << QSize(866, 568) << 2 << 8
                                              << QPoint(250, 25);
        // The area starts at y 32: 32 + (736 - 568) / 2 = 116.
        QTest::newRow("below a top panel") << QRect(0, 32, 1366, 736) << QSize(866, 568) << 2 << 2
                                           << QPoint(250, 116);
        // Negative screen coordinates: -1280 + (1280 - 680) / 2 = -980, and (1024 - 424) / 2 =
        // 300.
        QTest::newRow("second screen to the left") << QRect(-1280, 0, 1280, 1024) << QSize(680, 424) << 2 << 2
                                                   << QPoint(-980, 300);
        // The vertical share (768 - 923) / 2 is negative, so y is held at the area's top, 0, while
        // x is still (1366 - 1022) / 2 = 172.
        QTest::newRow("taller than the screen: its top on the screen")
            << QRect(0, 0, 1366, 768) << QSize(1022, 923) << 2 << 2 << QPoint(172, 0);
        // Both shares are negative, so the window goes to the area's top left corner, (10, 20).
        QTest::newRow("larger both ways: top left corner") << QRect(10, 20, 800, 600) << QSize(900, 700) << 4 << 4
                                                           << QPoint(10, 20);
        // No free space at all gives the area's origin.
        QTest::newRow("exactly the screen") << QRect(0, 0, 800, 600) << QSize(800, 600) << 2 << 2 << QPoint(0, 0);
    }
    void placementKeepsWindowsOnTheScreen()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, frame);
        QFETCH(int, k);
        QFETCH(int, kTop);
        QFETCH(QPoint, at);
        // placement is computed from plain geometry, with no widget or screen involved.
        QCOMPARE(ui::placement(area, frame, k, kTop), at);
    }

    // A window moved partly off its screen comes back by the least distance.
    void keepOnScreenBringsAWindowBack_data()
    {
        QTest::addColumn<QPoint>("at");
        // The area is read when the rows are built, so the third row lies relative to the real
        // screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("above the top") << QPoint(100, -77);
        QTest::newRow("off the left") << QPoint(-50, 30);
        // 100 in from the right edge and 50 above the bottom, so a 300 x 200 window hangs over
        // both edges.
        QTest::newRow("past the bottom right") << QPoint(area.right() - 100, area.bottom() - 50);
        QTest::newRow("already on it") << QPoint(40, 40);
    }
    void keepOnScreenBringsAWindowBack()
    {
        QFETCH(QPoint, at);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget w;
        w.resize(300, 200);
        // Shown and exposed first so the window has its frame before it is moved.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.move(at);
        // Moves are applied by the window system asynchronously, so the position is polled until
        // it arrives.
        QTRY_COMPARE(w.frameGeometry().topLeft(), at);
        ui::keepOnScreen(&w);
        const QSize frame = w.frameGeometry().size();
        // Each coordinate is clamped between the area's edge and the last position that keeps the
        // frame inside; right() and bottom() are inclusive, hence the + 1.
        const QPoint back(qBound(area.left(), at.x(), area.right() + 1 - frame.width()),
                          qBound(area.top(), at.y(), area.bottom() + 1 - frame.height()));
        QTRY_COMPARE(w.frameGeometry().topLeft(), back);
        QVERIFY(area.contains(w.frameGeometry()));
    }

    // A window too large for its screen is shrunk to fit when it is placed:
    // its fonts and the sizes set on its controls in proportion, and its
    // scale with them. One that fits is left as built.
    void aWindowTooLargeForItsScreenShrinksToFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("fits") << 600 << false;
        QTest::newRow("too wide") << 1200 << true;
    }
    void aWindowTooLargeForItsScreenShrinksToFit()
    {
        QFETCH(int, width);
        QFETCH(bool, shrinks);
        // Built on the heap because close() deletes it.
        auto* w = new Sample;
        auto* layout = new QHBoxLayout(w);
        auto* box = ui::textBox(w, "txtName", 50);
        // A minimum width 100 short of the window, so the scaling of sizes set on controls can be
        // checked too.
        box->setMinimumWidth(width - 100);
        layout->addWidget(box);
        auto* b = ui::button(w, "cmdOK", "OK");
        layout->addWidget(b);
        w->setFixedSize(width, 300);
        // The font size before placement, to compare with the scaled one.
        const double pointSize = w->font().pointSizeF();
        ui::placeWindow(w, 2);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.contains(w->frameGeometry()));
        if (shrinks) {
            // factor is the window's scale after placement over the default scale; width, the
            // box's minimum width and the font size must all have been multiplied by it.
            const double factor = ui::windowScale(w) / ui::defaultScale();
            QVERIFY(factor < 1.0 && factor >= 0.5);
            QVERIFY(qAbs(w->width() - width * factor) <= 1);
            QVERIFY(qAbs(box->minimumWidth() - (width - 100) * factor) <= 1);
            QVERIFY(qAbs(w->font().pointSizeF() - pointSize * factor) < 0.01);
        } else {
            QCOMPARE(w->width(), width);
            QCOMPARE(ui::windowScale(w), ui::defaultScale());
            QCOMPARE(w->font().pointSizeF(), pointSize);
        }
        // Closing deletes the window, so it is not deleted again.
        w->close();
    }

    // Sorted lists and combo boxes order their entries without regard to
    // case, however the entries come in.
    void sortedListsIgnoreCase_data()
    {
        // Each string is one batch; entries joined by "|" are added together, a single entry on
        // its own.
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("one batch") << QStringList{"b1|C3|A2"} << QStringList{"A2", "b1", "C3"};
        QTest::newRow("one at a time") << QStringList{"C3", "b1", "A2", "a1"} << QStringList{"a1", "A2", "b1", "C3"};
        QTest::newRow("batches into a filled list") << QStringList{"beta|Delta", "alpha|charlie|ECHO"}
                                                    << QStringList{"alpha", "beta", "charlie", "Delta", "ECHO"};
        // Equal apart from case, the capitals come first.
        QTest::newRow("letter case alone: capital first") << QStringList{"ab|AB|Ab"} << QStringList{"AB", "Ab", "ab"};
        // Blank-padded columns sort case-blind too, so "a3" precedes "B1".
        QTest::newRow("blank-filled columns") << QStringList{"b2          X|B1          Y|a3          Z"}
                                              << QStringList{"a3          Z", "B1          Y", "b2          X"};
    }
    void sortedListsIgnoreCase()
    {
        QFETCH(QStringList, batches);
        QFETCH(QStringList, order);
        QWidget w;
        QListWidget* list = ui::listBox(&w, "lstSorted", true);
        QComboBox* combo = ui::comboBox(&w, "cmbSorted", true, true);
        // This combo box is built unsorted, yet ui::addItems with true still leaves it in the
        // sorted order.
        QComboBox* plain = ui::comboBox(&w, "cmbPlain", false, false);
        for (const QString& batch : batches) {
            const QStringList texts = batch.split('|');
            // Single entries go through Qt's own addItem, so the sorting must hold for entries
            // added one at a time as well as through the helper.
            if (texts.size() == 1) {
                list->addItem(texts.first());
                combo->addItem(texts.first());
            } else {
                list->addItems(texts);
                ui::addItems(combo, texts, true);
            }
            ui::addItems(plain, texts, true);
        }
        QStringList inList, inCombo, inPlain;
        for (int i = 0; i < list->count(); ++i)
            inList << list->item(i)->text();
        for (int i = 0; i < combo->count(); ++i)
            inCombo << combo->itemText(i);
        for (int i = 0; i < plain->count(); ++i)
            inPlain << plain->itemText(i);
        QCOMPARE(inList, order);
        QCOMPARE(inCombo, order);
        QCOMPARE(inPlain, order);
        // An unsorted list keeps the order entries came in.
        QListWidget* unsorted = ui::listBox(&w, "lstUnsorted", false);
        // An unsorted list keeps "b" ahead of "A".
        unsorted->addItems({"b", "A"});
        QCOMPARE(unsorted->item(0)->text(), QStringLiteral("b"));
    }

    // A value too long for its box ends in "…" and shows whole when hovered;
    // what the box holds (and a screen reader reads) stays whole.
    void longValuesEndInAnEllipsis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "Boiler room" << false;
        // Padded to 60 characters with blanks, it still fits: the shown text is the trimmed text.
        QTest::newRow("fits, blank-filled") << QString("Boiler room").leftJustified(60, ' ') << false;
        QTest::newRow("too long") << "Main entrance, north wing, ground floor, left of the lifts" << true;
    }
    void longValuesEndInAnEllipsis()
    {
        QFETCH(QString, text);
        QFETCH(bool, elided);
        QWidget w;
        ui::ElidedLabel* l = ui::elidedValueLabel(&w, "lblDesc", "Description");
        // Wide enough for "Boiler room" plus 20 pixels, so the short rows fit and the long one
        // does not.
        l->setGeometry(0, 0, l->fontMetrics().horizontalAdvance("Boiler room") + 20, 24);
        l->setText(text);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(l->isElided(), elided);
        QCOMPARE(l->text(), text);
        // U+2026 is the single-character ellipsis.
        QCOMPARE(l->shownText().endsWith(QChar(0x2026)), elided);
        QVERIFY(l->fontMetrics().horizontalAdvance(l->shownText()) <= l->width());
        if (!elided)
            QCOMPARE(l->shownText(), text.trimmed());
        // A tooltip event is sent as hovering would send it; the tooltip is expected only when the
        // text is cut, and it shows the whole value.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), l->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(l, &hover);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), elided ? text : QString());
        // Hidden so the next row starts with no tooltip showing.
        QToolTip::hideText();
    }

    // A list fitted to its width never scrolls sideways: a long entry ends
    // in "…" within the list, its text unchanged.
    void listEntriesFitTheirListsWidth()
    {
        QWidget w;
        QListWidget* list = ui::listBox(&w, "lstAllIDs", true);
        // Fitted before the geometry and entries are set, so it governs entries added later.
        ui::fitEntriesToWidth(list);
        list->setGeometry(0, 0, 160, 120);
        const QString longEntry = QStringLiteral("K-0001       ENGINEERING AND MAINTENANCE WORKSHOPS");
        // The second entry is blank-padded to 47 characters.
        list->addItems({longEntry, QStringLiteral("A1           ").leftJustified(47, ' ')});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < list->count(); ++i)
            QVERIFY(list->visualItemRect(list->item(i)).right() < list->viewport()->width());
        // The list is sorted, so the "A1" entry comes first and the long entry is at index 1, its
        // text unchanged.
        QCOMPARE(list->item(1)->text(), longEntry);
    }

    // Each character of a password box shows as "*".
    void passwordBoxesShowStars()
    {
        QWidget w;
        QLineEdit* box = ui::passwordBox(&w, "txtPassword", 50);
        box->setText("vintrelo");
        // One star for each of the 8 characters, while text() keeps the real value.
        QCOMPARE(box->displayText(), QStringLiteral("********"));
        QCOMPARE(box->text(), QStringLiteral("vintrelo"));
        QCOMPARE(box->maxLength(), 50);
    }

    // Enter presses the window's default button (or the focused button),
    // Escape its cancel button or, without one, closes the window; keys a
    // control uses itself stay with it.
    void enterAndEscapeReachTheirButtons_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("closed");
        // Enter in a single-line box presses the default button.
        QTest::newRow("Enter in a text box") << "txtName" << int(Qt::Key_Return) << true << "cmdSave" << false;
        QTest::newRow("keypad Enter") << "txtName" << int(Qt::Key_Enter) << true << "cmdSave" << false;
        // Enter on a focused button presses that button rather than the default.
        QTest::newRow("Enter on another button") << "cmdOther" << int(Qt::Key_Return) << true << "cmdOther" << false;
        // A multi-line box takes Enter itself: nothing is pressed and a line break is typed.
        QTest::newRow("Enter in a multi-line box") << "txtMemo" << int(Qt::Key_Return) << true << "" << false;
        QTest::newRow("Escape: Cancel") << "txtName" << int(Qt::Key_Escape) << true << "cmdCancel" << false;
        // With no cancel button, Escape closes the window, which then deletes itself.
        QTest::newRow("Escape without Cancel closes") << "txtName" << int(Qt::Key_Escape) << false << "" << true;
    }
    void enterAndEscapeReachTheirButtons()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, withCancel);
        QFETCH(QString, pressed);
        QFETCH(bool, closed);
        auto* w = new Sample;
        auto* layout = new QHBoxLayout(w);
        QStringList clicks;
        // Each button's object name is also its caption, and each click appends that name.
        for (const char* name : {"cmdSave", "cmdOther", "cmdCancel"}) {
            auto* b = ui::button(w, name, name);
            layout->addWidget(b);
            connect(b, &QPushButton::clicked, w, [&clicks, name] { clicks << name; });
        }
        layout->addWidget(ui::textBox(w, "txtName", 50));
        auto* memo = new QPlainTextEdit(w);
        memo->setObjectName("txtMemo");
        layout->addWidget(memo);
        // keyboardButtons wires the default button and, in the rows that have one, the cancel
        // button.
        ui::keyboardButtons(w, w->findChild<QPushButton*>("cmdSave"),
                            withCancel ? w->findChild<QPushButton*>("cmdCancel") : nullptr);
        // Becomes null once the window is deleted, which Sample does on close.
        QPointer<QWidget> alive = w;
        w->show();
        // The window must be active for key events to reach the focused control.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget* target = w->findChild<QWidget*>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Flushes deferred deletes so a window closed by Escape is really gone before it is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(clicks, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        // Closed means deleted or at least hidden.
        QCOMPARE(!alive || !alive->isVisible(), closed);
        if (focus == "txtMemo")
            QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
        // A disabled default button is not pressed.
        if (alive && !closed && focus == "txtName" && key == Qt::Key_Return) {
            clicks.clear();
            w->findChild<QPushButton*>("cmdSave")->setEnabled(false);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            QCOMPARE(clicks, QStringList());
        }
        if (alive)
            alive->close();
    }

    // A control can stand for a button of its own (Save for a record's
    // boxes), or for none; the button Enter would press is drawn as the
    // default one, and only plain keys count.
    void enterFollowsTheFocusedControl_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pressed"); // empty: none
        QTest::newRow("a box with its own button") << "txtName" << int(Qt::NoModifier) << "cmdSave";
        QTest::newRow("a list that stands for no button") << "lstNames" << int(Qt::NoModifier) << "";
        QTest::newRow("any other control: the default") << "txtOther" << int(Qt::NoModifier) << "cmdOther";
        // Shift+Enter presses nothing, though enterButton still names the box's own button,
        // cmdSave.
        QTest::newRow("Shift+Enter is left to the control") << "txtName" << int(Qt::ShiftModifier) << "";
    }
    void enterFollowsTheFocusedControl()
    {
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(QString, pressed);
        Sample w;
        // On the stack, so delete-on-close is turned off to keep close() from deleting it.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QHBoxLayout(&w);
        QStringList clicks;
        for (const char* name : {"cmdSave", "cmdOther"}) {
            auto* b = ui::button(&w, name, name);
            layout->addWidget(b);
            connect(b, &QPushButton::clicked, &w, [&clicks, name] { clicks << name; });
        }
        auto* name = ui::textBox(&w, "txtName", 50);
        auto* other = ui::textBox(&w, "txtOther", 50);
        auto* names = ui::listBox(&w, "lstNames", false);
        names->addItem("one");
        layout->addWidget(name);
        layout->addWidget(other);
        layout->addWidget(names);
        int escapes = 0;
        // Built with the window, its default button and an Escape action, which here only counts
        // calls.
        auto* keys = new ui::WindowKeys(&w, w.findChild<QPushButton*>("cmdOther"), [&escapes] { ++escapes; });
        // A control can be bound to its own button, or to none with nullptr.
        keys->setButtonFor(name, w.findChild<QPushButton*>("cmdSave"));
        keys->setButtonFor(names, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* target = w.findChild<QWidget*>(focus);
        target->setFocus();
        QCOMPARE(keys->enterButton() ? keys->enterButton()->objectName() : QString(),
                 modifiers == Qt::NoModifier ? pressed : QStringLiteral("cmdSave"));
        // The button Enter would press is drawn as the default one.
        if (!pressed.isEmpty())
            QVERIFY(w.findChild<QPushButton*>(pressed)->isDefault());
        QTest::keyClick(target, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        // Escape runs the window's own cancel action, and does not close it.
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(escapes, 1);
        QVERIFY(w.isVisible());
    }

    // The real message box of a Yes/No question: Enter answers No, and so
    // does Escape, so that nothing irreversible happens by a key pressed
    // out of habit.
    void questionsDefaultToNo_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void questionsDefaultToNo()
    {
        QFETCH(int, key);
        // Switches from scripted answers to the real QMessageBox.
        ui::useRealServices();
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // A zero timer fires inside the message box's own event loop, records the visible box's
        // default button and sends the key to it.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    defaultButton = box->standardButton(box->defaultButton());
                    QTest::keyClick(box, Qt::Key(key));
                }
        });
        const ui::Answer answer =
            ui::messageTitled("Cylindra", "Are You sure you want to delete the 'X' Master Key System?",
                              ui::Buttons::YesNo);
        QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(answer, ui::Answer::No);
    }

    // load creates the form once and returns the same instance; closing deletes it, and after
    // deferred deletes the slot reports nothing loaded.
    void formSlotLoadsOnceAndUnloadsOnClose()
    {
        Sample* first = ui::FormSlot<Sample>::load();
        QCOMPARE(ui::FormSlot<Sample>::load(), first);
        first->show();
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::FormSlot<Sample>::loaded());
    }

    void helpViewerOpensOnItsTopic()
    {
        QTemporaryDir dir;
        // The file holds anchors topic10 and topic70.
        const QString file = dir.filePath("Cylindra.hlp");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body><h1><a name=\"topic10\"></a>Contents</h1><h2><a name=\"topic70\"></a>Create</h2>"
                    "</body></html>");
        }
        // A missing file opens no viewer at all.
        ui::HelpViewer::open(dir.filePath("missing.hlp"), 70);
        QVERIFY(!ui::HelpViewer::instance());
        ui::HelpViewer::open(file, 70);
        QVERIFY(ui::HelpViewer::instance());
        QVERIFY(ui::HelpViewer::instance()->browser()->toPlainText().contains("Create"));
        // Deleted so no viewer is left for the tests after it.
        delete ui::HelpViewer::instance();
    }
};

// QTEST_MAIN creates the QApplication that widgets need, then runs every test slot.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
