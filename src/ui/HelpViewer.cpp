#include "ui/HelpViewer.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {
namespace {
QPointer<HelpViewer> theViewer;
}

HelpViewer::HelpViewer() : view(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Cylindra Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    view->setObjectName(QStringLiteral("HelpText"));
    view->setOpenLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(640, 560);
}

HelpViewer* HelpViewer::instance() { return theViewer; }

void HelpViewer::open(const QString& file, int topic)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString html = QString::fromUtf8(f.readAll());
    if (!theViewer)
        theViewer = new HelpViewer;
    theViewer->view->setHtml(html);
    if (topic > 0)
        theViewer->view->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
    theViewer->show();
    theViewer->raise();
    theViewer->activateWindow();
}

} // namespace ui
