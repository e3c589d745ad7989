#include "access/frmStart.h"

#include "access/Pictures.h"
#include "access/Startup.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Controls.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QSize splashSize(480, 300);
}

QPixmap splashFrame(int frame, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // A lock cylinder seen from the front: the plug turns a little with each
    // frame while five pin stacks settle at the shear line.
    const double t = frame <= 0 ? 1.0 : static_cast<double>(frame) / frmStart::frameCount;
    const QPointF centre(size.width() * 0.28, size.height() * 0.5);
    const double r = size.height() * 0.32;
    p.setPen(QPen(QColor(60, 60, 70), 3));
    p.setBrush(QColor(200, 170, 60));
    p.drawEllipse(centre, r, r);
    p.setBrush(QColor(230, 205, 110));
    p.drawEllipse(centre, r * 0.72, r * 0.72);
    p.save();
    p.translate(centre);
    p.rotate(-90.0 * (1.0 - t) + 90.0 * std::sin(t * M_PI) * 0.25);
    p.setBrush(QColor(40, 40, 50));
    QPainterPath keyway;
    keyway.addRoundedRect(QRectF(-r * 0.08, -r * 0.5, r * 0.16, r * 0.8), 3, 3);
    keyway.addEllipse(QPointF(0, r * 0.35), r * 0.12, r * 0.12);
    p.drawPath(keyway);
    p.restore();

    // Pin stacks to the right.
    const double left = size.width() * 0.52;
    const double shear = size.height() * 0.5;
    for (int i = 0; i < 5; ++i) {
        const double x = left + i * size.width() * 0.085;
        const double phase = std::clamp(t * 1.6 - i * 0.12, 0.0, 1.0);
        const double cut = (i * 37 % 5) * 6.0 + 10.0;
        const double lift = (1.0 - phase) * 30.0;
        p.setPen(QPen(QColor(60, 60, 70), 1.5));
        p.setBrush(QColor(180, 180, 190));
        p.drawRoundedRect(QRectF(x, shear - 60 - lift, 16, 50), 4, 4); // top pin
        p.setBrush(QColor(200, 170, 60));
        p.drawRoundedRect(QRectF(x, shear - 10 - lift + 2, 16, cut + 20), 4, 4); // bottom pin
    }
    p.setPen(QPen(QColor(180, 30, 30), 1, Qt::DashLine));
    p.drawLine(QPointF(left - 8, shear - 8), QPointF(left + 5 * size.width() * 0.085, shear - 8));

    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSizeF(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(20, 40, 110));
    p.drawText(QRectF(0, size.height() * 0.82, size.width(), size.height() * 0.16), Qt::AlignCenter,
               QStringLiteral("Cylindra"));
    return pm;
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

void frmStart::startUp(const QString& storePath)
{
    ui::placeWindow(this, 4);
    picOrbalin->setPixmap(splashFrame(0, splashSize));
    QApplication::processEvents();

    if (!openTheDatabase(storePath)) {
        ui::message(QStringLiteral("Sorry - Cylindra could not be opened."));
        close();
        ui::endProgram();
        return;
    }

    setWindowTitle(QString());
    show();
    frame = 0;
    timer->start(frameInterval);
}

void frmStart::nextFrame()
{
    ++frame;
    if (frame <= frameCount) {
        picOrbalin->setPixmap(splashFrame(frame, splashSize));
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
        ui::message(e.description());
        ui::message(QStringLiteral("Sorry - Cylindra could not be opened."));
        close();
        // Without its store the run counts as a failed start.
        store::Store::close();
        ui::endProgram();
        return;
    }
    if (rs.CompanyInfoView.RecordCount() > 0) {
        rs.FirstRun = false;
        rs.CompanyInfoView.MoveFirst();
        rs.ProgramTitle = QStringLiteral("Cylindra for ") + rs.CompanyInfoView.text(QStringLiteral("CompanyName"));
        close();
        ui::navigator().open(ui::Window::frmLogon);
    } else {
        rs.FirstRun = true;
        ui::navigator().open(ui::Window::frmFirst);
        close();
    }
}
