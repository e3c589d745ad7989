#include "mainview/frmMain.h"

#include "access/Flow.h"
#include "access/Inactivity.h"
#include "access/StandIn.h"
#include "keying/Layout.h"
#include "mainview/CellIcons.h"
#include "mainview/KeyCell.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Printer.h"
#include "ui/Services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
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
#include <QWindow>

using mainview::CellCount;
using mainview::EmptyCellCuts;

namespace {

// Geometry in twips of the original layout; ui::twips turns it into pixels.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::twips(left), ui::twips(top), ui::twips(width), ui::twips(height));
}

// Page view cells, twips from the frame's top left.
const int rowTops[4][5] = {
    {780, 880, 980, 1080, 1220},
    {1385, 1485, 1585, 1690, 1830},
    {2000, 2100, 2200, 2305, 2445},
    {2635, 2735, 2835, 2940, 3070},
};
const int areaTops[4] = {840, 1440, 2040, 2700};
const int upperTops[5] = {650, 545, 440, 330, 220};

QPoint cellPlace(int index)
{
    if (index < 80) {
        const int a = index / 20, b = (index % 20) / 5, c = index % 5;
        return {360 + 360 * a, rowTops[b][c]};
    }
    if (index < 100) {
        const int b = (index - 80) / 5, c = (index - 80) % 5;
        if (c == 4)
            return {120, areaTops[b]};
        return {1800, rowTops[b][c]};
    }
    if (index < 104)
        return {360 + 360 * (index - 100), 650};
    return {100, upperTops[index - 104]};
}

// The main window becomes active again either from another window of the
// program (its activate sequence runs) or from a message box, a menu, a
// dialog or another program (it does not). This keeps the kind of the last
// focused window other than the main window.
enum class WindowKind { None, Dialog, Window };
WindowKind lastOtherWindow = WindowKind::None;

void watchFocusWindows()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        if (!window) {
            lastOtherWindow = WindowKind::None;
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() != window)
                continue;
            if (w->objectName() == QStringLiteral("frmMain"))
                return;
            const bool transient = qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w)
                                   || (w->windowType() == Qt::Popup) || (w->windowType() == Qt::ToolTip);
            lastOtherWindow = transient ? WindowKind::Dialog : WindowKind::Window;
            return;
        }
        lastOtherWindow = WindowKind::Dialog;
    });
}

QLabel* valueBox(QWidget* parent, const QString& name)
{
    QLabel* l = ui::label(parent, name, QString());
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->setIndent(ui::twips(60));
    return l;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = ui::label(parent, name, text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

// A plain panel behind a group of controls; being a bare widget it stays part
// of the window's surface.
QWidget* panel(QWidget* parent, int left, int top, int width, int height, const QColor& colour)
{
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    p->setPalette(pal);
    place(p, left, top, width, height);
    p->lower();
    return p;
}

bool noKeyId(const QString& text) { return text.isEmpty() || text.startsWith(QLatin1Char(' ')); }

} // namespace

QString cutsFieldText(const QString& cellCuts, bool readPrintPinning)
{
    return readPrintPinning ? cellCuts : QStringLiteral("********");
}

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    watchFocusWindows();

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
    Timer1->setInterval(inactivity::mainTimerInterval);
    connect(Timer1, &QTimer::timeout, this, [] { InactivityTick(); });

    surface->setMinimumSize(ui::twips(7560), ui::twips(6700));
    setFixedWindowSize();
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- building

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto entry = [](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto named = [](QMenu* m, const char* name) {
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto topMenu = [&](const char* name, const QString& text) { return named(bar->addMenu(text), name); };
    auto submenu = [&](QMenu* parent, const char* name, const QString& text) {
        return named(parent->addMenu(text), name);
    };

    mnuFile = topMenu("mnuFile", QStringLiteral("&File"));
    mnuFileNew = entry(mnuFile, "mnuFileNew", QStringLiteral("&New"));
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = entry(mnuFile, "mnuFileOpen", QStringLiteral("&Open"));
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFilePrint = submenu(mnuFile, "mnuFilePrint", QStringLiteral("&Print"));
    mnuPrintDoors = entry(mnuFilePrint, "mnuPrintDoors", QStringLiteral("&Doors by Key"));
    mnuKeysByUsers = entry(mnuFilePrint, "mnuKeysByUsers", QStringLiteral("Keys by &Users"));
    mnuPrintKeyChart = entry(mnuFilePrint, "mnuPrintKeyChart", QStringLiteral("&Key Issue Chart"));
    mnuPrintKeys = entry(mnuFilePrint, "mnuPrintKeys", QStringLiteral("Key List &Chart"));
    mnuPrintChart = entry(mnuFilePrint, "mnuPrintChart", QStringLiteral("&Pinning Charts"));
    mnuFilePrinter = entry(mnuFile, "mnuFilePrinter", QStringLiteral("Printer Setup"));
    mnuFile->addSeparator();
    mnuFileExit = entry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    mnuUsers = topMenu("mnuUsers", QStringLiteral("&Edit"));
    mnuCompanyInfo = entry(mnuUsers, "mnuCompanyInfo", QStringLiteral("&Company Info"));
    mnuEditDepartment = entry(mnuUsers, "mnuEditDepartment", QStringLiteral("&Departments"));
    mnuUsersAdd = entry(mnuUsers, "mnuUsersAdd", QStringLiteral("&Permissions"));

    mnuAssign = topMenu("mnuAssign", QStringLiteral("&Assignments"));
    mnuAssignDoors = entry(mnuAssign, "mnuAssignDoors", QStringLiteral("&Doors"));
    mnuAssignUsers = entry(mnuAssign, "mnuAssignUsers", QStringLiteral("&Key Users"));
    mnuPinSizes = entry(mnuAssign, "mnuPinSizes", QStringLiteral("&Pin Sizes"));

    // Search acts on a click of the bar itself.
    mnuFind = bar->addAction(QStringLiteral("&Search"));
    mnuFind->setObjectName(QStringLiteral("mnuFind"));

    mnuHelp = topMenu("mnuHelp", QStringLiteral("&Help"));
    mnuHelpContents = entry(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"));
    mnuHelpIndex = entry(mnuHelp, "mnuHelpIndex", QStringLiteral("&Index"));
    mnuLicense = entry(mnuHelp, "mnuLicense", QStringLiteral("License Agreement"));
    mnuHelpAbout = entry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About Cylindra"));

    auto standIn = [](const char* form, const char* what) {
        return [form, what] { StandIn::show(QString::fromLatin1(form), QString::fromLatin1(what)); };
    };
    connect(mnuFileNew, &QAction::triggered, this, &frmMain::fileNew);
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::fileOpen);
    connect(mnuPrintDoors, &QAction::triggered, this, standIn("frmDoorsList", "Doors by Key"));
    connect(mnuKeysByUsers, &QAction::triggered, this, standIn("frmKeysbyUsers", "Keys by Users"));
    connect(mnuPrintKeyChart, &QAction::triggered, this, standIn("frmPrintKeyPages", "Key Issue Chart"));
    connect(mnuPrintKeys, &QAction::triggered, this, standIn("frmKeyListChart", "Key List Chart"));
    connect(mnuPrintChart, &QAction::triggered, this, standIn("frmPrintPinning", "Pinning Charts"));
    connect(mnuFilePrinter, &QAction::triggered, this, &frmMain::printerSetup);
    connect(mnuFileExit, &QAction::triggered, this, [] { flow::showExit(); });
    connect(mnuCompanyInfo, &QAction::triggered, this, &frmMain::companyInfo);
    connect(mnuEditDepartment, &QAction::triggered, this, standIn("frmDepartments", "Departments"));
    connect(mnuUsersAdd, &QAction::triggered, this, &frmMain::permissions);
    connect(mnuAssignDoors, &QAction::triggered, this, standIn("frmDoors", "Doors"));
    connect(mnuAssignUsers, &QAction::triggered, this, standIn("frmKeyUsers", "Key Users"));
    connect(mnuPinSizes, &QAction::triggered, this, standIn("frmManufacturer", "Pin Sizes"));
    connect(mnuFind, &QAction::triggered, this, standIn("frmFindKey", "Find Key or User"));
    connect(mnuHelpContents, &QAction::triggered, this, &frmMain::helpContents);
    connect(mnuHelpIndex, &QAction::triggered, this, &frmMain::helpIndex);
    connect(mnuLicense, &QAction::triggered, this, standIn("frmLicense", "License Agreement"));
    connect(mnuHelpAbout, &QAction::triggered, this, standIn("frmAbout", "About Cylindra"));
}

void frmMain::buildHeader(QWidget* s)
{
    panel(s, 2640, 60, 4920, 1620, QColor(236, 240, 246));
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);

    place(caption(s, QStringLiteral("lblSystemCaption"), QStringLiteral("System Name")), 2760, 100, 4680, 210);
    lblSystem = valueBox(s, QStringLiteral("lblSystem"));
    lblSystem->setFont(big);
    place(lblSystem, 2760, 310, 4680, 285);

    place(caption(s, QStringLiteral("lblAddressCaption"), QStringLiteral("Address")), 2760, 610, 4680, 210);
    lblAddress = valueBox(s, QStringLiteral("lblAddress"));
    place(lblAddress, 2760, 820, 4680, 270);

    place(caption(s, QStringLiteral("lblBrandCaption"), QStringLiteral("Lock Brand & Type")), 2760, 1100, 2520, 210);
    lblBrand = valueBox(s, QStringLiteral("lblBrand"));
    place(lblBrand, 2760, 1310, 2520, 270);

    place(caption(s, QStringLiteral("lblPinsCaption"), QStringLiteral("# of Pins    Increment   Safety")), 5400,
          1100, 2160, 210);
    lblNumofPins = valueBox(s, QStringLiteral("lblNumofPins"));
    lblIncrement = valueBox(s, QStringLiteral("lblIncrement"));
    lblSafety = valueBox(s, QStringLiteral("lblSafety"));
    lblSystem->setAccessibleName(QStringLiteral("System Name"));
    lblAddress->setAccessibleName(QStringLiteral("Address"));
    lblBrand->setAccessibleName(QStringLiteral("Lock Brand & Type"));
    lblNumofPins->setAccessibleName(QStringLiteral("# of Pins"));
    lblIncrement->setAccessibleName(QStringLiteral("Increment"));
    lblSafety->setAccessibleName(QStringLiteral("Safety"));
    int left = 5400;
    for (QLabel* l : {lblNumofPins, lblIncrement, lblSafety}) {
        l->setAlignment(Qt::AlignCenter);
        place(l, left, 1310, 660, 270);
        left += 720;
    }
}

void frmMain::buildKeyFields(QWidget* s)
{
    const QColor red(200, 0, 0);
    QLabel* idCaption = caption(s, QStringLiteral("lblKeyIDCaption"), QStringLiteral("Key ID"));
    setTextColour(idCaption, red);
    place(idCaption, 120, 90, 2400, 210);
    txtKeyID = ui::textBox(s, QStringLiteral("txtKeyID"), 12);
    setTextColour(txtKeyID, red);
    place(txtKeyID, 120, 300, 2400, 270);
    ui::labelFor(idCaption, txtKeyID);

    QLabel* cutsCaption = caption(s, QStringLiteral("lblCutsCaption"), QStringLiteral("Key Cuts"));
    setTextColour(cutsCaption, red);
    place(cutsCaption, 120, 660, 1500, 210);
    lblCuts = valueBox(s, QStringLiteral("lblCuts"));
    QFont cutsFont(QStringLiteral("MS Sans Serif"));
    cutsFont.setPointSizeF(9.75);
    cutsFont.setBold(true);
    lblCuts->setFont(cutsFont);
    setTextColour(lblCuts, red);
    place(lblCuts, 120, 870, 1500, 270);
    lblCuts->setAccessibleName(QStringLiteral("Key Cuts"));

    cmdPinning = ui::button(s, QStringLiteral("cmdPinning"), QStringLiteral("&Pinning"));
    place(cmdPinning, 1740, 855, 780, 300);

    QLabel* deptCaption = caption(s, QStringLiteral("lblDepartmentCaption"), QStringLiteral("Department"));
    place(deptCaption, 120, 1230, 2400, 210);
    cmbDepartment = ui::comboBox(s, QStringLiteral("cmbDepartment"), true, true);
    place(cmbDepartment, 120, 1440, 2400, 270);
    ui::labelFor(deptCaption, cmbDepartment);

    QLabel* descCaption = caption(s, QStringLiteral("lblDescriptionCaption"), QStringLiteral("Description of Use"));
    place(descCaption, 120, 1800, 2400, 210);
    txtDescription = new QPlainTextEdit(s);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setTabChangesFocus(true);
    place(txtDescription, 120, 2010, 2400, 690);
    ui::labelFor(descCaption, txtDescription);

    connect(txtKeyID, &QLineEdit::textChanged, this, &frmMain::fieldChanged);
    connect(cmbDepartment, &QComboBox::editTextChanged, this, &frmMain::fieldChanged);
    connect(cmbDepartment, &QComboBox::activated, this, [this] { KeyRecordChanged = true; });
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        // The description holds at most 60 characters.
        const QString text = txtDescription->toPlainText();
        if (text.size() > 60) {
            QSignalBlocker block(txtDescription);
            txtDescription->setPlainText(text.left(60));
            txtDescription->moveCursor(QTextCursor::End);
        }
        fieldChanged();
    });
    txtKeyID->installEventFilter(this);
    txtDescription->installEventFilter(this);
    cmbDepartment->installEventFilter(this);
    if (cmbDepartment->lineEdit())
        cmbDepartment->lineEdit()->installEventFilter(this);

    connect(cmdPinning, &QPushButton::clicked, this, &frmMain::pinning);
}

void frmMain::buildSideLists(QWidget* s)
{
    struct SideList {
        const char* caption;
        const char* list;
        const char* button;
        int top;
        int height;
    };
    const SideList sideLists[] = {
        {"Doors", "lstActiveDoors", "cmdListDoors", 2820, 900},
        {"Key Users", "lstKeyUsers", "cmdListUsers", 4140, 900},
        {"All Key IDs", "lstAllIDs", "cmdKeyList", 5460, 800},
    };
    QListWidget* lists[3];
    QPushButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        const SideList& sp = sideLists[i];
        QLabel* cap = caption(s, QString::fromLatin1(sp.list) + QStringLiteral("Caption"),
                              QString::fromLatin1(sp.caption));
        place(cap, 120, sp.top + 30, 1700, 240);
        buttons[i] = ui::button(s, QString::fromLatin1(sp.button), QStringLiteral("List"));
        place(buttons[i], 1920, sp.top, 600, 270);
        lists[i] = ui::listBox(s, QString::fromLatin1(sp.list), true);
        place(lists[i], 120, sp.top + 300, 2400, sp.height);
        ui::labelFor(cap, lists[i]);
        buttons[i]->setAccessibleName(QString::fromLatin1(sp.caption) + QStringLiteral(" List"));
    }
    // Key IDs are blank-filled columns: a fixed-pitch face keeps them aligned.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    lists[2]->setFont(fixed);
    lstActiveDoors = lists[0];
    lstKeyUsers = lists[1];
    lstAllIDs = lists[2];
    cmdListDoors = buttons[0];
    cmdListUsers = buttons[1];
    cmdKeyList = buttons[2];
    lstSubs = ui::listBox(s, QStringLiteral("lstSubs"), true);
    lstSubs->hide();

    connect(cmdListDoors, &QPushButton::clicked, this, &frmMain::listDoors);
    connect(cmdListUsers, &QPushButton::clicked, this, &frmMain::listUsers);
    connect(cmdKeyList, &QPushButton::clicked, this, &frmMain::listAllIDs);
    connect(lstAllIDs, &QListWidget::itemClicked, this, &frmMain::jumpToKey);
}

void frmMain::buildPageView(QWidget* s)
{
    frmPage = new QGroupBox(QStringLiteral("Page View"), s);
    frmPage->setObjectName(QStringLiteral("frmPage"));
    frmPage->setAccessibleName(QStringLiteral("Page View"));
    frmPage->setAutoFillBackground(true);
    QPalette pal = frmPage->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frmPage->setPalette(pal);
    frmPage->setMouseTracking(true);
    place(frmPage, 2640, 1800, 2175, 3255);

    for (int i = 0; i < CellCount; ++i) {
        auto* cell = new mainview::KeyCell(i, frmPage);
        const QPoint at = cellPlace(i);
        // 180 x 75 twips until the first picture is set; then the picture's size.
        place(cell, at.x(), at.y(), 180, 75);
        connect(cell, &mainview::KeyCell::clicked, this, &frmMain::SelectCell);
        ChgKey[i] = cell;
    }

    scrlPage = new QScrollBar(Qt::Horizontal, s);
    scrlPage->setObjectName(QStringLiteral("scrlPage"));
    scrlPage->setAccessibleName(QStringLiteral("Page"));
    scrlPage->setRange(1, 64);
    scrlPage->setSingleStep(1);
    scrlPage->setPageStep(3);
    scrlPage->setValue(1);
    // Dragging the thumb only shows the page number; the page is drawn
    // when the value settles.
    scrlPage->setTracking(false);
    place(scrlPage, 2640, 5120, 2175, 255);
    connect(scrlPage, &QScrollBar::sliderMoved, this, &frmMain::pageScrolled);
    connect(scrlPage, &QScrollBar::valueChanged, this, &frmMain::pageChanged);

    place(ui::label(s, QStringLiteral("lblPageCaption"), QStringLiteral("Page")), 2820, 5450, 420, 270);
    lblCurrentPage = valueBox(s, QStringLiteral("lblCurrentPage"));
    lblCurrentPage->setAlignment(Qt::AlignCenter);
    lblCurrentPage->setAccessibleName(QStringLiteral("Current Page"));
    place(lblCurrentPage, 3240, 5430, 540, 300);
    QLabel* of = ui::label(s, QStringLiteral("lblOfCaption"), QStringLiteral("of"));
    of->setAlignment(Qt::AlignCenter);
    place(of, 3780, 5450, 360, 270);
    lblMaxPage = valueBox(s, QStringLiteral("lblMaxPage"));
    lblMaxPage->setAlignment(Qt::AlignCenter);
    lblMaxPage->setAccessibleName(QStringLiteral("Last Page"));
    place(lblMaxPage, 4140, 5430, 540, 300);
}

void frmMain::buildMasterPanel(QWidget* s)
{
    legendAnchor = panel(s, 4935, 1800, 2625, 3900, QColor(246, 246, 240));
    QFont captionFont = font();
    captionFont.setBold(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);

    auto level = [&](const char* name, const QString& text, int left, int top, QLabel*& cap, QLabel*& id,
                     QLabel*& desc) {
        const QString base = QString::fromLatin1(name);
        cap = ui::label(s, base, text);
        cap->setFont(captionFont);
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        place(cap, left, top, 1200, 210);
        id = valueBox(s, base + QStringLiteral("ID"));
        setTextColour(id, QColor(160, 0, 0));
        place(id, left, top + 215, 1200, 240);
        desc = valueBox(s, base + QStringLiteral("Desc"));
        desc->setFont(small);
        place(desc, left, top + 470, 1200, 240);
        id->setAccessibleName(text + QStringLiteral(" Key ID"));
        desc->setAccessibleName(text + QStringLiteral(" Description"));
    };
    const int leftCol = 5025, rightCol = 6270, centre = 5647;
    level("lblGrandMaster", QStringLiteral("Grand Master"), centre, 1840, lblGrandMaster, lblGrandMasterID,
          lblGrandMasterDesc);
    level("lblSystemMaster", QStringLiteral("System Master"), leftCol, 2620, lblSystemMaster, lblSystemMasterID,
          lblSystemMasterDesc);
    level("lblGroupMaster", QStringLiteral("Group Master"), leftCol, 3400, lblGroupMaster, lblGroupMasterID,
          lblGroupMasterDesc);
    level("lblBaseMaster", QStringLiteral("Base Master"), leftCol, 4180, lblBaseMaster, lblBaseMasterID,
          lblBaseMasterDesc);
    level("lblPageMaster", QStringLiteral("Page Master"), leftCol, 4960, lblPageMaster, lblPageMasterID,
          lblPageMasterDesc);
    level("lblAreaMaster", QStringLiteral("Area Master"), rightCol, 2620, lblAreaMaster, lblAreaMasterID,
          lblAreaMasterDesc);
    level("lblColumnMaster", QStringLiteral("Column Master"), rightCol, 3400, lblColumnMaster,
          lblColumnMasterID, lblColumnMasterDesc);
    level("lblLineMaster", QStringLiteral("Line Master"), rightCol, 4180, lblLineMaster, lblLineMasterID,
          lblLineMasterDesc);
    level("lblBlockMaster", QStringLiteral("Block Master"), rightCol, 4960, lblBlockMaster, lblBlockMasterID,
          lblBlockMasterDesc);
}

void frmMain::buildLegend(QWidget* s)
{
    frmLegend = new QGroupBox(QStringLiteral("Cell Icon Legend"), s);
    frmLegend->setObjectName(QStringLiteral("frmLegend"));
    frmLegend->setAccessibleName(QStringLiteral("Cell Icon Legend"));
    frmLegend->setAutoFillBackground(true);
    QPalette pal = frmLegend->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frmLegend->setPalette(pal);
    place(frmLegend, 4935, 1800, 2625, 3900);

    struct Entry {
        int state;
        const char* text;
    };
    const Entry entries[] = {
        {0, "Unselected Key  No ID"},     {1, "Selected Key  No ID"},
        {2, "Active Sub Key  No ID"},     {3, "Active Pre-Master  No ID"},
        {4, "Active Sub-Master  No ID"},  {10, "Unselected Key with ID"},
        {11, "Selected Key with ID"},     {12, "Active Sub Key with ID "},
        {13, "Active Pre-Master with ID"}, {14, "Active Sub-Master with ID"},
        {20, "Blue Line-Not Recomended"},
    };
    int top = 330;
    for (const Entry& e : entries) {
        QLabel* sample = ui::label(frmLegend, QStringLiteral("imgLegend%1").arg(e.state), QString());
        sample->setPixmap(mainview::cellIcon(e.state));
        sample->setAlignment(Qt::AlignCenter);
        sample->setAccessibleName(QString::fromLatin1(e.text));
        place(sample, 180, top, 420, 300);
        QLabel* text = ui::label(frmLegend, QStringLiteral("lblLegend%1").arg(e.state), QString::fromLatin1(e.text));
        place(text, 720, top, 1860, 300);
        top += 325;
    }
    frmLegend->hide();
    frmLegend->raise();
}

void frmMain::buildButtons(QWidget* s)
{
    cmdLegend = ui::button(s, QStringLiteral("cmdLegend"), QStringLiteral("&Legend"));
    cmdHelp = ui::button(s, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdExit = ui::button(s, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    place(cmdLegend, 4935, 6230, 825, 330);
    place(cmdHelp, 5835, 6230, 825, 330);
    place(cmdExit, 6735, 6230, 825, 330);
    connect(cmdLegend, &QPushButton::clicked, this, [this] { frmLegend->setVisible(!frmLegend->isVisible()); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { helpCall(210); });
    connect(cmdExit, &QPushButton::clicked, this, [] { flow::showExit(); });
}

void frmMain::setFixedWindowSize()
{
    // 7680 x 7150 twips for the whole window, its frame included.
    int frameW = frameGeometry().width() - width();
    int frameH = frameGeometry().height() - height();
    if (frameW <= 0 && frameH <= 0) {
        frameW = 2;
        frameH = 30;
    }
    setFixedSize(ui::twips(7680) - frameW, ui::twips(7150) - frameH);
}

void frmMain::applyRights()
{
    const auto& rs = store::runState();
    cmdPinning->setEnabled(true);
    mnuFileNew->setEnabled(true);
    mnuPrintChart->setEnabled(true);
    mnuUsers->menuAction()->setEnabled(true);
    mnuFilePrint->menuAction()->setEnabled(true);
    if (!rs.AddEditProgramUsers)
        mnuUsers->menuAction()->setEnabled(false);
    if (!rs.CreateSystem)
        mnuFileNew->setEnabled(false);
    if (!rs.ReadPrintPinning) {
        cmdPinning->setEnabled(false);
        mnuPrintChart->setEnabled(false);
    }
    if (!rs.RunReports)
        mnuFilePrint->menuAction()->setEnabled(false);
}

// ---------------------------------------------------------------- loading

void frmMain::Load()
{
    auto& rs = store::runState();
    ui::BusyPointer busy;
    try {
        setWindowTitle(rs.ProgramTitle);
        SwitchingSystem = false;
        applyRights();
        setFixedWindowSize();
        ui::placeWindow(this, 2);

        const int n = rs.CurrentSystemNumber;
        rs.KeySystemView = store::queries::keySystem(n);
        store::Recordset& ks = rs.KeySystemView;
        lblSystem->setText(ks.text(QStringLiteral("SystemName")));
        lblAddress->setText(ks.text(QStringLiteral("Address")));
        lblBrand->setText(ks.text(QStringLiteral("LockBrand")));
        lblNumofPins->setText(ks.text(QStringLiteral("NumberOfPins")));
        lblIncrement->setText(ks.text(QStringLiteral("PinIncrement")));
        lblSafety->setText(ks.text(QStringLiteral("SafetyFactor")));
        rs.PinCount = ks.integer(QStringLiteral("NumberOfPins"));
        MasterKeyCuts = UnscrambleText(ks.text(QStringLiteral("MasterKey")));

        mainview::openPatternsView(n, mainview::PatternsOrder::ByLabel);
        rs.DoorsView = store::queries::doors(n);
        rs.DepartmentView = store::queries::departments(n);
        rs.KeyUsersView = store::queries::keyUsers(n);
        rs.AllKeysView = store::queries::allKeys(n);

        FillDepartmentBox();
        KeyRecordChanged = false;

        MaxPage = mainview::lastPage(n);
        lblMaxPage->setText(QString::number(MaxPage));
        {
            QSignalBlocker block(scrlPage);
            scrlPage->setRange(1, qMax(1, MaxPage));
        }

        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmOpenFile") && w->isVisible())
                w->close();
        show();

        ResetCells();
        DrawPage();
        ArrangeMasterPanel();
    } catch (const store::StoreError& e) {
        // A system that cannot be read would leave the run without a window:
        // say why, unload the half-filled window and go back to the catalogue.
        hide();
        deleteLater();
        ui::normalPointer();
        ui::message(e.description());
        store::runState().CatalogueHandingOver = false;
        flow::showCatalogue();
        return;
    }
    Timer1->start();
    ActivateSequence();
}

void frmMain::ActivateSequence()
{
    auto& rs = store::runState();
    activatedSinceLeft = true;
    setFixedWindowSize();
    SelectCell(rs.CurrentPosition);
    lblCurrentPage->setText(QString::number(rs.CurrentPage));
    setPageBar(rs.CurrentPage);
    rs.CurrentLockBrand = lblBrand->text();
    FillDepartmentBox();
    SelectCell(rs.CurrentPosition);
}

bool frmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        activatedSinceLeft = false;
    } else if (event->type() == QEvent::WindowActivate) {
        if (!activatedSinceLeft && lastOtherWindow == WindowKind::Window && isVisible()) {
            const bool result = QMainWindow::event(event);
            ActivateSequence();
            return result;
        }
    }
    return QMainWindow::event(event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    if (!SwitchingSystem)
        flow::showExit();
    event->accept();
}

void frmMain::FillDepartmentBox()
{
    const QString remembered = cmbDepartment->currentText();
    QStringList names;
    store::Recordset& view = store::runState().DepartmentView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString name = view.text(QStringLiteral("Department"));
        if (name.left(2) != QStringLiteral("  "))
            names << name;
    }
    const QString shown = remembered.toUpper();
    {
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
    cellData.reset();
    txtKeyID->setText(QStringLiteral(" "));
    txtDescription->setPlainText(QStringLiteral(" "));
}

void frmMain::DrawPage()
{
    ui::BusyPointer busy;
    auto& rs = store::runState();
    mainview::PageRequest request;
    request.systemNumber = rs.CurrentSystemNumber;
    request.page = rs.CurrentPage;
    request.pinCount = rs.PinCount;
    request.masterKeyCuts = MasterKeyCuts;
    request.readPrintPinning = rs.ReadPrintPinning;
    request.order = mainview::patternsViewOrder();
    rs.CurrentPage = mainview::fillPage(cellData, request);
    drawnPage = rs.CurrentPage;
    FillDepartmentBox();
}

void frmMain::PaintCells()
{
    for (int k = 0; k < CellCount; ++k) {
        int& state = cellData.CellState[k];
        if (cellData.CellCuts[k] != EmptyCellCuts) {
            if (!cellData.CellLabel[k].startsWith(QLatin1Char(' ')) && !cellData.CellLabel[k].isEmpty())
                state += 10;
        } else {
            state = 15;
        }
        if (cellData.CellCuts[k].contains(QLatin1Char('*')))
            state += 20;
        mainview::KeyCell* cell = ChgKey[k];
        if (mainview::isIconCode(state)) {
            const QPixmap icon = mainview::cellIcon(state);
            if (cell->size() != icon.size()) {
                const QPoint at = cellPlace(k);
                cell->setGeometry(ui::twips(at.x()), ui::twips(at.y()), icon.width(), icon.height());
            }
            cell->setPixmap(icon);
            cell->setProperty("iconName", mainview::cellIconName(state));
        }
        // An empty position ignores clicks; one that a later page fills takes
        // them again.
        cell->setEnabled(state != 15);
        cell->setToolTip(cellData.CellTip[k]);
        cell->setAccessibleName(state == 15 ? QStringLiteral("Empty position %1").arg(k) : cellData.CellTip[k]);
    }
    // Masters sit in front of the keys they overlap.
    for (int k = 80; k < CellCount; ++k)
        ChgKey[k]->raise();
}

void frmMain::pageScrolled(int value)
{
    store::runState().CurrentPage = value;
    lblCurrentPage->setText(QString::number(value));
}

void frmMain::pageChanged(int value)
{
    // A second page change cannot start inside the first.
    if (changingPage)
        return;
    auto& rs = store::runState();
    ui::BusyPointer busy;
    changingPage = true;
    if (KeyRecordChanged && txtKeyID->text().size() > 1)
        SaveKeyRecord();
    rs.CurrentPage = value;
    lblCurrentPage->setText(QString::number(value));
    scrlPage->setEnabled(false);
    try {
        DrawPage();
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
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

void frmMain::setPageBar(int page)
{
    // Raises the page change when the value differs.
    scrlPage->setValue(page);
}

// ---------------------------------------------------------------- selection

void frmMain::showMasterLevel(QLabel* id, QLabel* desc, int cell)
{
    id->setText(cellData.CellLabel[cell]);
    desc->setText(cellData.CellDescription[cell]);
    desc->setToolTip(cellData.CellDescription[cell].trimmed());
}

void frmMain::showNotApplicable(QLabel* id, QLabel* desc)
{
    id->setText(QStringLiteral("N/A"));
    desc->setText(QStringLiteral("N/A"));
    desc->setToolTip(QString());
}

void frmMain::SelectCell(int i)
{
    if (i < 0 || i >= CellCount)
        return;
    auto& rs = store::runState();
    if (!rs.AlterKeyInformation)
        KeyRecordChanged = false;
    ui::BusyPointer busy;
    if (KeyRecordChanged && txtKeyID->text().size() > 1)
        SaveKeyRecord();
    rs.CurrentPosition = i;

    txtDescription->setPlainText(cellData.CellDescription[i]);
    cmbDepartment->setEditText(cellData.CellDepartment[i].toUpper());
    txtKeyID->setText(cellData.CellLabel[i]);
    KeyRecordChanged = false;
    shownCell = i;
    shownPage = drawnPage;
    shownCuts = cellData.CellCuts[i];

    auto& state = cellData.CellState;
    state.fill(0);
    state[i] = 1;
    if (!isVisible())
        show();
    lblCuts->setText(cutsFieldText(cellData.CellCuts[i], rs.ReadPrintPinning));

    showMasterLevel(lblGrandMasterID, lblGrandMasterDesc, 108);
    showMasterLevel(lblSystemMasterID, lblSystemMasterDesc, 107);
    showMasterLevel(lblGroupMasterID, lblGroupMasterDesc, 106);
    showMasterLevel(lblBaseMasterID, lblBaseMasterDesc, 105);
    showMasterLevel(lblPageMasterID, lblPageMasterDesc, 104);
    if (i < 104)
        for (int k = 104; k <= 108; ++k)
            state[k] += 3;

    if (i < 80 && (i + 1) % 5 != 0) {
        // a change key
        const int a = i / 20, b = (i % 20) / 5, c = i % 5;
        const int block = 20 * a + 5 * b + 4, line = 80 + 5 * b + c, area = 84 + 5 * b, column = 100 + a;
        showMasterLevel(lblBlockMasterID, lblBlockMasterDesc, block);
        showMasterLevel(lblLineMasterID, lblLineMasterDesc, line);
        showMasterLevel(lblAreaMasterID, lblAreaMasterDesc, area);
        showMasterLevel(lblColumnMasterID, lblColumnMasterDesc, column);
        for (int k : {block, line, area, column})
            state[k] += 3;
    } else if (i < 80) {
        // a block master
        const int a = i / 20, b = (i % 20) / 5;
        showMasterLevel(lblBlockMasterID, lblBlockMasterDesc, i);
        showNotApplicable(lblLineMasterID, lblLineMasterDesc);
        showMasterLevel(lblAreaMasterID, lblAreaMasterDesc, 84 + 5 * b);
        showMasterLevel(lblColumnMasterID, lblColumnMasterDesc, 100 + a);
        for (int k = i - 4; k <= i - 1; ++k)
            state[k] += 2;
        state[84 + 5 * b] += 3;
        state[100 + a] += 3;
    } else if (i < 100 && (i - 80) % 5 != 4) {
        // a line master
        const int b = (i - 80) / 5, c = (i - 80) % 5;
        showNotApplicable(lblBlockMasterID, lblBlockMasterDesc);
        showMasterLevel(lblLineMasterID, lblLineMasterDesc, i);
        showMasterLevel(lblAreaMasterID, lblAreaMasterDesc, 84 + 5 * b);
        showNotApplicable(lblColumnMasterID, lblColumnMasterDesc);
        for (int a = 0; a < 4; ++a)
            state[20 * a + 5 * b + c] += 2;
        state[84 + 5 * b] += 3;
    } else if (i < 100) {
        // an area master
        const int b = (i - 84) / 5;
        showNotApplicable(lblBlockMasterID, lblBlockMasterDesc);
        showNotApplicable(lblLineMasterID, lblLineMasterDesc);
        showMasterLevel(lblAreaMasterID, lblAreaMasterDesc, i);
        showNotApplicable(lblColumnMasterID, lblColumnMasterDesc);
        for (int a = 0; a < 4; ++a) {
            for (int c = 0; c < 4; ++c)
                state[20 * a + 5 * b + c] += 2;
            state[20 * a + 5 * b + 4] += 4;
        }
        for (int c = 0; c < 4; ++c)
            state[80 + 5 * b + c] += 4;
    } else if (i < 104) {
        // a column master
        const int a = i - 100;
        showNotApplicable(lblBlockMasterID, lblBlockMasterDesc);
        showNotApplicable(lblLineMasterID, lblLineMasterDesc);
        showNotApplicable(lblAreaMasterID, lblAreaMasterDesc);
        lblColumnMasterID->setText(QStringLiteral("Column Master"));
        lblColumnMasterDesc->setText(cellData.CellDescription[i]);
        lblColumnMasterDesc->setToolTip(cellData.CellDescription[i].trimmed());
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 4; ++c)
                state[20 * a + 5 * b + c] += 2;
            state[20 * a + 5 * b + 4] += 4;
        }
    } else {
        // the page master or an upper master
        for (auto [id, desc] : {std::pair{lblBlockMasterID, lblBlockMasterDesc},
                                std::pair{lblLineMasterID, lblLineMasterDesc},
                                std::pair{lblAreaMasterID, lblAreaMasterDesc},
                                std::pair{lblColumnMasterID, lblColumnMasterDesc}}) {
            id->setText(QStringLiteral("All for this Page"));
            desc->setText(QStringLiteral("N/A"));
            desc->setToolTip(QString());
        }
        for (int k = 0; k < 80; ++k)
            state[k] += (k + 1) % 5 == 0 ? 4 : 2;
        for (int k = 80; k < 104; ++k)
            state[k] += 4;
        for (int k = 104; k < i; ++k)
            state[k] += 4;
        for (int k = i + 1; k <= 108; ++k)
            state[k] += 3;
    }

    PaintCells();
    txtKeyID->setFocus();
    lstActiveDoors->clear();
    lstKeyUsers->clear();

    const QString& cuts = cellData.CellCuts[i];
    if (cuts.size() > rs.PinCount && cuts.at(rs.PinCount) == QLatin1Char('*')
        && cellData.CellLabel[i].startsWith(QLatin1Char(' ')))
        ui::message(QStringLiteral("This Pattern is Not Recomended for use due to Safety Factor Limitation!"));
    txtKeyID->setSelection(0, 12);
}

void frmMain::ArrangeMasterPanel()
{
    const int pins = store::runState().PinCount;
    auto showLevel = [](std::initializer_list<QLabel*> labels, bool visible) {
        for (QLabel* l : labels)
            l->setVisible(visible);
    };
    switch (pins) {
    case 7:
        showLevel({lblGrandMaster, lblGrandMasterID, lblGrandMasterDesc}, true);
        showLevel({lblSystemMaster, lblSystemMasterID, lblSystemMasterDesc}, true);
        showLevel({lblGroupMaster, lblGroupMasterID, lblGroupMasterDesc}, true);
        break;
    case 6:
        showLevel({lblGrandMaster, lblGrandMasterID, lblGrandMasterDesc}, false);
        showLevel({lblSystemMaster, lblSystemMasterID, lblSystemMasterDesc}, true);
        lblSystemMaster->setText(QStringLiteral("Grand Master"));
        showLevel({lblGroupMaster, lblGroupMasterID, lblGroupMasterDesc}, true);
        break;
    case 5:
        showLevel({lblGrandMaster, lblGrandMasterID, lblGrandMasterDesc}, false);
        showLevel({lblSystemMaster, lblSystemMasterID, lblSystemMasterDesc}, false);
        showLevel({lblGroupMaster, lblGroupMasterID, lblGroupMasterDesc}, true);
        lblGroupMaster->setText(QStringLiteral("Grand Master"));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- key record

void frmMain::fieldChanged()
{
    KeyRecordChanged = true;
    store::runState().InactivityCount = 0;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn)
        return QMainWindow::eventFilter(watched, event);
    if (watched == txtKeyID) {
        // The stored ID with its trailing blanks cut to one.
        const QString text = txtKeyID->text();
        const QString cut = store::CutAtDoubleSpace(text, 12);
        const int found = store::doubleSpacePosition(text, 12);
        const int length = found ? found : 13;
        if (cut != text)
            txtKeyID->setText(cut);
        QTimer::singleShot(0, txtKeyID, [this, length] { txtKeyID->setSelection(0, length); });
    } else if (watched == txtDescription) {
        const QString text = txtDescription->toPlainText();
        const int i = store::doubleSpacePosition(text, 40);
        if (i && text.left(i) != text)
            txtDescription->setPlainText(text.left(i));
        QTimer::singleShot(0, txtDescription, [this] { txtDescription->selectAll(); });
    } else if (watched == cmbDepartment || (cmbDepartment->lineEdit() && watched == cmbDepartment->lineEdit())) {
        QTimer::singleShot(0, cmbDepartment, [this] {
            if (cmbDepartment->lineEdit())
                cmbDepartment->lineEdit()->selectAll();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::cutsMatchKey(const QString& storedCuts) const
{
    const int n = store::runState().PinCount;
    return UnscrambleText(storedCuts).left(n) == shownCuts.left(n);
}

void frmMain::ReserveKeyID()
{
    auto& rs = store::runState();
    LabelAvailable = true;
    const QString keyId = txtKeyID->text();
    if (noKeyId(keyId))
        return;
    const QString column = store::labelColumn(keyId);
    store::Recordset& view = rs.AllKeysView;
    auto fill = [&] {
        view.set(QStringLiteral("Position"), shownCell);
        view.set(QStringLiteral("PageNumber"), shownPage);
        view.set(QStringLiteral("SystemNumber"), rs.CurrentSystemNumber);
        view.set(QStringLiteral("KeyID"), column);
        view.set(QStringLiteral("Cuts"), ScrambleText(shownCuts));
        view.Update();
    };
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        if (store::labelColumn(view.text(QStringLiteral("KeyID"))) != column)
            continue;
        const QString stored = UnscrambleText(view.text(QStringLiteral("Cuts")));
        if (!stored.startsWith(shownCuts) && !shownCuts.startsWith(stored)) {
            LabelAvailable = false;
            return;
        }
        view.Edit();
        fill();
        return;
    }
    view.AddNew();
    fill();
}

void frmMain::ReleaseKeyID()
{
    store::Recordset& view = store::runState().AllKeysView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext())
        if (cutsMatchKey(view.text(QStringLiteral("Cuts"))))
            view.Delete();
}

void frmMain::writeKeyRecord()
{
    auto& rs = store::runState();
    const int n = rs.PinCount;
    const QString keyId = txtKeyID->text();
    const QString department = cmbDepartment->currentText();
    const QString description = txtDescription->toPlainText();
    const bool clearing = noKeyId(keyId);
    // Stored cuts are scrambled position by position, so the key's rows are
    // those whose stored text begins with the key's scrambled cuts.
    const QString head = ScrambleText(shownCuts.left(n));
    store::Recordset& view = rs.PatternsView;
    bool released = false;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        if (view.text(QStringLiteral("Cuts")).left(n) != head)
            continue;
        if (clearing && !released) {
            ReleaseKeyID();
            released = true;
        }
        view.Edit();
        if (clearing) {
            view.set(QStringLiteral("Department"), QString(7, QLatin1Char(' ')));
            view.set(QStringLiteral("Description"), QString(16, QLatin1Char(' ')));
            view.set(QStringLiteral("Label"), QString(20, QLatin1Char(' ')));
        } else {
            view.set(QStringLiteral("Department"), department.left(34));
            view.set(QStringLiteral("Description"), description);
            view.set(QStringLiteral("Label"), store::labelColumn(keyId));
        }
        view.Update();
    }
}

void frmMain::restoreShownCell()
{
    if (drawnPage == shownPage)
        SelectCell(shownCell);
}

void frmMain::SaveKeyRecord()
{
    auto& rs = store::runState();
    if (!KeyRecordChanged || !rs.AlterKeyInformation)
        return;
    // A position without a pattern has no record to write.
    if (shownCuts == EmptyCellCuts || shownCuts.size() < rs.PinCount) {
        KeyRecordChanged = false;
        return;
    }
    ui::BusyPointer busy;
    const QString keyId = txtKeyID->text();
    const QString department = cmbDepartment->currentText();
    const QString description = txtDescription->toPlainText();
    const bool clearing = noKeyId(keyId);
    QString newDepartment;
    try {
        // The reservation, the key's rows and a new department go together.
        store::Transaction transaction;
        LabelAvailable = true;
        ReserveKeyID();
        if (LabelAvailable) {
            writeKeyRecord();
            bool known = false;
            store::Recordset& departments = rs.DepartmentView;
            for (departments.MoveFirst(); !departments.Eof() && !known; departments.MoveNext())
                known = store::SameDepartment(departments.text(QStringLiteral("Department")), department);
            // A blank department is no department: it is never added to the list.
            if (department.size() > 1 && !department.trimmed().isEmpty() && !known) {
                newDepartment = department.toUpper().left(34);
                departments.AddNew();
                departments.set(QStringLiteral("Department"), newDepartment);
                departments.set(QStringLiteral("SystemNumber"), rs.CurrentSystemNumber);
                departments.Update();
            }
            transaction.commit();
        }
    } catch (const store::StoreError& e) {
        // Nothing of the save stays in the store; the views follow the store again.
        const int n = rs.CurrentSystemNumber;
        try {
            mainview::openPatternsView(n, mainview::patternsViewOrder());
            rs.AllKeysView = store::queries::allKeys(n);
            rs.DepartmentView = store::queries::departments(n);
        } catch (const store::StoreError&) {
        }
        KeyRecordChanged = false;
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }

    if (!LabelAvailable) {
        ui::message(QStringLiteral("That Key Label is unavailable, Choose another one"));
        KeyRecordChanged = false;
        restoreShownCell();
        if (!changingPage)
            setPageBar(rs.CurrentPage);
        return;
    }

    if (drawnPage == shownPage) {
        const int cell = shownCell;
        cellData.CellLabel[cell] = store::fixedWidth(keyId, mainview::LabelWidth);
        cellData.CellDepartment[cell] = store::fixedWidth(clearing ? QString() : department, mainview::DepartmentWidth);
        cellData.CellDescription[cell] =
            store::fixedWidth(clearing ? QString() : description, mainview::DescriptionWidth);
        QString tip = store::CutAtDoubleSpace(keyId, 20) + QLatin1Char(' ');
        if (rs.ReadPrintPinning)
            tip += shownCuts.left(rs.PinCount + 1) + QLatin1Char(' ');
        tip += store::CutAtDoubleSpace(description, 40);
        cellData.CellTip[cell] = tip;
    }
    KeyRecordChanged = false;
    if (!newDepartment.isEmpty()) {
        // Showing the name as stored is no edit of the record.
        QSignalBlocker block(cmbDepartment);
        cmbDepartment->setEditText(newDepartment);
    }
    FillDepartmentBox();
}

// ---------------------------------------------------------------- commands

void frmMain::fileNew()
{
    if (!store::runState().CreateSystem)
        return;
    flow::showCreateFile();
    hide();
    SwitchingSystem = true;
    close();
}

void frmMain::fileOpen()
{
    SaveKeyRecord();
    flow::showCatalogue();
    hide();
    SwitchingSystem = true;
    close();
}

void frmMain::pinning()
{
    auto& rs = store::runState();
    if (!rs.ReadPrintPinning)
        return;
    if (KeyRecordChanged && txtKeyID->text().size() > 1)
        SaveKeyRecord();
    KeyRecordChanged = false;
    const QString& cuts = cellData.CellCuts[rs.CurrentPosition];
    const bool unlabelled = txtKeyID->text().left(2).trimmed().isEmpty();
    if (unlabelled && cuts.size() > rs.PinCount && cuts.at(rs.PinCount) == QLatin1Char('*')) {
        ui::message(QStringLiteral("This Pattern is Not Recomended due to Safety Factor limitation"));
        return;
    }
    StandIn::show(QStringLiteral("frmPinningChart"), QStringLiteral("Pinning Pattern"));
}

void frmMain::permissions()
{
    if (!store::runState().AddEditProgramUsers) {
        ui::message(QStringLiteral("You Do Not Have Permission to Set User Paramiters"));
        return;
    }
    flow::showPermissions();
}

void frmMain::companyInfo()
{
    auto& rs = store::runState();
    rs.FirstRun = false;
    rs.CompanyInfoFromMain = true;
    flow::showCompanyInfo();
}

void frmMain::printerSetup() { ui::printerSetup(this); }

void frmMain::helpCall(int topic)
{
    if (frmMain* main = ui::FormSlot<frmMain>::loaded())
        main->cmdHelp->setProperty("HelpContextID", topic);
    ui::showHelp(ui::HelpCommand::ForceFile, topic);
}

void frmMain::helpContents() { helpCall(10); }

void frmMain::helpIndex()
{
    helpCall(10);
    ui::showHelp(ui::HelpCommand::PartialKey, 0);
}

// ---------------------------------------------------------------- side lists

namespace {

const QString none = QStringLiteral("None");

// The first word of a Key ID: up to and including its first blank within
// its first 20 characters, or the whole text.
QString firstWord(const QString& text)
{
    const int blank = text.left(20).indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank + 1);
}

// A Key ID box that holds no ID: empty, blank, or beginning with two blanks.
bool boxHoldsNoId(const QString& text)
{
    return text.trimmed().isEmpty() || text.startsWith(QStringLiteral("  "));
}

void addDoorsOf(QListWidget* list, store::Recordset& doors, const QString& keyId)
{
    const QString word = firstWord(keyId);
    for (doors.MoveFirst(); !doors.Eof(); doors.MoveNext())
        if (firstWord(doors.text(QStringLiteral("CutsLabel"))) == word)
            list->addItem(doors.text(QStringLiteral("DoorLabel")) + QLatin1Char(' ')
                          + doors.text(QStringLiteral("DoorDescription")));
}

} // namespace

void frmMain::listDoors()
{
    ui::BusyPointer busy;
    auto& rs = store::runState();
    lstActiveDoors->clear();
    const QString keyId = txtKeyID->text();
    if (boxHoldsNoId(keyId)) {
        lstActiveDoors->addItem(none);
        return;
    }
    try {
        if (keying::CheckMaster(rs.CurrentPosition)) {
            // The keys a master opens: every reserved ID whose cuts agree with
            // the master's wherever the master's cut differs from the system
            // master key's.
            const int n = rs.PinCount;
            const QString cuts = lblCuts->text();
            const QString top = cellData.CellCuts[qBound(0, 101 + n, CellCount - 1)];
            QString pattern;
            for (int j = 0; j < n; ++j) {
                const QChar c = j < cuts.size() ? cuts[j] : QChar(QLatin1Char(' '));
                pattern += (j < top.size() && c == top[j]) ? QChar(QLatin1Char('x')) : c;
            }
            lstSubs->clear();
            store::Recordset& keys = rs.AllKeysView;
            for (keys.MoveFirst(); !keys.Eof(); keys.MoveNext()) {
                const QString keyCuts = UnscrambleText(keys.text(QStringLiteral("Cuts")));
                bool agrees = keyCuts.size() >= n;
                for (int j = 0; j < n && agrees; ++j)
                    agrees = pattern[j] == QLatin1Char('x') || pattern[j] == keyCuts[j];
                if (agrees)
                    lstSubs->addItem(keys.text(QStringLiteral("KeyID")));
            }
            for (int i = 0; i < lstSubs->count(); ++i)
                addDoorsOf(lstActiveDoors, rs.DoorsView, lstSubs->item(i)->text());
        } else {
            addDoorsOf(lstActiveDoors, rs.DoorsView, keyId);
        }
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
    if (lstActiveDoors->count() == 0)
        lstActiveDoors->addItem(none);
}

void frmMain::listUsers()
{
    ui::BusyPointer busy;
    auto& rs = store::runState();
    lstKeyUsers->clear();
    const QString keyId = txtKeyID->text();
    if (boxHoldsNoId(keyId)) {
        lstKeyUsers->addItem(none);
        return;
    }
    // The box's ID as a label column, so that a typed "A1" meets a stored
    // "A1" and not "A10".
    const QString column = store::labelColumn(keyId);
    try {
        rs.UsertoUnitView = store::queries::usertoUnit(rs.CurrentSystemNumber);
        store::Recordset& units = rs.UsertoUnitView;
        for (units.MoveFirst(); !units.Eof(); units.MoveNext()) {
            const QString unitKey = units.text(QStringLiteral("KeyID"));
            const int found = store::doubleSpacePosition(unitKey, 12);
            const int i = found ? found : 13;
            if (column.left(i) == unitKey.left(i))
                lstKeyUsers->addItem(units.text(QStringLiteral("UnitID")) + QLatin1Char('-')
                                     + units.text(QStringLiteral("UserID")));
        }
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
    if (lstKeyUsers->count() == 0)
        lstKeyUsers->addItem(none);
}

void frmMain::listAllIDs()
{
    ui::BusyPointer busy;
    lstAllIDs->clear();
    store::Recordset& view = store::runState().PatternsView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString label = view.text(QStringLiteral("Label"));
        if (label.isEmpty() || label.startsWith(QStringLiteral("  ")))
            continue;
        lstAllIDs->addItem(store::labelColumn(label) + QLatin1Char(' ') + view.text(QStringLiteral("Department")));
    }
    if (lstAllIDs->count() == 0)
        lstAllIDs->addItem(none);
}

void frmMain::jumpToKey()
{
    QListWidgetItem* item = lstAllIDs->currentItem();
    if (!item)
        return;
    // The whole label column of the entry decides, so that IDs alike in
    // their first characters each lead to their own key.
    const QString column = item->text().left(12);
    auto& rs = store::runState();
    store::Recordset& view = rs.PatternsView;
    int page = -1, position = -1;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        if (store::labelColumn(view.text(QStringLiteral("Label"))) == column) {
            page = view.integer(QStringLiteral("PageNumber"));
            position = view.integer(QStringLiteral("Position"));
            break;
        }
    }
    if (position < 0 || position >= CellCount)
        return;
    ui::BusyPointer busy;
    if (KeyRecordChanged && txtKeyID->text().size() > 1)
        SaveKeyRecord();
    rs.CurrentPage = page;
    lblCurrentPage->setText(QString::number(page));
    setPageBar(page);
    scrlPage->setEnabled(false);
    KeyRecordChanged = false;
    SelectCell(position);
    rs.CurrentPosition = position;
    scrlPage->setEnabled(true);
    try {
        DrawPage();
    } catch (const store::StoreError& e) {
        ui::message(e.description(), ui::Buttons::OK, ui::Icon::Critical);
    }
}

// ---------------------------------------------------------------- flow

namespace flow {

void showMain()
{
    if (frmMain* main = ui::FormSlot<frmMain>::loaded()) {
        main->show();
        main->raise();
        main->activateWindow();
        return;
    }
    ui::FormSlot<frmMain>::load()->Load();
}

} // namespace flow
