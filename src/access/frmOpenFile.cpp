#include "access/frmOpenFile.h"

#include "access/Flow.h"
#include "store/Recordset.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Services.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every table that holds rows of one key system by its SystemNumber, in the
// order they are cleared; the KeySystem row itself goes last.
const char* const systemTables[] = {"Doors", "KeyUnit", "KeyUsers", "Patterns", "UsertoUnit", "Department", "AllKeys"};

void deleteRowsOf(const QString& table, const QString& field, int systemId)
{
    auto rows = store::Recordset::openWhere(table, field, systemId);
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        rows.Delete();
}

} // namespace

frmOpenFile::frmOpenFile()
{
    setObjectName(QStringLiteral("frmOpenFile"));
    setWindowTitle(QStringLiteral("Cylindra - Open File"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblSelect = ui::label(this, QStringLiteral("lblSelect"),
                          QStringLiteral("Select the Key System you wish to access   Then click on Open or Delete"));
    lblSelect->setWordWrap(true);
    lstSystemFiles = ui::listBox(this, QStringLiteral("lstSystemFiles"), false);
    ui::labelFor(lblSelect, lstSystemFiles);
    cmdDelete = ui::button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdOpen = ui::button(this, QStringLiteral("cmdOpen"), QStringLiteral("&Open"));
    cmdOpen->setDefault(true);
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
}

bool frmOpenFile::formLoad()
{
    auto& rs = store::runState();
    rs.CatalogueHandingOver = false;
    ui::placeWindow(this, 4);
    cmdNew->setEnabled(rs.CreateSystem);
    cmdDelete->setEnabled(rs.CreateSystem);
    cmdOpen->setEnabled(true);
    try {
        if (store::Recordset::openTable(QStringLiteral("KeySystem")).RecordCount() == 0) {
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
    lstSystemFiles->clear();
    systemIds.clear();
    auto systems = store::Recordset::openTable(QStringLiteral("KeySystem"));
    for (systems.MoveFirst(); !systems.Eof(); systems.MoveNext()) {
        lstSystemFiles->addItem(systems.text(QStringLiteral("SystemName")));
        systemIds << systems.integer(QStringLiteral("SystemID"));
    }
    if (lstSystemFiles->count() > 0)
        lstSystemFiles->setCurrentRow(0);
    store::runState().CurrentPage = 1;
}

void frmOpenFile::handOverToCreation()
{
    store::runState().CatalogueHandingOver = true;
    flow::showCreateFile();
    close();
}

int frmOpenFile::selectedId() const
{
    const int row = lstSystemFiles->currentRow();
    if (row < 0 || row >= systemIds.size() || !lstSystemFiles->currentItem()->isSelected())
        return -1;
    return systemIds[row];
}

void frmOpenFile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        store::runState().CurrentPosition = 0;
    QWidget::changeEvent(event);
}

void frmOpenFile::open()
{
    // The entry's own system, also when another one has the same name.
    const int id = selectedId();
    if (id < 0 || store::runState().CatalogueHandingOver)
        return;
    ui::BusyPointer busy;
    auto& rs = store::runState();
    rs.CatalogueHandingOver = true;
    hide();
    rs.CurrentSystemNumber = id;
    flow::showMain();
    close();
}

void frmOpenFile::newSystem()
{
    if (!store::runState().CreateSystem)
        return;
    store::runState().CatalogueHandingOver = true;
    flow::showCreateFile();
    close();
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
    try {
        ui::BusyPointer busy;
        // All of the system's rows go, or none of them.
        store::Transaction transaction;
        for (const char* table : systemTables)
            deleteRowsOf(QString::fromLatin1(table), QStringLiteral("SystemNumber"), id);
        deleteRowsOf(QStringLiteral("KeySystem"), QStringLiteral("SystemID"), id);
        transaction.commit();
        rs.CurrentSystemNumber = id;
        systemsLeft = store::Recordset::openTable(QStringLiteral("KeySystem")).RecordCount() > 0;
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return;
    }
    if (systemsLeft)
        listSystems();
    else
        handOverToCreation();
}

void frmOpenFile::closeEvent(QCloseEvent* event)
{
    // Closed without another window taking over: the run ends here.
    if (!store::runState().CatalogueHandingOver && !ui::programHasEnded())
        ui::endProgram();
    event->accept();
}

namespace flow {

void showCatalogue()
{
    if (auto* loaded = ui::FormSlot<frmOpenFile>::loaded()) {
        loaded->show();
        loaded->activateWindow();
        return;
    }
    auto* w = ui::FormSlot<frmOpenFile>::load();
    if (!w->formLoad())
        return;
    w->show();
    w->activateWindow();
}

} // namespace flow
