/*
 * Runs the splash window. startUp draws the first frame and opens the store; on success a timer
 * steps through the frames, and after a pause finishStartUp reads the company record. With a
 * company record the log-on window opens; without one the run is marked as the first and the
 * welcome window opens.
 */
#include "access/frmStart.h"

#include "access/Pictures.h"
#include "access/Startup.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/TextRules.h"
#include "store/Store.h"
#include "ui/Controls.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QSize splashSize(480, 300);
}

frmStart::frmStart() : picOrbalin(new QLabel(this)), timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Cylindra "));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    picOrbalin->setObjectName(QStringLiteral("picOrbalin"));
    picOrbalin->setAccessibleName(QStringLiteral("Cylindra"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picOrbalin);
    setFixedSize(splashSize);
    connect(timer, &QTimer::timeout, this, &frmStart::nextFrame);
}

void frmStart::startUp(const store::StartStore& start)
{
    opened = start;
    ui::placeWindow(this, 4);
    // Frame 0 is drawn and events are processed so the splash shows before opening the store
    // blocks.
    picOrbalin->setPixmap(splashFrame(0, splashSize, devicePixelRatioF()));
    QApplication::processEvents();

    // A store that will not open ends the program before any animation.
    if (!openTheDatabase(start)) {
        ui::message(QStringLiteral("Sorry - Cylindra could not be opened."));
        close();
        ui::endProgram();
        return;
    }

    setWindowTitle(QString());
    show();
    frame = 0;
    // With 40 ms steps and 30 frames, the animation runs 1.2 s, plus a 0.3 s pause.
    timer->start(frameInterval);
}

void frmStart::nextFrame()
{
    ++frame;
    // Frames 1 to frameCount are drawn; the next tick stops the timer.
    if (frame <= frameCount) {
        picOrbalin->setPixmap(splashFrame(frame, splashSize, devicePixelRatioF()));
        return;
    }
    timer->stop();
    QTimer::singleShot(finalPause, this, &frmStart::finishStartUp);
}

void frmStart::finishStartUp()
{
    auto& rs = store::runState();
    try {
        rs.CompanyInfoView = store::queries::companyInfo();
    } catch (const store::StoreError& e) {
        ui::message(storeRefusalText(e.description(), opened));
        ui::message(QStringLiteral("Sorry - Cylindra could not be opened."));
        close();
        // Without its store the run counts as a failed start.
        store::Store::close();
        ui::endProgram();
        return;
    }
    // Only a store named at start is remembered, and only once its company record has been read.
    if (opened.source == store::StoreSource::Named)
        store::rememberStore(*store::userSettings(), opened.location, QDir::currentPath());
    // Any company record means the program has been set up before.
    if (rs.CompanyInfoView.RecordCount() > 0) {
        rs.FirstRun = false;
        rs.CompanyInfoView.MoveFirst();
        rs.ProgramTitle = store::programTitle(rs.CompanyInfoView.text(QStringLiteral("CompanyName")));
        close();
        ui::navigator().open(ui::Window::frmLogon);
    } else {
        rs.FirstRun = true;
        ui::navigator().open(ui::Window::frmFirst);
        close();
    }
}
