/*
 * Builds frmMain's controls: the menus, the system header, the key's fields, the side lists, the
 * page view of key cells, the master panel and its legend overlay, the command buttons and the
 * status line. Every control is positioned in twips through place, which keeps the twips so the
 * geometry can follow a later change of scale. cellPlace maps a cell index to its corner in the
 * page view. applyRights turns commands on and off from the user's rights, setTabOrders chains the
 * focus, and refreshPictures redraws the cell and legend pictures at the current scale.
 */
#include "mainview/MainLayout.h"

#include "mainview/CellIcons.h"
#include "mainview/KeyCell.h"
#include "mainview/frmMain.h"
#include "ui/Controls.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

// The main window's layout: its controls, their names, captions and places.
// No store and no other window here.


namespace mainview {

// The twips rectangle is passed on as it is, and ui::placeTwips turns it into pixels at the
// window's scale.
void place(QWidget* w, int left, int top, int width, int height) { ui::placeTwips(w, QRect(left, top, width, height)); }

namespace {

// Page view cells, twips from the frame's top left.
const int rowTops[4][5] = {
    {780, 880, 980, 1080, 1220},
    {1385, 1485, 1585, 1690, 1830},
    {2000, 2100, 2200, 2305, 2445},
    {2635, 2735, 2835, 2940, 3070},
};
// Tops of the cells with index 80 to 99 whose c is 4, each placed at left 120 beside its row
// group.
const int areaTops[4] = {840, 1440, 2040, 2700};
// Tops of the cells from pageMasterPosition on, placed at left 100 and going upward. upperTops has
// five entries, so index must stay below pageMasterPosition + 5.
const int upperTops[5] = {650, 545, 440, 330, 220};

} // namespace

QPoint cellPlace(int index)
{
    if (index < 80) {
        // For index 47: a = 2, b = 7 / 5 = 1 and c = 2, which gives {360 + 720 = 1080,
        // rowTops[1][2] = 1585}. Each a moves one 360-twip column to the right, and b and c choose
        // the row.
        const int a = index / 20, b = (index % 20) / 5, c = index % 5;
        return {360 + 360 * a, rowTops[b][c]};
    }
    if (index < 100) {
        // For index 93: b = 2 and c = 3, which gives {1800, 2305}. For index 84: c = 4, which
        // gives {120, areaTops[0] = 840}.
        const int b = (index - 80) / 5, c = (index - 80) % 5;
        if (c == 4)
            return {120, areaTops[b]};
        return {1800, rowTops[b][c]};
    }
    // Indices from 100 up to pageMasterPosition form one row at top 650 and step 360 twips to the
    // right from left 360.
    if (index < keying::pageMasterPosition)
        return {360 + 360 * (index - 100), 650};
    return {100, upperTops[index - keying::pageMasterPosition]};
}

} // namespace mainview

using mainview::cellPlace;
using mainview::place;

namespace {

// A white sunken box showing a value, read as that value; its caption is
// the description. A value too long for the box ends in "…".
QLabel* valueBox(QWidget* parent, const QString& name, const QString& captionText)
{
    // The indent is stored in twips as a property and also applied now in pixels, because
    // setIndent takes pixels and would not follow a change of scale by itself.
    QLabel* l = ui::elidedValueLabel(parent, name, captionText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->setProperty(mainview::IndentTwipsProperty, 60);
    l->setIndent(ui::twips(l, 60));
    return l;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = ui::label(parent, name, text);
    // Bottom alignment puts the caption's text right on top of the box placed under it.
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

// Both WindowText and Text are set, so the colour takes effect on labels and on editable fields
// alike.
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
    // lower() moves the panel under its sibling widgets, so it works as a backdrop for the
    // controls placed over it.
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    p->setPalette(pal);
    place(p, left, top, width, height);
    p->lower();
    return p;
}

void setTextColourAndFont(QWidget* w, const QColor& colour, const QFont& font)
{
    setTextColour(w, colour);
    ui::setNaturalFont(w, font);
}

} // namespace

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Each action and menu gets an object name equal to the member that holds it, so the controls
    // can be found by name.
    auto entry = [](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto named = [](QMenu* m, const char* name) {
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // topMenu adds to the menu bar, and submenu nests inside a given menu. Both give the new menu
    // its object name.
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
    mnuPrintKeysPreview =
        entry(mnuFilePrint, "mnuPrintKeysPreview", QStringLiteral("Key List Chart Pre&view"));
    mnuPrintChart = entry(mnuFilePrint, "mnuPrintChart", QStringLiteral("&Pinning Charts"));
    mnuFilePrinter = entry(mnuFile, "mnuFilePrinter", QStringLiteral("Printer Setup"));
    mnuFile->addSeparator();
    mnuFileExit = entry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    // mnuUsers carries the caption "&Edit". applyRights enables and disables the whole menu
    // through its menuAction.
    mnuUsers = topMenu("mnuUsers", QStringLiteral("&Edit"));
    mnuCompanyInfo = entry(mnuUsers, "mnuCompanyInfo", QStringLiteral("&Company Info"));
    mnuEditDepartment = entry(mnuUsers, "mnuEditDepartment", QStringLiteral("&Departments"));
    mnuUsersAdd = entry(mnuUsers, "mnuUsersAdd", QStringLiteral("&Permissions"));

    mnuAssign = topMenu("mnuAssign", QStringLiteral("&Assignments"));
    mnuAssignDoors = entry(mnuAssign, "mnuAssignDoors", QStringLiteral("&Doors"));
    mnuAssignUsers = entry(mnuAssign, "mnuAssignUsers", QStringLiteral("&Key Users"));
    mnuAssignHistory = entry(mnuAssign, "mnuAssignHistory", QStringLiteral("&History"));
    mnuPinSizes = entry(mnuAssign, "mnuPinSizes", QStringLiteral("&Pin Sizes"));

    // Search acts on a click of the bar itself.
    mnuFind = bar->addAction(QStringLiteral("&Search"));
    // mnuFind is an action placed straight on the bar rather than a menu. Its triggered signal
    // therefore fires on a click of the bar entry, and connectMenus opens the find window from it.
    mnuFind->setObjectName(QStringLiteral("mnuFind"));

    mnuHelp = topMenu("mnuHelp", QStringLiteral("&Help"));
    mnuHelpContents = entry(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"));
    mnuHelpIndex = entry(mnuHelp, "mnuHelpIndex", QStringLiteral("&Index"));
    mnuLicense = entry(mnuHelp, "mnuLicense", QStringLiteral("License Agreement"));
    mnuHelpAbout = entry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About Cylindra"));
}

void frmMain::buildHeader(QWidget* s)
{
    // The panel spans 2640 to 7560 twips across and 60 to 1680 down, which covers every caption
    // and box placed below.
    panel(s, 2640, 60, 4920, 1620, QColor(236, 240, 246));
    QFont big = font();
    // The system name is shown at 1.25 times the window font's size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);

    place(caption(s, QStringLiteral("lblSystemCaption"), QStringLiteral("System Name")), 2760, 100, 4680, 210);
    lblSystem = valueBox(s, QStringLiteral("lblSystem"), QStringLiteral("System Name"));
    ui::setNaturalFont(lblSystem, big);
    place(lblSystem, 2760, 310, 4680, 285);

    place(caption(s, QStringLiteral("lblAddressCaption"), QStringLiteral("Address")), 2760, 610, 4680, 210);
    lblAddress = valueBox(s, QStringLiteral("lblAddress"), QStringLiteral("Address"));
    place(lblAddress, 2760, 820, 4680, 270);

    place(caption(s, QStringLiteral("lblBrandCaption"), QStringLiteral("Lock Brand & Type")), 2760, 1100, 2520, 210);
    lblBrand = valueBox(s, QStringLiteral("lblBrand"), QStringLiteral("Lock Brand && Type"));
    place(lblBrand, 2760, 1310, 2520, 270);

    // Each of the three numbers under its own caption.
    lblNumofPins = valueBox(s, QStringLiteral("lblNumofPins"), QStringLiteral("# of Pins"));
    lblIncrement = valueBox(s, QStringLiteral("lblIncrement"), QStringLiteral("Increment"));
    lblSafety = valueBox(s, QStringLiteral("lblSafety"), QStringLiteral("Safety"));
    struct Number {
        const char* caption;
        const char* text;
        QLabel* box;
    };
    // The boxes step from left 5400 by 720 twips, to 5400, 6120 and 6840. Each is 660 wide, so the
    // last one ends at 7500, inside the panel's right edge at 7560.
    const Number numbers[] = {{"lblPinsCaption", "# of Pins", lblNumofPins},
                              {"lblIncrementCaption", "Increment", lblIncrement},
                              {"lblSafetyCaption", "Safety", lblSafety}};
    int left = 5400;
    for (const Number& n : numbers) {
        QLabel* cap = caption(s, QString::fromLatin1(n.caption), QString::fromLatin1(n.text));
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        place(cap, left, 1100, 660, 210);
        n.box->setAlignment(Qt::AlignCenter);
        place(n.box, left, 1310, 660, 270);
        left += 720;
    }
}

void frmMain::buildKeyFields(QWidget* s)
{
    const QColor red(200, 0, 0);
    // Only the Key ID and the cuts, with their captions, are coloured red; the department and
    // description keep the default text colour.
    QLabel* idCaption = caption(s, QStringLiteral("lblKeyIDCaption"), QStringLiteral("Key ID"));
    setTextColour(idCaption, red);
    place(idCaption, 120, 90, 2400, 210);
    txtKeyID = ui::textBox(s, QStringLiteral("txtKeyID"), 12);
    setTextColour(txtKeyID, red);
    place(txtKeyID, 120, 300, 2400, 270);
    // Links the caption to the field, so the caption's text describes the field and its access key
    // reaches it.
    ui::labelFor(idCaption, txtKeyID);

    QLabel* cutsCaption = caption(s, QStringLiteral("lblCutsCaption"), QStringLiteral("Key Cuts"));
    setTextColour(cutsCaption, red);
    place(cutsCaption, 120, 660, 1500, 210);
    lblCuts = valueBox(s, QStringLiteral("lblCuts"), QStringLiteral("Key Cuts"));
    // The cuts box is given a named bold face at 9.75 points instead of the window's font.
    QFont cutsFont(QStringLiteral("MS Sans Serif"));
    cutsFont.setPointSizeF(9.75);
    cutsFont.setBold(true);
    setTextColourAndFont(lblCuts, red, cutsFont);
    place(lblCuts, 120, 870, 1500, 270);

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
    // With this setting, Tab moves the focus on instead of typing a tab, so the description takes
    // part in the chain set by setTabOrders.
    txtDescription->setTabChangesFocus(true);
    place(txtDescription, 120, 2010, 2400, 690);
    ui::labelFor(descCaption, txtDescription);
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
    // Captions sit 30 twips below each top, buttons at the top and lists 300 below. Doors runs
    // from 3120 to 4020 before the Key Users caption at 4170, and All Key IDs ends at 6560.
    const SideList sideLists[] = {
        {"Doors", "lstActiveDoors", "cmdListDoors", 2820, 900},
        {"Key Users", "lstKeyUsers", "cmdListUsers", 4140, 900},
        {"All Key IDs", "lstAllIDs", "cmdKeyList", 5460, 800},
    };
    // The widgets are gathered in arrays and handed to the members after the loop, because the
    // loop cannot name the member it fills.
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
        ui::fitEntriesToWidth(lists[i]);
        place(lists[i], 120, sp.top + 300, 2400, sp.height);
        ui::labelFor(cap, lists[i]);
        // All three buttons read "List", so each gets its section in its accessible name, for
        // example "Doors List".
        buttons[i]->setAccessibleName(QString::fromLatin1(sp.caption) + QStringLiteral(" List"));
    }
    // Key IDs are blank-filled columns: a fixed-pitch face keeps them aligned.
    const QFont fixed = ui::fixedPitchFont(this);
    ui::setNaturalFont(lists[2], fixed);
    lstActiveDoors = lists[0];
    lstKeyUsers = lists[1];
    lstAllIDs = lists[2];
    cmdListDoors = buttons[0];
    cmdListUsers = buttons[1];
    cmdKeyList = buttons[2];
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

    // Cell i goes into ChgKey[i], so the array index equals the index passed to cellPlace and to
    // KeyCell.
    for (int i = 0; i < keying::positionsPerPage; ++i) {
        auto* cell = new mainview::KeyCell(i, frmPage);
        const QPoint at = cellPlace(i);
        // 180 x 75 twips until the first picture is set; then the picture's size.
        place(cell, at.x(), at.y(), 180, 75);
        ChgKey[i] = cell;
    }

    scrlPage = new QScrollBar(Qt::Horizontal, s);
    scrlPage->setObjectName(QStringLiteral("scrlPage"));
    scrlPage->setAccessibleName(QStringLiteral("Page"));
    // Pages run from 1 to 64. Arrows move one page, and a click on the trough moves three.
    scrlPage->setRange(1, 64);
    scrlPage->setSingleStep(1);
    scrlPage->setPageStep(3);
    scrlPage->setValue(1);
    // Dragging the thumb only shows the page number; the page is drawn
    // when the value settles.
    scrlPage->setTracking(false);
    place(scrlPage, 2640, 5120, 2175, 255);

    // Lays out "Page [n] of [m]" from left to right: the caption at 2820 to 3240, the number at
    // 3240 to 3780, "of" at 3780 to 4140 and the last page at 4140 to 4680.
    place(ui::label(s, QStringLiteral("lblPageCaption"), QStringLiteral("Page")), 2820, 5450, 420, 270);
    lblCurrentPage = valueBox(s, QStringLiteral("lblCurrentPage"), QStringLiteral("Page"));
    lblCurrentPage->setAlignment(Qt::AlignCenter);
    place(lblCurrentPage, 3240, 5430, 540, 300);
    QLabel* of = ui::label(s, QStringLiteral("lblOfCaption"), QStringLiteral("of"));
    of->setAlignment(Qt::AlignCenter);
    place(of, 3780, 5450, 360, 270);
    // The maximum page box takes "of" as its description, the same text as the caption in front of
    // it.
    lblMaxPage = valueBox(s, QStringLiteral("lblMaxPage"), QStringLiteral("of"));
    lblMaxPage->setAlignment(Qt::AlignCenter);
    place(lblMaxPage, 4140, 5430, 540, 300);
}

void frmMain::buildMasterPanel(QWidget* s)
{
    // The backdrop covers the same rectangle as frmLegend (4935, 1800, 2625, 3900), so the legend,
    // once shown, hides this panel exactly.
    legendAnchor = panel(s, 4935, 1800, 2625, 3900, QColor(246, 246, 240));
    QFont captionFont = font();
    captionFont.setBold(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);

    // Each level adds a bold caption, an ID box 215 twips lower and a description box 470 lower,
    // all 1200 wide. The names come from base, for example lblGrandMaster, lblGrandMasterID and
    // lblGrandMasterDesc.
    auto level = [&](const char* name, const QString& text, int left, int top, QLabel*& cap, QLabel*& id,
                     QLabel*& desc) {
        const QString base = QString::fromLatin1(name);
        cap = ui::label(s, base, text);
        ui::setNaturalFont(cap, captionFont);
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        place(cap, left, top, 1200, 210);
        id = valueBox(s, base + QStringLiteral("ID"), text + QStringLiteral(" Key ID"));
        setTextColour(id, QColor(160, 0, 0));
        place(id, left, top + 215, 1200, 240);
        desc = valueBox(s, base + QStringLiteral("Desc"), text + QStringLiteral(" Description"));
        ui::setNaturalFont(desc, small);
        place(desc, left, top + 470, 1200, 240);
    };
    // centre is the midpoint of the two columns: (5025 + 6270) / 2 = 5647. Rows are 780 apart, and
    // the lowest description ends at 4960 + 470 + 240 = 5670, inside the panel's bottom at 5700.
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
    // State codes run 0 to 4 for keys without an ID, 10 to 14 for the same states with an ID, and
    // 20 for the blue line. Each code names its two labels, for example imgLegend13 and
    // lblLegend13.
    const Entry entries[] = {
        {0, "Unselected Key  No ID"},     {1, "Selected Key  No ID"},
        {2, "Active Sub Key  No ID"},     {3, "Active Pre-Master  No ID"},
        {4, "Active Sub-Master  No ID"},  {10, "Unselected Key with ID"},
        {11, "Selected Key with ID"},     {12, "Active Sub Key with ID "},
        {13, "Active Pre-Master with ID"}, {14, "Active Sub-Master with ID"},
        {20, "Blue Line-Not Recomended"},
    };
    // There are eleven rows, 325 twips apart from 330, so the last one starts at 3580 and ends at
    // 3880, inside the frame's 3900 height.
    int top = 330;
    for (const Entry& e : entries) {
        // The very picture the cells show, at their size.
        QLabel* sample = ui::label(frmLegend, QStringLiteral("imgLegend%1").arg(e.state), QString());
        // The state is kept on the sample, so refreshPictures can draw its picture again after a
        // change of scale.
        sample->setProperty(mainview::LegendStateProperty, e.state);
        sample->setAlignment(Qt::AlignCenter);
        sample->setAccessibleName(QString::fromLatin1(e.text));
        place(sample, 180, top, 420, 300);
        QLabel* text = ui::label(frmLegend, QStringLiteral("lblLegend%1").arg(e.state), QString::fromLatin1(e.text));
        place(text, 720, top, 1860, 300);
        top += 325;
    }
    // The legend starts hidden, and raise() puts it above the master panel it covers.
    frmLegend->hide();
    frmLegend->raise();
}

void frmMain::buildButtons(QWidget* s)
{
    cmdLegend = ui::button(s, QStringLiteral("cmdLegend"), QStringLiteral("&Legend"));
    // Alt+H belongs to the Help menu; every other letter of "Help" is taken
    // too (Edit, Legend, Pinning), so the button has no access key and F1
    // presses it.
    cmdHelp = ui::helpButton(s, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdExit = ui::button(s, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    // The three buttons are 825 wide with 75 twips between them, starting at 4935, so the last one
    // ends at 7560.
    place(cmdLegend, 4935, 6230, 825, 330);
    place(cmdHelp, 5835, 6230, 825, 330);
    place(cmdExit, 6735, 6230, 825, 330);

    // What happened to an edit that the rules did not write: the band
    // between the page number and the master panel above and the buttons
    // below, wide enough for the longest note on two lines.
    lblStatus = ui::valueLabel(s, QStringLiteral("lblStatus"), QStringLiteral("Status"));
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblStatus->setWordWrap(true);
    setTextColour(lblStatus, QColor(150, 0, 0));
    // The status spans 2640 to 7560 across and 5760 to 6200 down, which ends 30 twips above the
    // buttons' top at 6230.
    place(lblStatus, 2640, 5760, 4920, 440);
}

void frmMain::applyRights(const mainview::MenuRights& rs)
{
    // Everything is enabled first and then switched off right by right, so each call reflects only
    // the rights it is given and a right given back enables its command again.
    cmdPinning->setEnabled(true);
    mnuFileNew->setEnabled(true);
    mnuPrintChart->setEnabled(true);
    mnuUsers->menuAction()->setEnabled(true);
    mnuFilePrint->menuAction()->setEnabled(true);
    if (!rs.addEditProgramUsers)
        mnuUsers->menuAction()->setEnabled(false);
    if (!rs.createSystem)
        mnuFileNew->setEnabled(false);
    if (!rs.readPrintPinning) {
        cmdPinning->setEnabled(false);
        mnuPrintChart->setEnabled(false);
    }
    if (!rs.runReports)
        mnuFilePrint->menuAction()->setEnabled(false);
    // The ledger's answers are reports: they name who holds which key.
    mnuAssignHistory->setEnabled(rs.runReports);
}

void frmMain::setTabOrders()
{
    // The reading order: the key's three fields first, then the rest of the
    // left column, then the buttons at the bottom.
    QWidget* order[] = {txtKeyID,     cmbDepartment,  txtDescription, cmdPinning, cmdListDoors,
                        lstActiveDoors, cmdListUsers, lstKeyUsers,    cmdKeyList, lstAllIDs,
                        scrlPage,     cmdLegend,      cmdHelp,        cmdExit};
    // Each widget is chained to the one before it: 14 widgets make 13 setTabOrder calls, from
    // txtKeyID to cmdExit.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMain::refreshPictures(double scale)
{
    for (mainview::KeyCell* cell : ChgKey) {
        const QVariant state = cell->property("iconState");
        // A cell without an iconState property has had no picture set and keeps its initial size.
        if (state.isValid())
            cell->setPixmap(mainview::cellIcon(state.toInt(), cell->size(), cell->devicePixelRatioF()));
    }
    // The legend samples are boxes of 420 by 300 twips, so their picture is sized from cellTwips
    // at the scale passed in rather than from the sample's own size, and it is centred in the box.
    const QSize picture(ui::toPixels(scale, mainview::cellTwips().width()),
                        ui::toPixels(scale, mainview::cellTwips().height()));
    for (QLabel* sample : frmLegend->findChildren<QLabel*>()) {
        const QVariant state = sample->property(mainview::LegendStateProperty);
        if (state.isValid())
            sample->setPixmap(mainview::cellIcon(state.toInt(), picture, sample->devicePixelRatioF()));
    }
}
