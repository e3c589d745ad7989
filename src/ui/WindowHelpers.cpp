#include "ui/WindowHelpers.h"

#include "store/Store.h"
#include "ui/Navigator.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace ui {

QString selectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void selectAllOnFocus(QLineEdit* box)
{
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

QFont fixedPitchFont(const QWidget* window)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(window->font().pointSizeF());
    return fixed;
}

bool storeCall(const std::function<void()>& call, Icon icon)
{
    try {
        call();
        return true;
    } catch (const store::StoreError& e) {
        message(e.description(), Buttons::OK, icon);
        return false;
    }
}

void reopenMainWindow()
{
    if (navigator().mainWindow())
        navigator().open(Window::frmMain);
}

void closeToMainWindow(QCloseEvent* event)
{
    event->accept();
    reopenMainWindow();
}

} // namespace ui
