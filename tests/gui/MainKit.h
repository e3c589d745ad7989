#pragma once

// Helpers shared by the tests of the main window: a created key system, the
// window opened on it, and ways to drive and read it.

#include "support/GuiTest.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include "mainview/KeyCell.h"
#include "mainview/frmMain.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "ui/Form.h"
#include "ui/Navigator.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace mainkit {

struct Rights {
    bool readPrintPinning = true;
    bool alterKeyInformation = true;
    bool addEditProgramUsers = true;
    bool createSystem = true;
    bool runReports = true;
};

inline void setRights(const Rights& r)
{
    auto& rs = store::runState();
    rs.ReadPrintPinning = r.readPrintPinning;
    rs.AlterKeyInformation = r.alterKeyInformation;
    rs.AddEditProgramUsers = r.addEditProgramUsers;
    rs.CreateSystem = r.createSystem;
    rs.RunReports = r.runReports;
    rs.IssueKeys = rs.AddEditKeyUsers = true;
}

// Opens the main window on a system as the catalogue does: page 1, cell 0.
inline frmMain* openMain(int systemNumber, const Rights& rights = {})
{
    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Test Locks");
    rs.CurrentSystemNumber = systemNumber;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    setRights(rights);
    ui::navigator().open(ui::Window::frmMain);
    return ui::FormSlot<frmMain>::loaded();
}

// A fresh store with a five-pin system opened in the main window.
struct MainFixture {
    FreshStore fs;
    GuiServices services;
    int n = 0;
    frmMain* w = nullptr;

    explicit MainFixture(const Rights& rights = {})
    {
        n = createSystem(fivePins());
        w = openMain(n, rights);
    }
};

inline void clickCell(frmMain* w, int cell) { QTest::mouseClick(w->controls().ChgKey[cell], Qt::LeftButton); }

// Types into the three record fields as a person would.
inline void typeKeyId(frmMain* w, const QString& text)
{
    w->controls().txtKeyID->selectAll();
    w->controls().txtKeyID->del();
    if (!text.isEmpty())
        QTest::keyClicks(w->controls().txtKeyID, text);
}
inline void typeDepartment(frmMain* w, const QString& text) { w->controls().cmbDepartment->setEditText(text); }
inline void typeDescription(frmMain* w, const QString& text) { w->controls().txtDescription->setPlainText(text); }

// The stored rows of the patterns whose plain cuts begin with the given digits.
struct StoredPattern {
    QString label, department, description;
};
inline QList<StoredPattern> patternsWithCuts(int system, const QString& digits)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT Cuts, Label, Department, Description FROM Patterns WHERE SystemNumber = ? "
                             "ORDER BY rowid"));
    q.addBindValue(system);
    if (!q.exec())
        qFatal("cannot read Patterns");
    QList<StoredPattern> out;
    while (q.next())
        if (UnscrambleText(q.value(0).toString()).startsWith(digits))
            out << StoredPattern{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

// The AllKeys register of a system: Key ID -> plain cuts, in stored order.
inline QList<QPair<QString, QString>> reservations(int system)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT KeyID, Cuts FROM AllKeys WHERE SystemNumber = ? ORDER BY rowid"));
    q.addBindValue(system);
    if (!q.exec())
        qFatal("cannot read AllKeys");
    QList<QPair<QString, QString>> out;
    while (q.next())
        out << qMakePair(q.value(0).toString(), UnscrambleText(q.value(1).toString()));
    return out;
}

inline QStringList departments(int system)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid"));
    q.addBindValue(system);
    if (!q.exec())
        qFatal("cannot read Department");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The plain cuts (digits only) that the window caches for a cell.
inline QString digitsOf(frmMain* w, int cell)
{
    return w->cells().CellCuts[cell].left(store::runState().PinCount);
}

} // namespace mainkit
