#include "ui/Services.h"

#include "keying/Random.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/StoreLocation.h"
#include "ui/HelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace ui {
namespace {

class QtDialogs final : public DialogService {
public:
    Answer message(const QString& title, const QString& text, Buttons buttons, Icon icon) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        switch (buttons) {
        case Buttons::OK: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Retry);
            break;
        }
        // Closing the box by its frame answers as its last button would.
        if (buttons == Buttons::OKCancel || buttons == Buttons::RetryCancel)
            box.setEscapeButton(QMessageBox::Cancel);
        else if (buttons == Buttons::YesNo)
            box.setEscapeButton(QMessageBox::No);
        // Every Yes/No question asks before something is deleted: Enter answers No.
        if (buttons == Buttons::YesNo)
            box.setDefaultButton(QMessageBox::No);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int result = box.exec();
        QApplication::restoreOverrideCursor();
        switch (result) {
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::OK;
        }
    }
};

class HelpWindowService final : public HelpService {
public:
    void showHelp(const QString& file, HelpCommand command, int topic) override
    {
        const QString problem = HelpViewer::showHelp(file, command, topic);
        // Help that does nothing leaves the user guessing; say where it looked.
        if (!problem.isEmpty())
            message(QStringLiteral("Help cannot be shown: the help file %1 %2.")
                        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), problem),
                    Buttons::OK, Icon::Exclamation);
    }
};

// Ends the process by leaving the event loop; main() returns the status.
class QuitEventLoop final : public ProgramEnd {
public:
    void endProgram() override
    {
        if (ended)
            return;
        ended = true;
        // Every normal end happens with the store open; a run that ends
        // without one failed to start.
        const int status = store::Store::isOpen() ? 0 : 1;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        // Leaves every event loop running now. Start-up can end the run
        // before the main loop runs, and an exit made then is lost (the loop
        // would start and run for good with no window), so the exit is also
        // queued for the main loop to meet as it starts.
        QCoreApplication::exit(status);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    }
    bool hasEnded() const override { return ended; }

private:
    bool ended = false;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

Services realServices()
{
    static QtDialogs dialogs;
    static HelpWindowService help;
    static QuitEventLoop end;
    static keying::TimeSeededRandom random;
    static SystemClock clock;
    return Services{&dialogs, &help, &end, &random, &clock};
}

} // namespace

Services& services()
{
    static Services current = realServices();
    return current;
}

void useRealServices() { services() = realServices(); }

Answer messageTitled(const QString& title, const QString& text, Buttons buttons, Icon icon)
{
    return services().dialogs->message(title, text, buttons, icon);
}

Answer message(const QString& text, Buttons buttons, Icon icon)
{
    return messageTitled(store::runState().ProgramTitle, text, buttons, icon);
}

void endProgram() { services().programEnd->endProgram(); }

bool programHasEnded() { return services().programEnd->hasEnded(); }

bool mayDropTyping(const QString& question)
{
    if (programHasEnded())
        return true;
    return message(question, Buttons::YesNo, Icon::Question) == Answer::Yes || programHasEnded();
}

// The help document and its pictures lie in the folder "help" beside the program.
QString helpFilePath()
{
    return QDir(store::deliveryFolder()).filePath(QStringLiteral("help/Cylindra-help.html"));
}

void showHelp(HelpCommand command, int topic) { services().help->showHelp(helpFilePath(), command, topic); }

} // namespace ui
