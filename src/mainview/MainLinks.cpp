// The main window's links with the other windows: the menus and commands
// that open them, what they read from and tell the main window
// (ui::MainWindowLink), and the window's scale as they ask for it.

#include "mainview/frmMain.h"

#include "mainview/MainZoom.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Navigator.h"
#include "ui/Printer.h"
#include "ui/Services.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

void frmMain::connectMenus()
{
    auto opens = [this](QAction* action, ui::Window window) {
        // The window is captured by value, so each action opens its own window through the
        // navigator.
        connect(action, &QAction::triggered, this, [window] { ui::navigator().open(window); });
    };
    connect(mnuFileNew, &QAction::triggered, this, &frmMain::fileNew);
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::fileOpen);
    opens(mnuPrintDoors, ui::Window::frmDoorsList);
    opens(mnuKeysByUsers, ui::Window::frmKeysbyUsers);
    opens(mnuPrintKeyChart, ui::Window::frmPrintKeyPages);
    opens(mnuPrintKeys, ui::Window::KeyListChart);
    opens(mnuPrintKeysPreview, ui::Window::KeyListChartPreview);
    opens(mnuPrintChart, ui::Window::frmPrintPinning);
    connect(mnuFilePrinter, &QAction::triggered, this, &frmMain::printerSetup);
    opens(mnuFileExit, ui::Window::frmExit);
    connect(mnuCompanyInfo, &QAction::triggered, this, &frmMain::companyInfo);
    opens(mnuEditDepartment, ui::Window::frmDepartments);
    connect(mnuUsersAdd, &QAction::triggered, this, &frmMain::permissions);
    opens(mnuAssignDoors, ui::Window::frmDoors);
    opens(mnuAssignUsers, ui::Window::frmKeyUsers);
    opens(mnuAssignHistory, ui::Window::frmHistory);
    // The pin sizes window is opened with an empty string as its argument.
    connect(mnuPinSizes, &QAction::triggered, this, [] { ui::navigator().openPinSizes(QString()); });
    opens(mnuFind, ui::Window::frmFindKey);
    connect(mnuHelpContents, &QAction::triggered, this, &frmMain::helpContents);
    connect(mnuHelpIndex, &QAction::triggered, this, &frmMain::helpIndex);
    opens(mnuLicense, ui::Window::frmLicense);
    opens(mnuHelpAbout, ui::Window::frmAbout);

}

void frmMain::fileNew()
{
    // Without the CreateSystem right the call returns without any message.
    if (!store::runState().CreateSystem)
        return;
    // leaveSystem can refuse, and a refusal keeps this window and its system as they are.
    if (!ui::navigator().leaveSystem())
        return;
    ui::navigator().open(ui::Window::frmCreateFile);
    hide();
    // The flag is set after hide() and before close(), so it already holds true while the window
    // closes.
    SwitchingSystem = true;
    close();
}

void frmMain::fileOpen()
{
    // The windows of this system go with it; one the user keeps keeps it open.
    if (!ui::navigator().leaveSystem())
        return;
    // Unlike fileNew, the key record is written first, and a failed save keeps the window open.
    if (!SaveKeyRecord())
        return;
    ui::navigator().open(ui::Window::frmOpenFile);
    hide();
    SwitchingSystem = true;
    close();
}

void frmMain::pinning()
{
    auto& rs = store::runState();
    if (!rs.ReadPrintPinning)
        return;
    if (!leaveKeyRecord())
        return;
    // leaveKeyRecord has succeeded here, so the record counts as unchanged before the chart is
    // considered.
    KeyRecordChanged = false;
    const QString& cuts = cellData.CellCuts[rs.CurrentPosition];
    const bool unlabelled = txtKeyID->text().left(2).trimmed().isEmpty();
    // The check applies only when the first two characters of the Key ID are blank and the
    // character just after the pins is '*'. With PinCount 5 and cuts "24680*", index 5 holds '*',
    // so the message is shown and the chart does not open.
    if (unlabelled && cuts.size() > rs.PinCount && cuts.at(rs.PinCount) == QLatin1Char('*')) {
        ui::message(QStringLiteral("This Pattern is Not Recomended due to Safety Factor limitation"));
        return;
    }
    ui::navigator().open(ui::Window::frmPinningChart);
}

void frmMain::permissions()
{
    if (!store::runState().AddEditProgramUsers) {
        ui::message(QStringLiteral("You Do Not Have Permission to Set User Paramiters"));
        return;
    }
    ui::navigator().open(ui::Window::frmPermissions);
}

void frmMain::companyInfo() { ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::MainWindow); }

void frmMain::printerSetup() { ui::printerSetup(this); }

void frmMain::helpCall(int topic) { ui::helpCall(topic); }

void frmMain::helpContents() { ui::helpCall(ui::HelpTopic::Contents); }

void frmMain::helpIndex()
{
    // Opens the contents and then asks the help for its partial-key search with argument 0.
    ui::helpCall(ui::HelpTopic::Contents);
    ui::showHelp(ui::HelpCommand::PartialKey, 0);
}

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
    // An index outside 0 to positionsPerPage - 1 yields EmptyCellCuts instead of reading the
    // array.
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
    if (!leaveKeyRecord()) {
        // The unsaved record stays: its key stays shown.
        show();
        raise();
        activateWindow();
        return;
    }
    KeyRecordChanged = false;
    // Page and position are set only after the old record has been left, and drawPageOf then draws
    // the new page.
    rs.CurrentPage = page;
    rs.CurrentPosition = position;
    drawPageOf(page);
    show();
    raise();
    activateWindow();
    ActivateSequence();
}

void frmMain::departmentRenamed(const QString& oldName, const QString& newName)
{
    // The stored copies are padded to DepartmentWidth in upper case, while the combo shows the
    // unpadded upper-case name.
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
        // Unlike departmentRenamed, the combo's signals stay blocked while its text is cleared,
        // until the end of this block.
        QSignalBlocker block(cmbDepartment);
        cmbDepartment->setEditText(QString());
    }
}

// The help topic is stored on the Help button as its HelpContextID property.
void frmMain::setHelpTopic(int topic) { cmdHelp->setProperty("HelpContextID", topic); }
