#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "ui/Inactivity.h"
#include "access/frmLogoff.h"
#include "access/frmLogon.h"

#include <QLabel>
#include <QMap>
#include <QTimer>

namespace {

frmLogoff* logoffWindow() { return qobject_cast<frmLogoff*>(visibleWindow("frmLogoff")); }

void tick(int times)
{
    for (int i = 0; i < times; ++i)
        InactivityTick();
}

// A window of another part of the program, as far as the watch sees it.
QWidget* standInWindow(const QString& name)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QLineEdit(w);
    box->setObjectName("txtSomething");
    box->setGeometry(10, 10, 100, 24);
    w->resize(300, 200);
    w->show();
    return w;
}

// The main window's parts that count and one that does not.
QWidget* mainWindowFixture()
{
    auto* w = new QWidget;
    w->setObjectName("frmMain");
    auto* page = new QWidget(w);
    page->setObjectName("frmPage");
    page->setGeometry(0, 0, 200, 200);
    auto* cell = new QLabel("key", page);
    cell->setObjectName("ChgKey(7)");
    cell->setGeometry(10, 10, 40, 40);
    auto* box = new QLineEdit(w);
    box->setObjectName("txtKeyID");
    box->setGeometry(220, 10, 100, 24);
    w->resize(400, 300);
    w->show();
    return w;
}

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

    void mouseMovementResetsOverTheWatchedWindows_data()
    {
        // Over a listed window only its surface counts; over the windows not
        // listed nothing does. The pin-size window's Save button is the one
        // control that counts.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("surfaceResets");
        QTest::addColumn<bool>("controlResets");
        QTest::newRow("frmDoors") << "frmDoors" << "txtSomething" << true << false;
        QTest::newRow("frmKeyUsers") << "frmKeyUsers" << "txtSomething" << true << false;
        QTest::newRow("frmManufacturer box") << "frmManufacturer" << "txtSomething" << true << false;
        QTest::newRow("frmManufacturer Save") << "frmManufacturer" << "cmdRecord" << true << true;
        QTest::newRow("frmDoors, a button named like Save") << "frmDoors" << "cmdRecord" << true << false;
        QTest::newRow("frmPrintPinning") << "frmPrintPinning" << "txtSomething" << true << false;
        QTest::newRow("frmKeysbyUsers") << "frmKeysbyUsers" << "txtSomething" << true << false;
        QTest::newRow("frmAbout") << "frmAbout" << "txtSomething" << true << false;
        QTest::newRow("splash") << "frmStart" << "txtSomething" << false << false;
        QTest::newRow("welcome") << "frmFirst" << "txtSomething" << false << false;
        QTest::newRow("exit") << "frmExit" << "txtSomething" << false << false;
        QTest::newRow("help viewer") << "HelpViewer" << "txtSomething" << false << false;
    }
    void mouseMovementResetsOverTheWatchedWindows()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(bool, surfaceResets);
        QFETCH(bool, controlResets);
        GuiServices services;
        inactivity::installWatch();
        QWidget* w = standInWindow(window);
        auto* box = w->findChild<QLineEdit*>();
        box->setObjectName(control);

        store::runState().InactivityCount = 7;
        QTest::mouseMove(w, QPoint(200, 150));
        QCOMPARE(store::runState().InactivityCount, surfaceResets ? 0 : 7);

        store::runState().InactivityCount = 7;
        QTest::mouseMove(box, QPoint(20, 12));
        QCOMPARE(store::runState().InactivityCount, controlResets ? 0 : 7);
        w->close();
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

    void overTheMainWindowOnlyItsSurfacePageAndCellsCount_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("resets");
        QTest::newRow("surface") << "frmMain" << QPoint(350, 250) << true;
        QTest::newRow("page frame") << "frmMain" << QPoint(150, 150) << true;
        QTest::newRow("key cell") << "frmMain" << QPoint(20, 20) << true;
        QTest::newRow("key ID box") << "frmMain" << QPoint(240, 20) << false;
    }
    void overTheMainWindowOnlyItsSurfacePageAndCellsCount()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, resets);
        GuiServices services;
        inactivity::installWatch();
        QWidget* w = mainWindowFixture();
        store::runState().InactivityCount = 7;
        QWidget* target = w->childAt(at);
        QTest::mouseMove(target ? target : w, target ? target->mapFrom(w, at) : at);
        QCOMPARE(store::runState().InactivityCount, resets ? 0 : 7);
    }
};

QTEST_MAIN(TestInactivity)
#include "tst_inactivity.moc"
