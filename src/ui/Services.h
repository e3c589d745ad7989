#pragma once

#include <QDateTime>
#include <QString>

namespace keying {
class RandomSource;
}

namespace ui {
class Navigator;
}

// Every effect a window has on the world outside itself goes through these
// services, so tests can replace and record them.
namespace ui {

enum class Buttons { OK, OKCancel, YesNo, RetryCancel };
enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Answer { OK, Cancel, Yes, No, Retry };

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual Answer message(const QString& title, const QString& text, Buttons buttons, Icon icon) = 0;
};

enum class HelpCommand {
    Contents,   // the file's first page
    Context,    // the page of a topic number
    ForceFile,  // bring the help file forward
    PartialKey, // the keyword search
};

class HelpService {
public:
    virtual ~HelpService() = default;
    // A help file that is missing or cannot be read opens no window; the
    // program's service says so in a message that names the file.
    virtual void showHelp(const QString& file, HelpCommand command, int topic) = 0;
};

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    // Ends the program at once; nothing is saved on the way. The caller
    // returns right after.
    virtual void endProgram() = 0;
    virtual bool hasEnded() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

struct Services {
    DialogService* dialogs = nullptr;
    HelpService* help = nullptr;
    ProgramEnd* programEnd = nullptr;
    keying::RandomSource* random = nullptr;
    Clock* clock = nullptr;
    // Unset: the program's own navigator (ui/Navigator.h).
    Navigator* navigator = nullptr;
};

// The services in force; real ones unless a test installed others.
Services& services();
// Puts the real services back.
void useRealServices();

// A message box titled with the program title.
Answer message(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None);
// A message box with a title of its own.
Answer messageTitled(const QString& title, const QString& text, Buttons buttons = Buttons::OK,
                     Icon icon = Icon::None);
void endProgram();
bool programHasEnded();
// Whether a window may drop what the user typed: asks question (Yes/No, No
// the default) and says yes only to Yes. The end of the run needs no
// answer, also when it comes while the question is open.
bool mayDropTyping(const QString& question);
// The help file of the program and a call of it.
QString helpFilePath();
void showHelp(HelpCommand command, int topic = 0);

} // namespace ui
