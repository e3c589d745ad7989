#pragma once

#include <QString>

class QWidget;

namespace ui {

// The caption of a window bound to one system: its title and the system's
// name, "Cylindra - Doors - North Campus"; the title alone for a blank name.
QString systemCaption(const QString& title, const QString& systemName);
// The same for a system by its number, its name read from the store; the
// title alone when it cannot be read.
QString systemCaption(const QString& title, int systemNumber);

// A window that shows and writes the records of the system it was opened on.
// When the main window leaves that system, the navigator closes every such
// window, asking first about one that holds typed text.
class SystemWindow {
public:
    virtual ~SystemWindow() = default;
    virtual int boundSystem() const = 0;
    // Whether a box holds text the user typed that is not saved yet.
    virtual bool holdsTypedText() const = 0;
};

// The question asked before a window holding typed text is closed.
QString closeTypedTextQuestion(const QString& caption);

} // namespace ui
