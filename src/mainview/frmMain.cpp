/*
 * The main window of an open key system: it builds its widgets, reads the system's header and
 * views from the store, shows one page of key positions as clickable cells, and edits the record
 * of the selected key. Load fills the views in the shared run state and draws the first page.
 * Every page turn (bar, wheel or a jump from the key list) and every cell click first passes
 * leaveKeyRecord, which may save the typed fields; a page is then drawn into cellData and
 * drawnPage before SelectCell reads them. The run state, cellData, shown (the record in the
 * fields) and KeyRecordChanged tie the methods together, and a store change notice refreshes the
 * page's texts after this program's own writes.
 */
#include "mainview/frmMain.h"

#include "keying/Layout.h"
#include "mainview/CellIcons.h"
#include "mainview/KeyCell.h"
#include "mainview/KeyRecordEditor.h"
#include "mainview/MainLayout.h"
#include "mainview/MainZoom.h"
#include "mainview/Selection.h"
#include "mainview/SideListRules.h"
#include "store/KeyRecords.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/SideLists.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Activation.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Printer.h"
#include "ui/Scale.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace selection = mainview::selection;

namespace {

// Copies the four rights that govern the menus out of the run state, in the order MenuRights takes
// them.
mainview::MenuRights menuRights(const store::RunState& rs)
{
    return {rs.AddEditProgramUsers, rs.CreateSystem, rs.ReadPrintPinning, rs.RunReports};
}

} // namespace

// Every widget is built first, because the timer, zoom, signal connections and event filters that
// follow all reach into the built cells, page bar and fields.
frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    // Over the main window only its surface, its page frame and its key cells count.
    inactivity::watchWindow(
        this,
        [](const QWidget* w) {
            // True for the page frame and for each key cell, whose object names start with
            // "ChgKey("; any other child is left out of the watch.
            return w->objectName() == QLatin1String("frmPage") || w->objectName().startsWith(QLatin1String("ChgKey("));
        },
        inactivity::Tracking::SurfaceAndPlaces);
    // Closing deletes the window; closeEvent always accepts, so each close ends this object.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::followFocusWindows();

    // The surface is a bare widget: mouse movement over it counts as activity.
    auto* surface = new QWidget(this);
    setCentralWidget(surface);
    setMouseTracking(true);
    surface->setMouseTracking(true);

    buildMenus();
    buildHeader(surface);
    buildKeyFields(surface);
    buildSideLists(surface);
    buildPageView(surface);
    buildMasterPanel(surface);
    buildLegend(surface);
    buildButtons(surface);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is started only by a successful Load, and each tick runs InactivityTick.
    Timer1->setInterval(inactivity::mainTimerInterval);

    // The zoom calls refreshPictures with the new scale each time the scale changes, so cell
    // pictures are redrawn at that scale.
    zoomer = new mainview::MainZoom(this, [this](double scale) { refreshPictures(scale); });
    connectCommands();
    setTabOrders();
    // The layout follows the window's size; the wheel turns pages one at a time.
    surface->installEventFilter(this);
    scrlPage->installEventFilter(this);
    frmPage->installEventFilter(this);
    // Each cell passes its wheel events to eventFilter, so the wheel turns pages over any cell and
    // not only over the bar.
    for (mainview::KeyCell* cell : ChgKey)
        cell->installEventFilter(this);
    // The minimum size is the window's size at the minimum scale; the starting size is its size at
    // the current scale.
    zoomer->apply(ui::windowScale(this), {});
    setMinimumSize(sizeAt(ui::minimumScale));
    resize(sizeAt(scale()));
}

frmMain::~frmMain() = default;

void frmMain::connectCommands()
{
    connectMenus();
    connect(txtKeyID, &QLineEdit::textChanged, this, &frmMain::fieldChanged);
    connect(cmbDepartment, &QComboBox::editTextChanged, this, &frmMain::fieldChanged);
    // Choosing an entry from the list marks the record changed even when the chosen name equals
    // the text already shown.
    connect(cmbDepartment, &QComboBox::activated, this, [this] { KeyRecordChanged = true; });
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        // The description holds at most 60 characters.
        const QString text = txtDescription->toPlainText();
        // For example, pasting 75 characters keeps the first 60; the blocker stops the shortening
        // from re-entering this handler, and the cursor is moved to the end because replacing the
        // text would otherwise move it.
        if (text.size() > 60) {
            QSignalBlocker block(txtDescription);
            txtDescription->setPlainText(text.left(60));
            txtDescription->moveCursor(QTextCursor::End);
        }
        fieldChanged();
    });
    // These filters give each field its entry behaviour on FocusIn (see eventFilter).
    txtKeyID->installEventFilter(this);
    txtDescription->installEventFilter(this);
    cmbDepartment->installEventFilter(this);
    // An editable combo box's line edit takes the focus itself, so it is watched as well.
    if (cmbDepartment->lineEdit())
        cmbDepartment->lineEdit()->installEventFilter(this);

    connect(cmdPinning, &QPushButton::clicked, this, &frmMain::pinning);

    connect(cmdListDoors, &QPushButton::clicked, this, &frmMain::listDoors);
    connect(cmdListUsers, &QPushButton::clicked, this, &frmMain::listUsers);
    connect(cmdKeyList, &QPushButton::clicked, this, &frmMain::listAllIDs);
    connect(lstAllIDs, &QListWidget::itemClicked, this, &frmMain::jumpToKey);
    for (mainview::KeyCell* cell : ChgKey)
        connect(cell, &mainview::KeyCell::clicked, this, &frmMain::SelectCell);
    connect(scrlPage, &QScrollBar::sliderMoved, this, &frmMain::pageScrolled);
    connect(scrlPage, &QScrollBar::valueChanged, this, &frmMain::pageChanged);
    connect(cmdLegend, &QPushButton::clicked, this, [this] { frmLegend->setVisible(!frmLegend->isVisible()); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::MainWindow); });
    connect(cmdExit, &QPushButton::clicked, this, [] { ui::navigator().open(ui::Window::frmExit); });
    connect(Timer1, &QTimer::timeout, this, [] { InactivityTick(); });
    // Store change notices reach followOwnWrites, which decides whether the page must be read
    // again.
    connect(&store::changeNotice(), &store::ChangeNotice::changed, this, &frmMain::followOwnWrites);
}

// ---------------------------------------------------------------- loading

bool frmMain::Load()
{
    // Any store failure during loading ends in the catch below, which unloads the window.
    auto& rs = store::runState();
    ui::BusyPointer busy;
    try {
        setWindowTitle(rs.ProgramTitle);
        // Cleared so that a later close opens the exit window.
        SwitchingSystem = false;
        applyRights(menuRights(rs));
        // The largest scale the screen's density suggests at which the
        // window fits the screen; then centred on it.
        zoomer->fitAtLoad(ui::dpiScale(screen()));
        ui::placeWindow(this, 2);

        const int n = rs.CurrentSystemNumber;
        // The system's row is held in the run state; `ks` refers to it there.
        rs.KeySystemView = store::queries::keySystem(n);
        store::Recordset& ks = rs.KeySystemView;
        lblSystem->setText(ks.text(QStringLiteral("SystemName")));
        lblAddress->setText(ks.text(QStringLiteral("Address")));
        lblBrand->setText(ks.text(QStringLiteral("LockBrand")));
        lblNumofPins->setText(ks.text(QStringLiteral("NumberOfPins")));
        lblIncrement->setText(ks.text(QStringLiteral("PinIncrement")));
        lblSafety->setText(ks.text(QStringLiteral("SafetyFactor")));
        // The pin count decides the page requests, the master panel layout and where SelectCell
        // looks for the safety mark in the cuts.
        rs.PinCount = ks.integer(QStringLiteral("NumberOfPins"));
        MasterKeyCuts = UnscrambleText(ks.text(QStringLiteral("MasterKey")));

        mainview::openPatternsView(n, mainview::PatternsOrder::ByLabel);
        rs.DoorsView = store::queries::doors(n);
        rs.DepartmentView = store::queries::departments(n);
        rs.KeyUsersView = store::queries::keyUsers(n);
        rs.AllKeysView = store::queries::allKeys(n);

        FillDepartmentBox();
        KeyRecordChanged = false;

        // The bar's range is 1 to MaxPage, or 1 to 1 when the system has no pages; the blocker
        // keeps a value clamped by the new range from running pageChanged before any page is
        // drawn.
        MaxPage = mainview::lastPage(n);
        lblMaxPage->setText(QString::number(MaxPage));
        {
            QSignalBlocker block(scrlPage);
            scrlPage->setRange(1, qMax(1, MaxPage));
        }

        // The window is shown before the fields are cleared and the first page is drawn.
        show();

        ResetCells();
        DrawPage();
        ArrangeMasterPanel();
    } catch (const store::StoreError& e) {
        // A system that cannot be read: say why and unload the half-filled
        // window; the navigator brings the catalogue back.
        hide();
        deleteLater();
        ui::normalPointer();
        ui::message(e.description());
        return false;
    }
    // Reached only after a successful load; the activation sequence then selects the remembered
    // position.
    Timer1->start();
    ActivateSequence();
    return true;
}

// Runs at the end of loading and each time the window is activated again from another program
// window.
void frmMain::ActivateSequence()
{
    auto& rs = store::runState();
    activatedSinceLeft = true;
    // The position is selected before and after the department list is refilled, so the second
    // selection shows the cell's own department over whatever the refill left in the box.
    zoomer->restoreLayoutSize();
    SelectCell(rs.CurrentPosition);
    lblCurrentPage->setText(QString::number(rs.CurrentPage));
    // This can run pageChanged, which draws the remembered page when the bar shows another.
    setPageBar(rs.CurrentPage);
    rs.CurrentLockBrand = lblBrand->text();
    FillDepartmentBox();
    SelectCell(rs.CurrentPosition);
}

// activatedSinceLeft makes one activation sequence per return to the window: repeated activations
// without a deactivation between them run none.
bool frmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        activatedSinceLeft = false;
    } else if (event->type() == QEvent::WindowActivate) {
        if (!activatedSinceLeft && ui::activatedFromProgramWindow(this) && isVisible()) {
            // The base handler runs first, so the window is fully active before the sequence
            // selects a cell.
            const bool result = QMainWindow::event(event);
            ActivateSequence();
            return result;
        }
    }
    return QMainWindow::event(event);
}

// A close during a system switch opens no exit window; any other close does.
void frmMain::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    if (!SwitchingSystem)
        ui::navigator().open(ui::Window::frmExit);
    event->accept();
}

// Rebuilds the department list from the view, keeping the typed text but in upper case.
void frmMain::FillDepartmentBox()
{
    const QString remembered = cmbDepartment->currentText();
    QStringList names;
    store::Recordset& view = store::runState().DepartmentView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString name = view.text(QStringLiteral("Department"));
        // Names that begin with two spaces are left out of the list.
        if (name.left(2) != QStringLiteral("  "))
            names << name;
    }
    // For example "sales" is shown as "SALES" and counts as an edit below; "SALES" is shown
    // unchanged and does not.
    const QString shown = remembered.toUpper();
    {
        // Without the blocker, clearing and refilling would fire editTextChanged and mark the
        // record changed.
        QSignalBlocker block(cmbDepartment);
        cmbDepartment->clear();
        ui::addItems(cmbDepartment, names, true);
        cmbDepartment->setCurrentIndex(-1);
        cmbDepartment->setEditText(shown);
    }
    // Only a real change of the text (its upper-casing) counts as an edit.
    if (shown != remembered)
        fieldChanged();
}

// ---------------------------------------------------------------- page view

void frmMain::ResetCells()
{
    // The fields are set to one space, not emptied.
    cellData.reset();
    txtKeyID->setText(QStringLiteral(" "));
    txtDescription->setPlainText(QStringLiteral(" "));
}

// Collects what fillPage needs to read one page: system, page, pins, master cuts, whether cuts may
// be read, and the current sort order of the patterns view.
mainview::PageRequest frmMain::pageRequest(int page) const
{
    const auto& rs = store::runState();
    mainview::PageRequest request;
    request.systemNumber = rs.CurrentSystemNumber;
    request.page = page;
    request.pinCount = rs.PinCount;
    request.masterKeyCuts = MasterKeyCuts;
    request.readPrintPinning = rs.ReadPrintPinning;
    request.order = mainview::patternsViewOrder();
    return request;
}

// Errors from fillPage pass to the caller, which runs it through storeCall or a try block.
void frmMain::DrawPage()
{
    ui::BusyPointer busy;
    auto& rs = store::runState();
    // fillPage returns the page it drew, which becomes both the current page and drawnPage.
    rs.CurrentPage = mainview::fillPage(cellData, pageRequest(rs.CurrentPage));
    drawnPage = rs.CurrentPage;
    FillDepartmentBox();
}

void frmMain::followOwnWrites(int systemNumber, store::RecordKinds kinds)
{
    // A write of this program (a save here, a department renamed in its
    // window) is no change from elsewhere: the page's records and the shown
    // record take it, so that it never refuses a later save. A notice of
    // another program's write (anySystem) leaves them as they were seen.
    const auto& rs = store::runState();
    // Notices for other systems, for any system, without key records, or arriving before any page
    // is drawn change nothing.
    if (systemNumber == store::anySystem || systemNumber != rs.CurrentSystemNumber
        || !kinds.testFlag(store::RecordKind::Keys) || drawnPage == 0)
        return;
    try {
        mainview::PageCells fresh;
        // The page is read into a separate set so that the cells' states, cuts and empty flags
        // stay as they are; only the four texts are copied over.
        mainview::fillPage(fresh, pageRequest(drawnPage));
        cellData.CellLabel = fresh.CellLabel;
        cellData.CellDepartment = fresh.CellDepartment;
        cellData.CellDescription = fresh.CellDescription;
        cellData.CellTip = fresh.CellTip;
        // The stored text of the shown record is read again, so a later save compares against what
        // this program just wrote.
        if (mainview::holdsRecord(shown, rs.PinCount))
            shown.stored = store::storedRecordText(systemNumber, shown.page, shown.cell, shown.cuts, rs.PinCount);
    } catch (const store::StoreError&) {
        // The page is read again with the next page turn.
    }
}

// Turns each cell's selection role into a picture code and shows it with its tooltip and
// accessible name.
void frmMain::PaintCells()
{
    for (int k = 0; k < keying::positionsPerPage; ++k) {
        int& state = cellData.CellState[k];
        state = selection::iconCode(state, cellData.CellEmpty[k], cellData.CellCuts[k], cellData.CellLabel[k]);
        mainview::KeyCell* cell = ChgKey[k];
        if (mainview::isIconCode(state)) {
            // The cell takes the size of its picture, drawn at the window's scale.
            if (ui::twipsRect(cell).size() != mainview::cellTwips()) {
                const QPoint at = mainview::cellPlace(k);
                mainview::place(cell, at.x(), at.y(), mainview::cellTwips().width(), mainview::cellTwips().height());
            }
            cell->setPixmap(mainview::cellIcon(state, cell->size(), cell->devicePixelRatioF()));
            cell->setProperty("iconName", mainview::cellIconName(state));
            cell->setProperty("iconState", state);
        }
        // An empty position ignores clicks; one that a later page fills takes
        // them again.
        cell->setEnabled(state != 15);
        cell->setToolTip(cellData.CellTip[k]);
        cell->setAccessibleName(state == 15 ? QStringLiteral("Empty position %1").arg(k) : cellData.CellTip[k]);
    }
    // Masters sit in front of the keys they overlap.
    for (int k = 80; k < keying::positionsPerPage; ++k)
        ChgKey[k]->raise();
}

// While the slider is dragged only the label and the current page follow; the page is drawn by
// pageChanged.
void frmMain::pageScrolled(int value)
{
    store::runState().CurrentPage = value;
    lblCurrentPage->setText(QString::number(value));
}

// Draws the page the bar now shows, once the record in the fields may be left.
void frmMain::pageChanged(int value)
{
    // A second page change cannot start inside the first.
    if (changingPage)
        return;
    auto& rs = store::runState();
    ui::BusyPointer busy;
    changingPage = true;
    // When the edited record cannot be left, the bar, current page and label are put back to
    // drawnPage with signals blocked, so no second page change starts.
    if (!leaveKeyRecord()) {
        // The unsaved record stays in the fields, and its page with it.
        rs.CurrentPage = drawnPage;
        {
            QSignalBlocker block(scrlPage);
            scrlPage->setValue(drawnPage);
        }
        lblCurrentPage->setText(QString::number(drawnPage));
        changingPage = false;
        return;
    }
    rs.CurrentPage = value;
    lblCurrentPage->setText(QString::number(value));
    // The bar stays disabled while the page is read, so it cannot start another change.
    scrlPage->setEnabled(false);
    // A page that cannot be read (a Cancel after a lost connection) leaves
    // the page drawn, and the page bar shows it.
    if (!ui::storeCall([this] { DrawPage(); }, ui::Icon::Critical))
        rs.CurrentPage = drawnPage;
    // The selection is made on the new page and the bar then synced to the page DrawPage actually
    // drew, with signals blocked.
    KeyRecordChanged = false;
    SelectCell(rs.CurrentPosition);
    {
        QSignalBlocker block(scrlPage);
        scrlPage->setValue(rs.CurrentPage);
    }
    lblCurrentPage->setText(QString::number(rs.CurrentPage));
    scrlPage->setEnabled(true);
    changingPage = false;
}

// Draws the given page without running pageChanged; on a failed read the bar, current page and
// label go back to drawnPage.
void frmMain::drawPageOf(int page)
{
    // The key's page is drawn before anything is selected: the page bar's
    // own page change would first select the old position on the new page
    // (and warn about that unrelated key).
    {
        QSignalBlocker block(scrlPage);
        scrlPage->setValue(page);
    }
    lblCurrentPage->setText(QString::number(page));
    if (!ui::storeCall([this] { DrawPage(); }, ui::Icon::Critical)) {
        store::runState().CurrentPage = drawnPage;
        {
            QSignalBlocker block(scrlPage);
            scrlPage->setValue(drawnPage);
        }
        lblCurrentPage->setText(QString::number(drawnPage));
    }
}

void frmMain::setPageBar(int page)
{
    // Raises the page change when the value differs.
    scrlPage->setValue(page);
}

// ---------------------------------------------------------------- selection

void frmMain::showMasterLevel(QLabel* id, QLabel* desc, int cell)
{
    // A text too long for its box ends in "…"; the hover text shows it whole.
    id->setText(cellData.CellLabel[cell]);
    // The hover texts are trimmed of surrounding spaces.
    id->setToolTip(cellData.CellLabel[cell].trimmed());
    desc->setText(cellData.CellDescription[cell]);
    desc->setToolTip(cellData.CellDescription[cell].trimmed());
}

// Fills a master row from a selection entry: a cell shows that cell's label and description; a
// column master shows the cell's description under the caption "Column Master"; "N/A" and "All for
// this Page" show "N/A" as the description.
void frmMain::showPanelEntry(QLabel* id, QLabel* desc, const mainview::selection::PanelEntry& entry)
{
    using Entry = selection::PanelEntry;
    switch (entry.kind) {
    case Entry::Cell:
        showMasterLevel(id, desc, entry.cell);
        return;
    case Entry::ColumnMaster:
        showMasterLevel(id, desc, entry.cell);
        id->setText(QStringLiteral("Column Master"));
        id->setToolTip(QString());
        return;
    case Entry::NotApplicable:
    case Entry::AllForPage:
        id->setText(entry.kind == Entry::AllForPage ? QStringLiteral("All for this Page") : QStringLiteral("N/A"));
        id->setToolTip(QString());
        desc->setText(QStringLiteral("N/A"));
        desc->setToolTip(QString());
        return;
    }
}

// Selects position i of the drawn page: leaves the edited record, fills the fields and master
// panel from cellData and repaints the cells.
void frmMain::SelectCell(int i)
{
    // Positions outside the page are ignored.
    if (i < 0 || i >= keying::positionsPerPage)
        return;
    auto& rs = store::runState();
    // A record kept unsaved after a lost connection stays in the fields while its own cell on its
    // own page is clicked again.
    if (keptUnsaved && KeyRecordChanged && i == shown.cell && drawnPage == shown.page)
        return;
    ui::BusyPointer busy;
    // Without AlterKeyInformation nothing is written (the status line says
    // so when something was typed); otherwise an edit is written when the
    // Key ID holds more than one character.
    if (!leaveKeyRecord())
        return;
    // Without that right, typed changes are dropped before the new cell is shown.
    if (!rs.AlterKeyInformation)
        KeyRecordChanged = false;
    rs.CurrentPosition = i;

    txtDescription->setPlainText(cellData.CellDescription[i]);
    cmbDepartment->setEditText(cellData.CellDepartment[i].toUpper());
    txtKeyID->setText(cellData.CellLabel[i]);
    KeyRecordChanged = false;
    // shown records which key the fields now hold, so that later saves and notices know its page,
    // cell and stored text.
    shown = mainview::shownKeyOf(cellData, i, drawnPage);

    const selection::Selection chosen = selection::select(i);
    // The cell states now hold selection roles; PaintCells turns them into picture codes.
    cellData.CellState = chosen.roles;
    if (!isVisible())
        show();
    lblCuts->setText(selection::cutsFieldText(cellData.CellCuts[i], rs.ReadPrintPinning));

    showMasterLevel(lblGrandMasterID, lblGrandMasterDesc, keying::grandMasterPosition);
    showMasterLevel(lblSystemMasterID, lblSystemMasterDesc, keying::systemMasterPosition);
    showMasterLevel(lblGroupMasterID, lblGroupMasterDesc, keying::groupMasterPosition);
    showMasterLevel(lblBaseMasterID, lblBaseMasterDesc, keying::baseMasterPosition);
    showMasterLevel(lblPageMasterID, lblPageMasterDesc, keying::pageMasterPosition);
    showPanelEntry(lblBlockMasterID, lblBlockMasterDesc, chosen.block);
    showPanelEntry(lblLineMasterID, lblLineMasterDesc, chosen.line);
    showPanelEntry(lblAreaMasterID, lblAreaMasterDesc, chosen.area);
    showPanelEntry(lblColumnMasterID, lblColumnMasterDesc, chosen.column);

    PaintCells();
    txtKeyID->setFocus();
    lstActiveDoors->clear();
    lstKeyUsers->clear();

    const QString& cuts = cellData.CellCuts[i];
    // The mark is a '*' right after the pin cuts on a position whose label starts with a space;
    // for example with 6 pins, cuts "123456*" have '*' at index 6.
    if (cuts.size() > rs.PinCount && cuts.at(rs.PinCount) == QLatin1Char('*')
        && cellData.CellLabel[i].startsWith(QLatin1Char(' ')))
        ui::message(QStringLiteral("This Pattern is Not Recomended for use due to Safety Factor Limitation!"));
    // The first 12 characters of the Key ID are selected so typing replaces them.
    txtKeyID->setSelection(0, 12);
}

// For example 6 pins hide the grand master row and caption the system master row "Grand Master"; 5
// pins also hide the system master row and caption the group master row; any other count leaves
// the panel unchanged.
void frmMain::ArrangeMasterPanel()
{
    // Seven pins show every level; each pin fewer hides the top one, and the
    // highest level left is captioned as the grand master.
    const int hidden = 7 - store::runState().PinCount;
    if (hidden < 0 || hidden > 2)
        return;
    QLabel* const levels[3][3] = {{lblGrandMaster, lblGrandMasterID, lblGrandMasterDesc},
                                  {lblSystemMaster, lblSystemMasterID, lblSystemMasterDesc},
                                  {lblGroupMaster, lblGroupMasterID, lblGroupMasterDesc}};
    for (int level = 0; level < 3; ++level)
        for (QLabel* l : levels[level])
            l->setVisible(level >= hidden);
    if (hidden > 0)
        levels[hidden][0]->setText(QStringLiteral("Grand Master"));
}

// ---------------------------------------------------------------- key record

void frmMain::fieldChanged()
{
    // An edit also resets the inactivity count.
    KeyRecordChanged = true;
    store::runState().InactivityCount = 0;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the central surface lets the zoom follow the new size; the event still reaches
    // the surface.
    if (event->type() == QEvent::Resize && watched == centralWidget()) {
        zoomer->followSurfaceSize();
        return false;
    }
    if (event->type() == QEvent::Wheel
        && (watched == scrlPage || watched == frmPage || qobject_cast<mainview::KeyCell*>(watched))) {
        // Wheel events over the bar, page frame or cells are consumed here, so none of them
        // scrolls on its own.
        turnPagesByWheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (event->type() != QEvent::FocusIn)
        return QMainWindow::eventFilter(watched, event);
    // The Key ID is normalised on entry and its first `selected` characters are selected.
    if (watched == txtKeyID) {
        const mainview::FieldEntry entry = mainview::keyIdOnEntry(txtKeyID->text());
        if (entry.text != txtKeyID->text())
            txtKeyID->setText(entry.text);
        // The selection is deferred until the focus event is handled, so cursor placement that
        // follows the focus does not undo it.
        QTimer::singleShot(0, txtKeyID, [this, n = entry.selected] { txtKeyID->setSelection(0, n); });
    } else if (watched == txtDescription) {
        const QString text = mainview::descriptionOnEntry(txtDescription->toPlainText());
        if (text != txtDescription->toPlainText())
            txtDescription->setPlainText(text);
        QTimer::singleShot(0, txtDescription, [this] { txtDescription->selectAll(); });
    } else if (watched == cmbDepartment || (cmbDepartment->lineEdit() && watched == cmbDepartment->lineEdit())) {
        QTimer::singleShot(0, cmbDepartment, [this] {
            if (cmbDepartment->lineEdit())
                cmbDepartment->lineEdit()->selectAll();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

// Selecting the shown cell reloads its fields from cellData; this happens only while its page is
// drawn.
void frmMain::restoreShownCell()
{
    if (drawnPage == shown.page)
        SelectCell(shown.cell);
}

// Store errors here are left unreported; the views keep what they held.
void frmMain::reopenKeyRecordViews()
{
    // After a failed save the views follow the store again.
    const int n = store::runState().CurrentSystemNumber;
    try {
        mainview::openPatternsView(n, mainview::patternsViewOrder());
        store::runState().AllKeysView = store::queries::allKeys(n);
        store::runState().DepartmentView = store::queries::departments(n);
    } catch (const store::StoreError&) {
    }
}

// Returns false only when a lost connection was not retried to success; every other outcome, saved
// or not, lets the caller move on.
bool frmMain::SaveKeyRecord()
{
    auto& rs = store::runState();
    keptUnsaved = false;
    if (!KeyRecordChanged || !rs.AlterKeyInformation)
        return true;
    // A position with no record has nothing to write, and the edit is dropped.
    if (!mainview::holdsRecord(shown, rs.PinCount)) {
        KeyRecordChanged = false;
        return true;
    }
    ui::BusyPointer busy;
    const store::KeyRecord record = mainview::keyRecordOf(shown, typedFields(), rs.CurrentSystemNumber, rs.PinCount);
    store::KeyRecordSaved saved;
    try {
        // On a false return the user gave up retrying; keptUnsaved keeps the typed fields in place
        // for SelectCell.
        if (!ui::retryingLostConnection([&] { saved = store::saveKeyRecord(record); })) {
            keptUnsaved = true;
            return false;
        }
    } catch (const store::RecordChanged&) {
        showChangedElsewhere(typedFields());
        return true;
    } catch (const store::StoreError& e) {
        reopenKeyRecordViews();
        KeyRecordChanged = false;
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
        return true;
    }
    LabelAvailable = saved.labelAvailable;
    // The label is held by another key: the status names that key, the shown cell's fields come
    // back, and the bar is resynced unless a page change is already running.
    if (!LabelAvailable) {
        ui::message(QStringLiteral("That Key Label is unavailable, Choose another one"));
        setStatus(mainview::heldByStatus(record.keyId, holderOf(record.keyId)));
        KeyRecordChanged = false;
        restoreShownCell();
        if (!changingPage)
            setPageBar(rs.CurrentPage);
        return true;
    }

    // The saved values become the shown record's stored text and, while its page is drawn, the
    // cell's texts.
    const mainview::CellValues v = mainview::savedCell(record, rs.ReadPrintPinning);
    shown.stored = {v.label, v.department, v.description};
    if (drawnPage == shown.page) {
        cellData.CellLabel[shown.cell] = v.label;
        cellData.CellDepartment[shown.cell] = v.department;
        cellData.CellDescription[shown.cell] = v.description;
        cellData.CellTip[shown.cell] = v.tip;
    }
    KeyRecordChanged = false;
    setStatus(QString());
    // A department the save added is shown as stored.
    if (!saved.addedDepartment.isEmpty()) {
        // Showing the name as stored is no edit of the record.
        QSignalBlocker block(cmbDepartment);
        cmbDepartment->setEditText(saved.addedDepartment);
    }
    FillDepartmentBox();
    return true;
}

void frmMain::showChangedElsewhere(const mainview::TypedFields& typed)
{
    // What was typed is named, never dropped in silence; the page and the
    // fields then show the record as the store holds it.
    auto& rs = store::runState();
    reopenKeyRecordViews();
    KeyRecordChanged = false;
    ui::message(mainview::changedElsewhereText(typed), ui::Buttons::OK, ui::Icon::Exclamation);
    // The page holding the record is drawn again from the store, then the current page is restored
    // and the record's cell reselected.
    const int page = rs.CurrentPage;
    rs.CurrentPage = drawnPage;
    try {
        DrawPage();
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
    rs.CurrentPage = page;
    restoreShownCell();
}

mainview::TypedFields frmMain::typedFields() const
{
    return {txtKeyID->text(), cmbDepartment->currentText(), txtDescription->toPlainText()};
}

void frmMain::setStatus(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->setToolTip(text);
}

QString frmMain::nameOfKey(int page, int position, const QString& cuts) const
{
    const auto& rs = store::runState();
    return mainview::keyName(page, position, cuts, rs.PinCount, rs.ReadPrintPinning);
}

// Names the key that holds the Key ID; empty when none does or the store cannot be read.
QString frmMain::holderOf(const QString& keyId) const
{
    try {
        if (const auto held = store::firstReservation(keyId))
            return nameOfKey(held->page, held->position, held->cuts);
    } catch (const store::StoreError&) {
    }
    return {};
}

// Decides what happens to the edited fields before another key or page is shown; false only when a
// needed save failed.
bool frmMain::leaveKeyRecord()
{
    // Reading the fields costs a page turn time; untouched fields need none.
    if (!KeyRecordChanged)
        return true;
    const auto& rs = store::runState();
    const mainview::LeaveStep step = mainview::leaveStep(KeyRecordChanged, rs.AlterKeyInformation, shown, typedFields());
    // A Note leaves the record unsaved and names the key and reason in the status line.
    if (step.action == mainview::LeaveStep::Note)
        setStatus(mainview::unsavedStatus(step.why, nameOfKey(shown.page, shown.cell, shown.cuts)));
    if (step.dropEdit)
        KeyRecordChanged = false;
    // Only a Save step runs SaveKeyRecord, whose result is returned.
    return step.action != mainview::LeaveStep::Save || SaveKeyRecord();
}

void frmMain::turnPagesByWheel(QWheelEvent* event)
{
    // One page per step of the wheel, whatever the desktop's scroll setting.
    const QPoint delta = event->angleDelta();
    // Partial steps add up in wheelRest; a horizontal wheel counts in the opposite sign when there
    // is no vertical turn.
    wheelRest += delta.y() != 0 ? delta.y() : -delta.x();
    // 120 units is one notch: for example three 40-unit deltas upward turn back one page, and a
    // 240-unit delta downward turns forward two pages.
    while (wheelRest >= 120) {
        wheelRest -= 120;
        // Steps are consumed even while the bar is disabled, so turns made during a page draw are
        // dropped.
        if (scrlPage->isEnabled())
            scrlPage->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
    while (wheelRest <= -120) {
        wheelRest += 120;
        if (scrlPage->isEnabled())
            scrlPage->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    event->accept();
}

// ---------------------------------------------------------------- side lists

void frmMain::fillSideList(QListWidget* list, const std::function<QStringList()>& entries)
{
    // The list is cleared first; a store error leaves it with only what orNone gives for an empty
    // list.
    ui::BusyPointer busy;
    list->clear();
    QStringList found;
    try {
        found = entries();
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
    list->addItems(mainview::orNone(found));
}

void frmMain::listDoors()
{
    // A master's keys are found by the page view's cuts, as the save takes
    // them: the cuts label shows asterisks to a user who may not read cuts.
    fillSideList(lstActiveDoors, [this] {
        const auto& rs = store::runState();
        // The cuts at the master key position, clamped to a valid position, go in as the top
        // master.
        const QString top = cellData.CellCuts[qBound(0, keying::masterKeyPosition(rs.PinCount), keying::lastPosition)];
        return mainview::activeDoors(txtKeyID->text(), rs.CurrentPosition, shown.cuts, top, rs.PinCount);
    });
}

void frmMain::listUsers()
{
    fillSideList(lstKeyUsers, [this]() -> QStringList {
        const QString keyId = txtKeyID->text();
        // A field holding no Key ID gives an empty list without reading the store.
        if (store::holdsNoKeyId(keyId))
            return {};
        return store::unitsOfKey(store::runState().CurrentSystemNumber, keyId);
    });
}

void frmMain::listAllIDs()
{
    fillSideList(lstAllIDs, [] { return store::allKeyIdEntries(); });
}

// Moves to the key chosen in the Key ID list: its page is drawn and its position selected.
void frmMain::jumpToKey()
{
    QListWidgetItem* item = lstAllIDs->currentItem();
    if (!item)
        return;
    // The whole label column of the entry decides, so that IDs alike in
    // their first characters each lead to their own key.
    std::optional<store::KeyPlace> place;
    try {
        // The first 12 characters of the entry are looked up.
        place = store::keyPlace(store::leftCharacters(item->text(), 12));
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // An ID not found or a position outside the page does nothing.
    if (!place || place->position < 0 || place->position >= keying::positionsPerPage)
        return;
    auto& rs = store::runState();
    ui::BusyPointer busy;
    if (!leaveKeyRecord())
        return;
    KeyRecordChanged = false;
    rs.CurrentPage = place->page;
    rs.CurrentPosition = place->position;
    // The page is drawn before the cell is selected, so SelectCell reads the key's own page.
    drawPageOf(place->page);
    SelectCell(place->position);
}
