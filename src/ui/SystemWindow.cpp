/*
 * Builds the captions of windows bound to one system and the question asked before such a window
 * drops typed text.
 */
#include "ui/SystemWindow.h"

#include "store/Store.h"
#include "store/Systems.h"

namespace ui {

QString systemCaption(const QString& title, const QString& systemName)
{
    const QString name = systemName.trimmed();
    return name.isEmpty() ? title : title + QStringLiteral(" - ") + name;
}

QString systemCaption(const QString& title, int systemNumber)
{
    // A store error while reading the name leaves the caption as the title alone.
    try {
        return systemCaption(title, store::systemName(systemNumber));
    } catch (const store::StoreError&) {
        return title;
    }
}

QString closeTypedTextQuestion(const QString& caption)
{
    return QStringLiteral("The window \"") + caption
           + QStringLiteral("\" holds text you typed that is not saved. Close it and lose that text?");
}

} // namespace ui
