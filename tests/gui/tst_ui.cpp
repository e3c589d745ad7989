#include "support/GuiTest.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/HelpViewer.h"
#include "ui/Services.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {
class Sample : public QWidget {
public:
    Sample() { setAttribute(Qt::WA_DeleteOnClose); }
};
} // namespace

class TestUi : public QObject {
    Q_OBJECT
private slots:
    void busyPointerNestsAndAlwaysReturns()
    {
        QCOMPARE(ui::busyDepth(), 0);
        {
            ui::BusyPointer outer;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                ui::BusyPointer inner;
                QCOMPARE(ui::busyDepth(), 2);
            }
            QVERIFY(QApplication::overrideCursor());
        }
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!QApplication::overrideCursor());

        // A handler that finishes work another began puts the pointer back whole.
        ui::beginBusy();
        ui::beginBusy();
        ui::normalPointer();
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!QApplication::overrideCursor());
        ui::endBusy(); // an unmatched end does no harm
        QCOMPARE(ui::busyDepth(), 0);
    }

    void scriptedDialogsRecordAndAnswer()
    {
        GuiServices services;
        services.dialogs.answer(ui::Answer::Cancel);
        QCOMPARE(ui::messageTitled("T", "first", ui::Buttons::OKCancel, ui::Icon::Information), ui::Answer::Cancel);
        QCOMPARE(ui::messageTitled("T", "second", ui::Buttons::YesNo), ui::Answer::Yes);
        QCOMPARE(services.dialogs.texts(), QStringList({"first", "second"}));
        QCOMPARE(services.dialogs.boxes[0].icon, ui::Icon::Information);
        QCOMPARE(services.dialogs.boxes[1].buttons, ui::Buttons::YesNo);
        ui::endProgram();
        QVERIFY(ui::programHasEnded());
    }

    void placementByFreeSpace_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("kTop");
        QTest::newRow("centred") << 2 << 0;
        QTest::newRow("quarter") << 4 << 0;
        QTest::newRow("pinning window") << 2 << 8;
    }
    void placementByFreeSpace()
    {
        QFETCH(int, k);
        QFETCH(int, kTop);
        QWidget w;
        w.resize(300, 200);
        ui::placeWindow(&w, k, kTop);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size = w.frameGeometry().size();
        QCOMPARE(w.pos().x(), area.left() + (area.width() - size.width()) / k);
        QCOMPARE(w.pos().y(), area.top() + (area.height() - size.height()) / (kTop ? kTop : k));
    }

    void controlsCarryTheirNames()
    {
        QWidget w;
        auto* b = ui::button(&w, "cmdCreate", "C&reate");
        QCOMPARE(w.findChild<QPushButton*>("cmdCreate"), b);
        QCOMPARE(b->accessibleName(), QString("Create"));
        auto* l = ui::label(&w, "lblName", "Name of Key System");
        auto* t = ui::textBox(&w, "txtSystemName", 50);
        ui::labelFor(l, t);
        QCOMPARE(t->accessibleName(), QString("Name of Key System"));
        QCOMPARE(t->maxLength(), 50);
        QCOMPARE(ui::twips(15), 2);
        QCOMPARE(ui::twips(7680), 1024);
    }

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
        const QString file = dir.filePath("Cylindra.hlp");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body><h1><a name=\"topic10\"></a>Contents</h1><h2><a name=\"topic70\"></a>Create</h2>"
                    "</body></html>");
        }
        ui::HelpViewer::open(dir.filePath("missing.hlp"), 70);
        QVERIFY(!ui::HelpViewer::instance());
        ui::HelpViewer::open(file, 70);
        QVERIFY(ui::HelpViewer::instance());
        QVERIFY(ui::HelpViewer::instance()->browser()->toPlainText().contains("Create"));
        delete ui::HelpViewer::instance();
    }
};

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
