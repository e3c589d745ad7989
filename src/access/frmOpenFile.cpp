/*
 * Lists the store's key systems and keeps systemIds parallel to the list, so row i stands for
 * systemIds[i] even when two systems share a name. formLoad enables New and Delete from the
 * CreateSystem right and hands over to the creation window when no system exists. Open records the
 * chosen id in CurrentSystemNumber and asks the navigator for the main window. Delete asks twice,
 * removes the system, and then relists or hands over to creation. handingOver marks closes caused
 * by another window taking over; any other close ends the run.
 */
#include "access/frmOpenFile.h"

#include "store/RunState.h"
#include "store/Store.h"
#include "store/Systems.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmOpenFile::frmOpenFile()
{
    setObjectName(QStringLiteral("frmOpenFile"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - Open File"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblSelect = ui::label(this, QStringLiteral("lblSelect"),
                          QStringLiteral("Select the Key System you wish to access   Then click on Open or Delete"));
    lblSelect->setWordWrap(true);
    lstSystemFiles = ui::listBox(this, QStringLiteral("lstSystemFiles"), false);
    ui::labelFor(lblSelect, lstSystemFiles);
    cmdDelete = ui::button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdOpen = ui::button(this, QStringLiteral("cmdOpen"), QStringLiteral("&Open"));
    cmdNew = ui::button(this, QStringLiteral("cmdNew"), QStringLiteral("&New"));

    connect(cmdOpen, &QPushButton::clicked, this, &frmOpenFile::open);
    connect(lstSystemFiles, &QListWidget::itemDoubleClicked, this, &frmOpenFile::open);
    connect(cmdNew, &QPushButton::clicked, this, &frmOpenFile::newSystem);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOpenFile::deleteSystem);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(lblSelect);
    layout->addWidget(lstSystemFiles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdNew);
    layout->addLayout(buttons);
    resize(ui::twips(4600), ui::twips(3400));
    // Enter opens the selected system; Escape closes the catalogue, which,
    // with no other window taking over, ends the run as its frame does.
    ui::keyboardButtons(this, cmdOpen, nullptr);
}

bool frmOpenFile::formLoad()
{
    auto& rs = store::runState();
    // Cleared on each load, so a later close ends the run unless a hand-over sets it again.
    handingOver = false;
    ui::placeWindow(this, 4);
    // New and Delete follow the CreateSystem right; Open is always enabled.
    cmdNew->setEnabled(rs.CreateSystem);
    cmdDelete->setEnabled(rs.CreateSystem);
    cmdOpen->setEnabled(true);
    try {
        if (!store::hasSystems()) {
            // The window has already closed itself here, which is why false is returned.
            handOverToCreation();
            return false;
        }
        listSystems();
    } catch (const store::StoreError& e) {
        ui::message(e.description());
    }
    return true;
}

void frmOpenFile::listSystems()
{
    const QList<store::SystemEntry> systems = store::systemList();
    // Both are cleared and refilled together, so the list rows and the ids stay at the same
    // positions.
    lstSystemFiles->clear();
    systemIds.clear();
    for (const store::SystemEntry& system : systems) {
        lstSystemFiles->addItem(system.name);
        systemIds << system.id;
    }
    // The first system is selected when any exist, so Enter opens it.
    if (lstSystemFiles->count() > 0)
        lstSystemFiles->setCurrentRow(0);
    store::runState().CurrentPage = 1;
}

void frmOpenFile::handOverToCreation()
{
    // Set before the creation window opens and before close(), so closeEvent does not end the run.
    handingOver = true;
    ui::navigator().open(ui::Window::frmCreateFile);
    close();
}

void frmOpenFile::handOver()
{
    handingOver = true;
    close();
}

int frmOpenFile::selectedId() const
{
    const int row = lstSystemFiles->currentRow();
    // Returns -1 when there is no current row, when the row has no id, or when the current row is
    // not selected. For three entries with row 1 current and selected, it returns systemIds[1].
    if (row < 0 || row >= systemIds.size() || !lstSystemFiles->currentItem()->isSelected())
        return -1;
    return systemIds[row];
}

void frmOpenFile::changeEvent(QEvent* event)
{
    // CurrentPosition is reset to 0 each time the catalogue becomes the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        store::runState().CurrentPosition = 0;
    QWidget::changeEvent(event);
}

void frmOpenFile::open()
{
    // The entry's own system, also when another one has the same name.
    const int id = selectedId();
    // handingOver also stops a second open while one is already in progress, for example a
    // double-click followed by Enter.
    if (id < 0 || handingOver)
        return;
    ui::BusyPointer busy;
    handingOver = true;
    // Hidden before the main window loads. If the load succeeds, close() finds handingOver set and
    // does not end the run.
    hide();
    store::runState().CurrentSystemNumber = id;
    if (ui::navigator().open(ui::Window::frmMain))
        close();
    else
        handingOver = false; // the system could not be read: the catalogue is back
}

void frmOpenFile::newSystem()
{
    // The right is checked again here, not only through the button's enabled state.
    if (!store::runState().CreateSystem)
        return;
    handOverToCreation();
}

void frmOpenFile::deleteSystem()
{
    auto& rs = store::runState();
    if (!rs.CreateSystem)
        return;
    const int id = selectedId();
    if (id < 0)
        return;
    const QString name = lstSystemFiles->currentItem()->text();
    // Two confirmations are needed; any answer other than Yes at either one stops the delete.
    if (ui::message(QStringLiteral("Are You sure you want to delete the '") + name
                        + QStringLiteral("' Master Key System?"),
                    ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    if (ui::message(QStringLiteral("Are You realy sure? This will irrevocably remove the '") + name
                        + QStringLiteral("' Master Key System?"),
                    ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;

    bool systemsLeft = true;
    // When storeCall returns false the delete stops here and the list is left as it was.
    if (!ui::storeCall([&] {
            ui::BusyPointer busy;
            // All of the system's rows go, or none of them.
            store::deleteSystem(id);
            rs.CurrentSystemNumber = id;
            systemsLeft = store::hasSystems();
        }))
        return;
    // With systems left the list is refilled; otherwise creating a new system is the only way on.
    if (systemsLeft)
        listSystems();
    else
        handOverToCreation();
}

void frmOpenFile::closeEvent(QCloseEvent* event)
{
    // Closed without another window taking over: the run ends here.
    if (!handingOver && !ui::programHasEnded())
        ui::endProgram();
    event->accept();
}

