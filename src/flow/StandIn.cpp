/*
 * Opens a small self-deleting window with one line saying the named window is not built yet.
 */
#include "flow/StandIn.h"

#include "ui/Controls.h"

#include <QLabel>
#include <QVBoxLayout>

void StandIn::show(const QString& formName, const QString& what)
{
    auto* w = new StandIn;
    w->setObjectName(formName);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Cylindra - ") + what);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(ui::label(w, QStringLiteral("lblStandIn"), what + QStringLiteral(" is not built yet.")));
    w->resize(360, 120);
    // The static show(formName, what) hides the inherited show(), so the base call must be named
    // explicitly.
    w->QWidget::show();
}
