// What other windows read from and tell the main window (ui::MainWindowLink),
// and the window's scale as others ask for it.

#include "mainview/frmMain.h"

#include "mainview/MainZoom.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Services.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

double frmMain::scale() const { return zoomer->scale(); }

double frmMain::loadScale() const { return zoomer->loadScale(); }

void frmMain::zoom(int steps) { zoomer->zoom(steps); }

void frmMain::zoomTo(double scale) { zoomer->zoomTo(scale); }

QSize frmMain::sizeAt(double scale) const { return zoomer->sizeAt(scale); }

double frmMain::largestScale(double cap) const { return zoomer->largestScale(cap); }

ui::MainWindowLink::Header frmMain::header() const
{
    return {lblSystem->text(),    lblAddress->text(),   lblBrand->text(),
            lblNumofPins->text(), lblIncrement->text(), lblSafety->text()};
}

ui::MainWindowLink::SelectedKey frmMain::selectedKey() const
{
    return {shown.cell, shown.page, shown.cuts, txtKeyID->text(), cmbDepartment->currentText(),
            txtDescription->toPlainText(), !shown.empty};
}

QString frmMain::cellCuts(int cell) const
{
    if (cell < 0 || cell >= keying::positionsPerPage)
        return mainview::EmptyCellCuts;
    return cellData.CellCuts[cell];
}

bool frmMain::holdsPattern(int cell) const { return cell >= 0 && cell < keying::positionsPerPage && !cellData.CellEmpty[cell]; }

void frmMain::showKey(int page, int position)
{
    auto& rs = store::runState();
    // The key the fields show is written first, while its page is the one
    // drawn (a refused ID shows that key again there, not on the new page).
    rs.CurrentPage = drawnPage;
    leaveKeyRecord();
    KeyRecordChanged = false;
    rs.CurrentPage = page;
    rs.CurrentPosition = position;
    // The key's page is drawn before anything is selected, so that the cell
    // at the key's position on the page left behind is never selected (nor
    // warned about) on the way.
    {
        QSignalBlocker block(scrlPage);
        scrlPage->setValue(page);
    }
    lblCurrentPage->setText(QString::number(page));
    try {
        DrawPage();
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
    show();
    raise();
    activateWindow();
    ActivateSequence();
}

void frmMain::departmentRenamed(const QString& oldName, const QString& newName)
{
    const QString stored = store::fixedWidth(newName.toUpper(), mainview::DepartmentWidth);
    for (QString& department : cellData.CellDepartment)
        if (store::SameDepartment(department, oldName))
            department = stored;
    // Only a key of the renamed department takes the new name.
    if (store::SameDepartment(cmbDepartment->currentText(), oldName))
        cmbDepartment->setEditText(newName.toUpper());
}

void frmMain::departmentDeleted(const QString& name)
{
    for (QString& department : cellData.CellDepartment)
        if (store::SameDepartment(department, name))
            department = QString(mainview::DepartmentWidth, QLatin1Char(' '));
    if (store::SameDepartment(cmbDepartment->currentText(), name)) {
        QSignalBlocker block(cmbDepartment);
        cmbDepartment->setEditText(QString());
    }
}

void frmMain::setHelpTopic(int topic) { cmdHelp->setProperty("HelpContextID", topic); }
