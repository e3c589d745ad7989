#include "AccessKit.h"
#include "MainKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "ui/Inactivity.h"
#include "access/frmLogoff.h"
#include "access/frmLogon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMap>
#include <QTimer>

namespace {

frmLogoff* logoffWindow() { return qobject_cast<frmLogoff*>(visibleWindow("frmLogoff")); }

void tick(int times)
{
    for (int i = 0; i < times; ++i)
        InactivityTick();
}

// A point of a window's own surface: no control under it (a bare container
// is surface too). Searched from the top left corner.
QPoint surfacePoint(const QWidget* w)
{
    for (int y = 2; y < w->height(); y += 3)
        for (int x = 2; x < w->width(); x += 3) {
            const QWidget* under = w->childAt(QPoint(x, y));
            if (!under ||
                (under->metaObject() == &QWidget::staticMetaObject && under->objectName().isEmpty()))
                return {x, y};
        }
    return {-1, -1};
}

// Moves the mouse over a widget at `at` and says whether that counted as
// activity. The move is sent to the widget itself, as the window system does
// to a widget that tracks the mouse, so that another window of the program
// under the same point cannot take it.
bool moveResets(QWidget* widget, QPoint at)
{
    store::runState().InactivityCount = 7;
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    return store::runState().InactivityCount == 0;
}

// The program's windows, opened as the program opens them on a system
// shown in the main window.
struct Program {
    FreshStore fs;
    GuiServices services;
    int n = 0;
    QWidget* main = nullptr;

    Program()
    {
        inactivity::installWatch();
        n = createSystem(fivePins());
        main = mainkit::openMain(n);
    }
    QWidget* open(ui::Window window)
    {
        ui::navigator().open(window);
        return visibleWindow(ui::windowName(window));
    }
};

} // namespace

class TestInactivity : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frmLogoff::cancelPause = 0; }
    void init() { store::resetRunState(); }

    void timersRunAtTheirIntervals()
    {
        GuiServices services;
        QCOMPARE(inactivity::mainTimerInterval, 50000);
        frmLogoff::open();
        auto* w = logoffWindow();
        QVERIFY(w);
        QCOMPARE(w->Timer1->interval(), 980);
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->windowTitle(), QString("System Inactivity Detected"));
        QCOMPARE(w->lblTimeout->text(), QString("2: 0 0"));
    }

    void logoffOpensOnTheFourteenthTick()
    {
        GuiServices services;
        store::runState().AutoLogoffEnabled = true;
        tick(13);
        QCOMPARE(store::runState().InactivityCount, 13);
        QVERIFY(!logoffWindow());
        tick(1);
        QVERIFY(logoffWindow());
        QCOMPARE(store::runState().InactivityCount, -4);

        // Cancel closes it without resetting the count: it opens again 18 ticks later.
        click(logoffWindow()->CancelButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmLogoff"); }));
        QCOMPARE(store::runState().InactivityCount, -4);
        tick(17);
        QVERIFY(!loadedWindow("frmLogoff"));
        tick(1);
        QVERIFY(logoffWindow());
        QCOMPARE(services.end.count, 0);
    }

    void switchedOffTheCountStaysAtZero()
    {
        GuiServices services;
        store::runState().AutoLogoffEnabled = false;
        store::runState().InactivityCount = 9;
        tick(100);
        QCOMPARE(store::runState().InactivityCount, 0);
        QVERIFY(!loadedWindow("frmLogoff"));
    }

    void timeText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("tens");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 2 << 0 << 0 << " 2: 0 0";
        QTest::newRow("one second gone") << 1 << 5 << 9 << " 1: 5 9";
        QTest::newRow("zero") << 0 << 0 << 0 << " 0: 0 0";
        QTest::newRow("past zero") << -1 << 5 << 9 << "-1: 5 9";
        QTest::newRow("far past zero") << -12 << 0 << 3 << "-12: 0 3";
    }
    void timeText()
    {
        QFETCH(int, minutes);
        QFETCH(int, tens);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(frmLogoff::timeText(minutes, tens, seconds), text);
    }

    void countDownEndsTheProgramOnTheHundredTwentyFirstTick()
    {
        GuiServices services;
        store::runState().AutoLogoffEnabled = true;
        frmLogoff::open();
        auto* w = logoffWindow();
        w->Timer1->stop(); // ticked by hand below
        w->Timer1_Timer();
        QCOMPARE(w->lblTimeout->text(), QString(" 1: 5 9"));
        for (int i = 2; i <= 120; ++i)
            w->Timer1_Timer();
        QCOMPARE(w->lblTimeout->text(), QString(" 0: 0 0"));
        QCOMPARE(services.end.count, 0);
        w->Timer1_Timer();
        QCOMPARE(services.end.count, 1);
        QCOMPARE(w->lblTimeout->text(), QString(" 0: 0 0"));
    }

    void switchingTheLogoffOffStopsBoth()
    {
        GuiServices services;
        store::runState().AutoLogoffEnabled = true;
        tick(14);
        auto* w = logoffWindow();
        QVERIFY(w);
        w->Timer1->stop();
        for (int i = 0; i < 60; ++i)
            w->Timer1_Timer();
        store::runState().AutoLogoffEnabled = false;
        for (int i = 0; i < 200; ++i)
            w->Timer1_Timer();
        // The count-down runs on into negative minutes without ending the run.
        QCOMPARE(services.end.count, 0);
        // 260 seconds off two minutes: 2 minutes 20 seconds past zero.
        QCOMPARE(w->minutes, -3);
        QCOMPARE(w->lblTimeout->text(), QString("-3: 4 1"));
        // And the main timer's ticks no longer count.
        tick(50);
        QCOMPARE(store::runState().InactivityCount, 0);
    }

    void mouseOverTheLogoffCancelsIt()
    {
        GuiServices services;
        store::runState().AutoLogoffEnabled = true;
        tick(14);
        auto* w = logoffWindow();
        QVERIFY(w);
        QTest::mouseMove(w->lblTimeout, QPoint(5, 5));
        QCOMPARE(w->Label1->text(), QString(" Mouse Movement detected,  canceling Logoff"));
        QVERIFY(waitFor([] { return !loadedWindow("frmLogoff"); }));
        QCOMPARE(store::runState().InactivityCount, 0);
        QCOMPARE(services.end.count, 0);
    }

    // Over a working window only its surface counts, and over the pin-size
    // window its Save button too; each window registers itself for that.
    void mouseMovementResetsOverTheWorkingWindows_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("control"); // one that does not count
        QTest::addColumn<QString>("place");   // one that counts; empty: none
        using W = ui::Window;
        QTest::newRow("doors") << int(W::frmDoors) << "txtDoorLocation" << "";
        QTest::newRow("key users") << int(W::frmKeyUsers) << "lstKeyIDs" << "";
        QTest::newRow("departments") << int(W::frmDepartments) << "lstDepartment" << "";
        QTest::newRow("pin sizes") << int(W::frmManufacturer) << "Command1" << "cmdRecord";
        QTest::newRow("find") << int(W::frmFindKey) << "txtLabel" << "";
        QTest::newRow("pinning chart") << int(W::frmPinningChart) << "cmdPrint" << "";
        QTest::newRow("key issue chart") << int(W::frmPrintKeyPages) << "cmdPrint" << "";
        QTest::newRow("print pinning") << int(W::frmPrintPinning) << "cmdPrint" << "";
        QTest::newRow("doors by key") << int(W::frmDoorsList) << "cmdPrint" << "";
        QTest::newRow("keys by users") << int(W::frmKeysbyUsers) << "cmdPrint" << "";
        QTest::newRow("about") << int(W::frmAbout) << "cmdOK" << "";
    }
    void mouseMovementResetsOverTheWorkingWindows()
    {
        QFETCH(int, window);
        QFETCH(QString, control);
        QFETCH(QString, place);
        Program p;
        QVERIFY(p.main);
        QWidget* w = p.open(ui::Window(window));
        QVERIFY(w);
        QVERIFY(inactivity::isWatched(w));
        const QPoint surface = surfacePoint(w);
        QVERIFY(surface.x() >= 0);
        QVERIFY(moveResets(w, surface));
        auto* c = w->findChild<QWidget*>(control);
        QVERIFY2(c && c->isVisible(), qPrintable(control));
        QVERIFY(!moveResets(c, QPoint(3, 3)));
        // Moves without a button pressed reach the window and its controls.
        QVERIFY(w->hasMouseTracking());
        QVERIFY(c->hasMouseTracking());
        if (!place.isEmpty()) {
            auto* counted = w->findChild<QWidget*>(place);
            QVERIFY(counted);
            QVERIFY(moveResets(counted, QPoint(3, 3)));
        }
        w->close();
    }

    // The welcome window and the end of the run are not watched.
    void otherWindowsAreNotWatched()
    {
        FreshStore fs;
        GuiServices services;
        inactivity::installWatch();
        for (const ui::Window window : {ui::Window::frmFirst, ui::Window::frmExit}) {
            ui::navigator().open(window);
            QWidget* w = visibleWindow(ui::windowName(window));
            QVERIFY2(w, qPrintable(ui::windowName(window)));
            QVERIFY(!inactivity::isWatched(w));
            QVERIFY(!moveResets(w, surfacePoint(w)));
            w->close();
        }
    }

    void mouseMovementOverOurWindowsResets_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("log-on") << "frmLogon";
        QTest::newRow("permissions") << "frmPermissions";
        QTest::newRow("catalogue") << "frmOpenFile";
        QTest::newRow("company") << "frmCompanyInfo";
        QTest::newRow("creation") << "frmCreateFile";
    }
    void mouseMovementOverOurWindowsResets()
    {
        QFETCH(QString, window);
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Main Building");
        const QMap<QString, ui::Window> windows{
            {"frmLogon", ui::Window::frmLogon},           {"frmPermissions", ui::Window::frmPermissions},
            {"frmOpenFile", ui::Window::frmOpenFile},     {"frmCompanyInfo", ui::Window::frmCompanyInfo},
            {"frmCreateFile", ui::Window::frmCreateFile},
        };
        ui::navigator().open(windows[window]);
        QWidget* w = visibleWindow(window);
        QVERIFY(w);
        QWidget* control = w->findChildren<QLineEdit*>().value(0, nullptr);
        if (!control)
            control = w->findChildren<QAbstractButton*>().value(0);
        QVERIFY(control);
        // The window's own surface: its top left corner, inside the margin.
        QCOMPARE(w->childAt(QPoint(2, 2)), nullptr);
        store::runState().InactivityCount = 5;
        QTest::mouseMove(w, QPoint(2, 2));
        QCOMPARE(store::runState().InactivityCount, 0);
        // One of its controls does not count.
        store::runState().InactivityCount = 5;
        QTest::mouseMove(control, QPoint(3, 3));
        QCOMPARE(store::runState().InactivityCount, 5);
        // Nor does keyboard use.
        if (auto* box = qobject_cast<QLineEdit*>(control))
            QTest::keyClicks(box, "7");
        QCOMPARE(store::runState().InactivityCount, 5);
    }

    // Over the main window its surface, its page frame and its key cells
    // count; its other controls do not.
    void overTheMainWindowOnlyItsSurfacePageAndCellsCount()
    {
        Program p;
        auto* w = qobject_cast<frmMain*>(p.main);
        QVERIFY(w);
        QVERIFY(inactivity::isWatched(w));
        QVERIFY(moveResets(w, surfacePoint(w)));
        auto* page = w->findChild<QWidget*>(QStringLiteral("frmPage"));
        QVERIFY(page);
        QVERIFY(moveResets(page, surfacePoint(page)));
        QVERIFY(moveResets(w->controls().ChgKey[7], QPoint(3, 3)));
        QVERIFY(!moveResets(w->controls().txtKeyID, QPoint(3, 3)));
        QVERIFY(!moveResets(w->controls().cmdHelp, QPoint(3, 3)));
        // The parts that count track the mouse.
        QVERIFY(w->hasMouseTracking() && page->hasMouseTracking() && w->controls().ChgKey[7]->hasMouseTracking());
    }
};

QTEST_MAIN(TestInactivity)
#include "tst_inactivity.moc"
