#pragma once

// Helpers shared by the tests of the departments, doors and key users
// windows: the main window open on a system (MainKit), keys given their
// record through it, the assignment windows opened through the navigator,
// and plain reads of lists and store rows.

#include "MainKit.h"

#include "assign/frmDepartments.h"
#include "assign/frmDoors.h"
#include "assign/frmKeyUsers.h"
#include "store/KeyUsers.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/WindowKeys.h"

#include <QAction>
#include <QListWidget>
#include <QSqlRecord>

namespace assignkit {

using mainkit::clickCell;

// Gives the key in a cell of the main window's page its record as a person
// does: select it, type, select another cell (which saves it).
inline void giveKey(frmMain* w, int cell, const QString& id, const QString& department = QString(),
                    const QString& description = QString())
{
    clickCell(w, cell);
    mainkit::typeKeyId(w, id);
    if (!department.isNull())
        mainkit::typeDepartment(w, department);
    if (!description.isNull())
        mainkit::typeDescription(w, description);
    clickCell(w, cell == 60 ? 61 : 60);
}

template <class T> T* openWindow(ui::Window window)
{
    ui::navigator().open(window);
    return qobject_cast<T*>(visibleWindow(ui::windowName(window)));
}
inline frmDepartments* openDepartments()
{
    return openWindow<frmDepartments>(ui::Window::frmDepartments);
}
inline frmDoors* openDoors()
{
    return openWindow<frmDoors>(ui::Window::frmDoors);
}
inline frmKeyUsers* openKeyUsers()
{
    return openWindow<frmKeyUsers>(ui::Window::frmKeyUsers);
}

inline QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The entry of a list that begins with text; fails the test when none does.
inline QListWidgetItem* entryStarting(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text))
            return list->item(i);
    qFatal("no entry beginning with '%s' in %s", qPrintable(text), qPrintable(list->objectName()));
}

// Chooses an entry with a click, as a person does.
inline void choose(QListWidget* list, const QString& start)
{
    QListWidgetItem* item = entryStarting(list, start);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline void doubleClick(QListWidget* list, const QString& start)
{
    QListWidgetItem* item = entryStarting(list, start);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A double-click is a press and release followed by a double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Chooses a label of an editable combo box from its list.
inline void chooseFromList(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        qFatal("no '%s' in %s", qPrintable(text), qPrintable(combo->objectName()));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Makes a window the active one, as it is under a person's hands (focus
// events reach only the active window).
inline void activate(QWidget* window)
{
    if (window->isActiveWindow())
        return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s did not become active", qPrintable(window->objectName()));
}

// Presses a key in the active window as the keyboard does, with the focus where it is.
inline void press(QWidget* window, Qt::Key key)
{
    activate(window);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// The first column of every row of a query on the run's store, as texts.
inline QStringList column(const QString& text, const QVariantList& values = {})
{
    QSqlQuery q(store::Store::db());
    if (!q.prepare(text))
        qFatal("bad test statement %s", qPrintable(text));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("test statement failed %s: %s", qPrintable(text), qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every row of a system's table as "field|field|..." texts in stored order,
// for comparing a store before and after an action that must change nothing.
inline QStringList rowsOf(const QString& table, int system)
{
    QSqlQuery q(store::Store::db());
    if (!q.prepare(QStringLiteral("SELECT * FROM ") + table +
                   QStringLiteral(" WHERE SystemNumber = ? ORDER BY rowid")))
        qFatal("cannot read %s", qPrintable(table));
    q.addBindValue(system);
    if (!q.exec())
        qFatal("cannot read %s", qPrintable(table));
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// The tables the assignment windows write, as one text per table.
inline QStringList assignmentRows(int system)
{
    QStringList out;
    for (const char* table : {"Patterns", "Department", "Doors", "KeyUsers", "KeyUnit", "UsertoUnit"})
        out << QString::fromLatin1(table) + QStringLiteral(": ") +
                   rowsOf(QString::fromLatin1(table), system).join(QStringLiteral(" / "));
    return out;
}

// Makes the store refuse a statement, as a damaged or locked store would,
// with the text the window must show.
inline void refuse(const QString& when, const QString& text = QStringLiteral("the store refused"))
{
    sql(QStringLiteral("CREATE TRIGGER refuse_it ") + when + QStringLiteral(" BEGIN SELECT RAISE(ABORT, '") +
        text + QStringLiteral("'); END"));
}

} // namespace assignkit
