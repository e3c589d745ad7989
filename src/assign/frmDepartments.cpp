/*
 * Lists the departments of the key system that was current when the window opened, and renames or
 * deletes them. Rename mode swaps the list and the Rename button for txtRename and Save.
 * inRenameMode only tests whether the rename box is hidden. After a rename or delete succeeds, the
 * main window is told if it still shows this system, and the list is refilled. followChanges also
 * refills the list whenever departments or keys change in the store.
 */
#include "assign/frmDepartments.h"

#include "assign/Lists.h"
#include "assign/Placement.h"
#include "store/Departments.h"
#include "store/FollowChanges.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture at the top: one name over three, as departments group the
// keys and key holders of a site.
QPixmap departmentsPicture(QSize size, qreal dpr)
{
    // The pixmap has physical pixels, and the painter draws in logical units through the pixel
    // ratio.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient band(0, 0, 0, h);
    band.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    band.setColorAt(1, QColor(0x1b, 0x30, 0x52));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);

    // Three lower boxes are centred at 0.2, 0.5 and 0.8 of the width. At a width of 300 each box
    // is 50 wide, centred at 60, 150 and 240.
    const qreal boxW = w / 6;
    const qreal boxH = h / 4.2;
    const QRectF top((w - boxW) / 2, h * 0.14, boxW, boxH);
    QList<QRectF> below;
    for (int i = 0; i < 3; ++i)
        below << QRectF(w * (0.2 + 0.3 * i) - boxW / 2, h * 0.62, boxW, boxH);
    p.setPen(QPen(QColor(0xd8, 0xe2, 0xf0), 2));
    // The branch line runs halfway between the top box and the row below.
    const qreal midY = (top.bottom() + below[0].top()) / 2;
    p.drawLine(QPointF(top.center().x(), top.bottom()), QPointF(top.center().x(), midY));
    p.drawLine(QPointF(below[0].center().x(), midY), QPointF(below[2].center().x(), midY));
    for (const QRectF& r : below)
        p.drawLine(QPointF(r.center().x(), midY), QPointF(r.center().x(), r.top()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf5, 0xc0, 0x4a));
    p.drawRoundedRect(top, 3, 3);
    p.setBrush(QColor(0xf4, 0xf6, 0xfa));
    for (const QRectF& r : below)
        p.drawRoundedRect(r, 3, 3);
    return pixmap;
}

} // namespace

// The system is fixed at opening; later changes to the current system do not move this window.
frmDepartments::frmDepartments() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmDepartments"));
    inactivity::watchWindow(this);
    setWindowTitle(ui::systemCaption(QStringLiteral("Cylindra - Departments"), system));
    setAccessibleName(QStringLiteral("Departments"));
    setAttribute(Qt::WA_DeleteOnClose);

    Picture1 = ui::label(this, QStringLiteral("Picture1"), QString());
    Picture1->setAccessibleName(QStringLiteral("Departments"));
    lstDepartment = ui::listBox(this, QStringLiteral("lstDepartment"), false);
    assign::keepQuick(lstDepartment);
    lstDepartment->setAccessibleName(QStringLiteral("Departments"));
    txtRename = ui::textBox(this, QStringLiteral("txtRename"), 34);
    txtRename->setAccessibleName(QStringLiteral("New name of the department"));
    txtRename->hide();

    cmdRename = ui::button(this, QStringLiteral("cmdRename"), QStringLiteral("&Rename"));
    cmdRename->setToolTip(QStringLiteral("This will allow you to rename the selected department"));
    cmdSave = ui::button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdSave->setToolTip(QStringLiteral("This will save any changes to the current record."));
    cmdSave->hide();
    cmdDelete = ui::button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdDelete->setToolTip(QStringLiteral("This will Delete the selected Department from the list"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdHelp->setToolTip(QStringLiteral("Get Help on Department Editing"));
    cmdExit = ui::button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    cmdExit->setToolTip(QStringLiteral("Exit Department Editing"));
    for (QPushButton* b : {cmdRename, cmdSave, cmdDelete, cmdHelp, cmdExit})
        b->setAccessibleDescription(b->toolTip());

    connect(lstDepartment, &QListWidget::itemDoubleClicked, this, &frmDepartments::enterRenameMode);
    connect(cmdRename, &QPushButton::clicked, this, [this] {
        // The Rename button checks the AlterKeyInformation right; a double-click on the list
        // enters rename mode directly.
        if (store::runState().AlterKeyInformation)
            enterRenameMode();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmDepartments::rename);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDepartments::deleteDepartment);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::Departments); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // A name of blanks only names no department: Save waits for a name.
    connect(txtRename, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdSave->setEnabled(!text.trimmed().isEmpty()); });

    // The list (or, in rename mode, the rename box at its top) on the left,
    // the commands beside it; Rename and Save share one place.
    auto* names = new QVBoxLayout;
    names->addWidget(lstDepartment, 1);
    names->addWidget(txtRename);
    names->addStretch(0);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {cmdRename, cmdSave, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdExit);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addLayout(names, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(Picture1);
    layout->addLayout(body, 1);

    const int width = ui::twips(4400);
    lstDepartment->setMinimumWidth(ui::twips(2900));
    Picture1->setFixedHeight(ui::twips(700));
    resize(width, ui::twips(3800));
    // Width minus 28 matches the 14-unit left and right margins.
    Picture1->setPixmap(departmentsPicture(QSize(width - 28, Picture1->height()), devicePixelRatioF()));

    QWidget::setTabOrder(lstDepartment, txtRename);
    QWidget::setTabOrder(txtRename, cmdRename);
    QWidget::setTabOrder(cmdRename, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdDelete);
    QWidget::setTabOrder(cmdDelete, cmdHelp);
    QWidget::setTabOrder(cmdHelp, cmdExit);

    // Escape first leaves rename mode, and closes the window only from the list.
    formKeys = new ui::WindowKeys(this, nullptr, [this] {
        if (inRenameMode())
            leaveRenameMode();
        else
            close();
    });
    // Enter in the list presses Rename; in the rename box it presses Save.
    formKeys->setButtonFor(lstDepartment, cmdRename);
    formKeys->setButtonFor(txtRename, cmdSave);

    assign::placeAtQuarter(this);
    FillDepartmentList();
    if (lstDepartment->count() > 0)
        lstDepartment->setCurrentRow(0);
    lstDepartment->setFocus();
    // The rename box keeps what is typed in it while the list follows the store.
    store::followChanges(this, system,
                         store::RecordKinds(store::RecordKind::Departments) | store::RecordKind::Keys,
                         [this] { FillDepartmentList(); });
}

bool frmDepartments::FillDepartmentList()
{
    QStringList names;
    // When the read fails, the list keeps its current entries and false is returned.
    if (!ui::storeCall([&] { names = store::FillDepartmentList(system); }))
        return false;
    // The entry chosen stays chosen while it is listed (another window may
    // have changed the list).
    const QString chosen = selectedName();
    lstDepartment->clear();
    lstDepartment->addItems(names);
    if (!chosen.isEmpty())
        selectName(chosen);
    return true;
}

bool frmDepartments::holdsTypedText() const
{
    // The box starts with the upper-cased name, so an untouched box holds no typed text. Renaming
    // "Stores" shows "STORES", which counts as untouched.
    return inRenameMode() && txtRename->text() != renaming.toUpper();
}

bool frmDepartments::inRenameMode() const
{
    // Tests isHidden rather than isVisible, so the answer holds before the window is shown.
    return !txtRename->isHidden();
}

QString frmDepartments::selectedName() const
{
    return ui::selectedText(lstDepartment);
}

void frmDepartments::selectName(const QString& name)
{
    // Exact match only; when the name is gone, the first row is chosen.
    const QList<QListWidgetItem*> found = lstDepartment->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        lstDepartment->setCurrentItem(found.first());
    else if (lstDepartment->count() > 0)
        lstDepartment->setCurrentRow(0);
}

void frmDepartments::enterRenameMode()
{
    const QString name = selectedName();
    // Without a chosen department there is nothing to rename.
    if (name.isEmpty() || inRenameMode())
        return;
    // Keeps the name as listed, since the box shows it upper-cased.
    renaming = name;
    txtRename->setText(name.toUpper());
    lstDepartment->hide();
    cmdRename->hide();
    // The name being renamed is not deleted from under the rename box.
    cmdDelete->setEnabled(false);
    txtRename->show();
    cmdSave->show();
    txtRename->setFocus();
    txtRename->selectAll();
}

void frmDepartments::leaveRenameMode()
{
    txtRename->hide();
    cmdSave->hide();
    lstDepartment->show();
    cmdRename->show();
    cmdDelete->setEnabled(true);
    lstDepartment->setFocus();
}

void frmDepartments::rename()
{
    auto& rs = store::runState();
    if (!rs.AlterKeyInformation || !inRenameMode())
        return;
    const QString oldName = renaming;
    std::optional<QString> stored;
    // A failure writes nothing: the window stays in rename mode with the name typed.
    if (!ui::storeWrite([&] {
            ui::BusyPointer busy;
            stored = store::renameDepartment(system, oldName, txtRename->text());
        }))
        return;
    // No stored name means the store refused the new name; rename mode stays, with the text
    // selected for correction.
    if (!stored) {
        txtRename->setFocus();
        txtRename->selectAll();
        return;
    }
    if (ui::MainWindowLink* main = mainWindowOfThisSystem())
        main->departmentRenamed(oldName, *stored);
    FillDepartmentList();
    leaveRenameMode();
    selectName(*stored);
}

void frmDepartments::deleteDepartment()
{
    auto& rs = store::runState();
    // Nothing is deleted while a rename is under way.
    if (!rs.AlterKeyInformation || inRenameMode())
        return;
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (ui::message(QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"),
                    ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The row is taken before the refill. Deleting row 4 of 5 leaves 4 entries, so row 3 is
    // chosen.
    const int row = lstDepartment->currentRow();
    if (!ui::storeWrite([&] {
            ui::BusyPointer busy;
            store::deleteDepartment(system, name);
        }))
        return;
    if (ui::MainWindowLink* main = mainWindowOfThisSystem())
        main->departmentDeleted(name);
    FillDepartmentList();
    if (lstDepartment->count() > 0)
        lstDepartment->setCurrentRow(std::min(row, lstDepartment->count() - 1));
}

ui::MainWindowLink* frmDepartments::mainWindowOfThisSystem() const
{
    // A main window opened on another system meanwhile caches other keys.
    if (store::runState().CurrentSystemNumber != system)
        return nullptr;
    return ui::navigator().mainWindow();
}

void frmDepartments::closeEvent(QCloseEvent* event)
{
    // Back to the main window, which refreshes its department list as it
    // becomes active.
    ui::closeToMainWindow(event);
}
