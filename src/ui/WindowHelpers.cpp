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
        // A lost connection is asked about first; Cancel keeps the typing.
        return retryingLostConnection(write);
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

bool retryingLostConnection(const std::function<void()>& write)
{
    for (;;) {
        QString problem;
        try {
            write();
            return true;
        } catch (const store::StoreError& e) {
            if (!e.connectionLost())
                throw;
            problem = e.description();
        }
        // Asked again for as long as the server cannot be reached.
        for (;;) {
            if (message(lostConnectionText(problem), Buttons::RetryCancel, Icon::Exclamation) != Answer::Retry)
                return false;
            if (store::Store::reconnect(&problem))
                break;
        }
    }
}

bool storeWrite(const std::function<void()>& write, Icon icon)
{
    bool made = false;
    return storeCall([&] { made = retryingLostConnection(write); }, icon) && made;
}

QString lostConnectionText(const QString& serverMessage)
{
    return QStringLiteral("The connection to the store's server was lost:\n%1\n\n"
                          "Nothing of this change was saved, and what you typed is kept. "
                          "Retry connects again and saves it; Cancel leaves it unsaved.")
        .arg(serverMessage);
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
