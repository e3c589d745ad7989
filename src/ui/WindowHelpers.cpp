#include "ui/WindowHelpers.h"

#include "store/ShownRecords.h"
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

QString notSavedText(const QString& refusal, const QList<TypedField>& typed)
{
    QStringList named;
    for (const auto& [name, text] : typed) {
        QString t = text;
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        named << name + QStringLiteral(" \u201c") + t + QStringLiteral("\u201d");
    }
    return refusal + QStringLiteral(" The current values are shown now; what you typed was not saved: ")
           + named.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool writeShown(const std::function<void()>& write, const QList<TypedField>& typed,
                const std::function<void()>& showStored)
{
    try {
        write();
        return true;
    } catch (const store::RecordChanged& e) {
        message(typed.isEmpty() ? e.description() : notSavedText(e.description(), typed));
        showStored();
    } catch (const store::StoreError& e) {
        message(e.description());
    }
    return false;
}

void replaceUndoably(QLineEdit* box, const QString& text)
{
    if (box->text() == text)
        return;
    box->selectAll();
    box->insert(text);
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
