#pragma once

// Small helpers shared by the tests of the access windows.

#include "support/GuiTest.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include "store/RunState.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

inline int countWhere(const QString& table, const QString& field, int value)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + field +
              QStringLiteral(" = ?"));
    q.addBindValue(value);
    if (!q.exec() || !q.next())
        qFatal("count failed on %s", qPrintable(table));
    return q.value(0).toInt();
}

// The eight tables that hold the rows of one key system, with their system field.
inline const QList<QPair<QString, QString>>& systemTables()
{
    static const QList<QPair<QString, QString>> tables{
        {"KeySystem", "SystemID"},       {"Patterns", "SystemNumber"}, {"AllKeys", "SystemNumber"},
        {"Doors", "SystemNumber"},       {"Department", "SystemNumber"}, {"KeyUsers", "SystemNumber"},
        {"KeyUnit", "SystemNumber"},     {"UsertoUnit", "SystemNumber"},
    };
    return tables;
}

inline void giveAllRights()
{
    auto& rs = store::runState();
    rs.CreateSystem = rs.ReadPrintPinning = rs.IssueKeys = rs.AddEditProgramUsers = rs.AddEditKeyUsers =
        rs.AlterKeyInformation = rs.RunReports = true;
}

inline void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Replaces a text box's text as a person would: select all, type.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// Every text shown in a line edit of any loaded window.
inline QStringList allLineEditTexts()
{
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QLineEdit* e : top->findChildren<QLineEdit*>())
            out << e->text();
    return out;
}
