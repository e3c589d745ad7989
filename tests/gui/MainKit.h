#pragma once

// Helpers shared by the tests of the main window: a created key system, the
// window opened on it, and ways to drive and read it.

#include "support/GuiTest.h"
#include "support/TestStore.h"

#include "access/Flow.h"
#include "keying/SystemWriter.h"
#include "mainview/KeyCell.h"
#include "mainview/frmMain.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "ui/Form.h"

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

struct SystemShape {
    QString pins = QStringLiteral("5");
    QString master = QStringLiteral("92705");
    QString safety = QStringLiteral("7");
    QString minimum = QStringLiteral("0");
    QString maximum = QStringLiteral("9");
    QString increment = QStringLiteral("2");
};

inline SystemShape fivePins() { return {}; }
inline SystemShape sixPins() { return {QStringLiteral("6"), QStringLiteral("654321")}; }
inline SystemShape sevenPins() { return {QStringLiteral("7"), QStringLiteral("6543210")}; }

// Writes a key system through the keying library; returns its number.
inline int createSystem(const SystemShape& shape, const QString& name = QStringLiteral("North Campus"))
{
    keying::CreationFields f;
    f.systemName = name;
    f.systemAddress = QStringLiteral("12 Mill Road");
    f.lockBrand = QStringLiteral("Schlage");
    f.numberOfPins = shape.pins;
    f.masterKey = shape.master;
    f.safetyFactor = shape.safety;
    f.minimumPin = shape.minimum;
    f.maximumPin = shape.maximum;
    f.increment = shape.increment;
    const keying::CreateResult r = keying::createSystem(f);
    if (!r.ok)
        qFatal("cannot create a test system: %s", qPrintable(r.error));
    return r.systemNumber;
}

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
    flow::showMain();
    return ui::FormSlot<frmMain>::loaded();
}

inline void clickCell(frmMain* w, int cell) { QTest::mouseClick(w->ChgKey[cell], Qt::LeftButton); }

// Types into the three record fields as a person would.
inline void typeKeyId(frmMain* w, const QString& text)
{
    w->txtKeyID->selectAll();
    w->txtKeyID->del();
    if (!text.isEmpty())
        QTest::keyClicks(w->txtKeyID, text);
}
inline void typeDepartment(frmMain* w, const QString& text) { w->cmbDepartment->setEditText(text); }
inline void typeDescription(frmMain* w, const QString& text) { w->txtDescription->setPlainText(text); }

// Runs a statement on the run's store; fails loudly.
inline void sql(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery q(store::Store::db());
    if (!q.prepare(statement))
        qFatal("cannot prepare %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("cannot run %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}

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
