// What a screen reader finds in the windows, read through Qt's accessibility
// interfaces as an assistive tool reads them.
#include "MainKit.h"

#include "support/GuiTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace mainkit;

namespace {

QString accessibleText(QWidget* w, QAccessible::Text kind)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(kind) : QString();
}

// What a screen reader announces a control as: its name, or for a combo box
// (whose name on this platform is its value) the label that labels it.
QString announcedName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    if (!qobject_cast<QComboBox*>(w))
        return iface->text(QAccessible::Name);
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        if (label && !label->text(QAccessible::Name).isEmpty())
            return label->text(QAccessible::Name);
    return {};
}

// Every accessible object below a window, depth first.
void collect(QAccessibleInterface* iface, QList<QAccessibleInterface*>& out)
{
    out << iface;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            collect(child, out);
}

// The description of the accessible object whose name is the given text.
QStringList descriptionsOf(QWidget* window, const QString& name)
{
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(window), all);
    QStringList out;
    for (QAccessibleInterface* iface : all)
        if (iface->text(QAccessible::Name) == name)
            out << iface->text(QAccessible::Description);
    return out;
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void theMainWindowReadsItsValues()
    {
        MainFixture f;
        QVERIFY(f.w);
        clickCell(f.w, 5);
        f.w->controls().scrlPage->setValue(3);
        const QString cuts = f.w->cells().CellCuts[5];
        // Found by what they say, with their captions as descriptions.
        QVERIFY(descriptionsOf(f.w, "North Campus").contains("System Name"));
        QVERIFY(descriptionsOf(f.w, cuts).contains("Key Cuts"));
        QVERIFY(descriptionsOf(f.w, "3").contains("Page"));
        QVERIFY(descriptionsOf(f.w, "16").contains("of"));
        QCOMPARE(accessibleText(f.w->controls().lblSystem, QAccessible::Name), QStringLiteral("North Campus"));
        // A value read follows the value shown.
        f.w->controls().scrlPage->setValue(4);
        QCOMPARE(accessibleText(f.w->controls().lblCurrentPage, QAccessible::Name), QStringLiteral("4"));
        QCOMPARE(announcedName(f.w->controls().cmbDepartment), QStringLiteral("Department"));
        QCOMPARE(accessibleText(f.w->controls().ChgKey[5], QAccessible::Name), f.w->cells().CellTip[5]);
    }

    void cutsReadAsAsterisksWithoutTheRight()
    {
        Rights rights;
        rights.readPrintPinning = false;
        MainFixture f(rights);
        QVERIFY(f.w);
        QCOMPARE(accessibleText(f.w->controls().lblCuts, QAccessible::Name), QStringLiteral("********"));
    }

    // Every input and button a user can reach has a name of its own, not
    // the control's programmatic name.
    void everyControlHasAName_data()
    {
        QTest::addColumn<int>("window");
        for (ui::Window w : {ui::Window::frmLogon, ui::Window::frmPermissions, ui::Window::frmOpenFile,
                             ui::Window::frmCompanyInfo, ui::Window::frmCreateFile, ui::Window::frmMain,
                             ui::Window::frmExit, ui::Window::frmLogoff, ui::Window::frmDepartments,
                             ui::Window::frmDoors, ui::Window::frmKeyUsers, ui::Window::frmManufacturer,
                             ui::Window::frmChangePassword})
            QTest::newRow(qPrintable(ui::windowName(w))) << static_cast<int>(w);
    }
    void everyControlHasAName()
    {
        QFETCH(int, window);
        const auto which = static_cast<ui::Window>(window);
        FreshStore fs;
        GuiServices services;
        store::runState().CurrentSystemNumber = createSystem(fivePins());
        setRights({});
        QVERIFY(ui::navigator().open(which));
        QWidget* w = visibleWindow(ui::windowName(which));
        QVERIFY(w);
        int checked = 0;
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)
                               || qobject_cast<QListWidget*>(control) || qobject_cast<QPlainTextEdit*>(control)
                               || qobject_cast<QAbstractButton*>(control) || qobject_cast<QScrollBar*>(control);
            if (!input || !control->isVisibleTo(w) || control->objectName().isEmpty()
                || control->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            const QString name = announcedName(control).trimmed();
            QVERIFY2(!name.isEmpty() && name != control->objectName(), qPrintable(control->objectName()));
            ++checked;
        }
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
