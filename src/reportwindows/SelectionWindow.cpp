/*
 * Builds the shared report selection window: a candidate list read from the store, a print list
 * kept in a reports::SortedList, and buttons that move entries between them and then print.
 * Members supply readRows and reportBody, plus optional hooks for admitting, refusing, removing
 * and clearing. formLoad calls readRows through the virtual, so it must run at the end of a
 * member's constructor. The printList widget mirrors `chosen`: each add or remove changes both,
 * and an entry's widget row is its index in chosen.entries().
 */
#include "reportwindows/SelectionWindow.h"

#include "reports/PrintList.h"

#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace reportwindows {
namespace {

// The hourglass where the window shows it, nothing elsewhere.
class MaybeBusy {
public:
    // Holds a BusyPointer only when on is true; the pointer lasts for the scope of this object.
    explicit MaybeBusy(bool on)
    {
        if (on)
            busy.emplace();
    }

private:
    std::optional<ui::BusyPointer> busy;
};

using ui::selectedText;

// True for Return or keypad Enter with no modifier other than the keypad flag; Shift+Enter or
// Ctrl+Enter are not taken here.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

// Builds widgets and layout but reads nothing from the store; formLoad does that once the member's
// parts exist.
SelectionWindow::SelectionWindow(const SelectionKind& kind)
    : kind(kind), system(store::runState().CurrentSystemNumber)
{
    setObjectName(kind.name);
    inactivity::watchWindow(this);
    setWindowTitle(kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    // Entries begin with a Key ID column (or a name) padded with blanks: a
    // fixed-pitch face keeps what follows it in line.
    const QFont fixed = ui::fixedPitchFont(this);

    lblAll = ui::label(this, QStringLiteral("lblAll"), kind.candidateHeading);
    candidateList = ui::listBox(this, kind.candidateListName, false);
    ui::labelFor(lblAll, candidateList);
    lblPrint = ui::label(this, QStringLiteral("lblPrint"), kind.printHeading);
    printList = ui::listBox(this, kind.printListName, false);
    ui::labelFor(lblPrint, printList);
    for (QListWidget* list : {candidateList, printList}) {
        // Thousands of one-line entries: no need to measure each.
        list->setUniformItemSizes(true);
        list->setFont(fixed);
        list->installEventFilter(this);
    }
    // The width of '0' in the fixed font sets minimum widths in character columns: 52 for the
    // candidates, 28 for the print list.
    const int column = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
    candidateList->setMinimumWidth(column * 52);
    printList->setMinimumWidth(column * 28);

    cmdAddTo = ui::button(this, QStringLiteral("cmdAddTo"), QStringLiteral("&Add To >"));
    cmdAddAll = ui::button(this, QStringLiteral("cmdAddAll"), QStringLiteral("Add A&ll >>"));
    cmdRemove = ui::button(this, QStringLiteral("cmdRemove"), QStringLiteral("< &Remove"));
    cmdPrint = ui::button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdPreview = ui::button(this, QStringLiteral("cmdPreview"), QStringLiteral("Pre&view"));
    cmdPreview->setToolTip(QStringLiteral("Shows the pages as they will be printed"));
    cmdPreview->setAccessibleDescription(cmdPreview->toolTip());
    cmdCancel = ui::button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Done"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));

    // The button and a double click take the same path but may differ in whether the hourglass
    // shows.
    connect(cmdAddTo, &QPushButton::clicked, this, [this] { addTo(this->kind.busyAddToButton); });
    connect(candidateList, &QListWidget::itemDoubleClicked, this,
            [this] { addTo(this->kind.busyAddToDoubleClick); });
    connect(cmdAddAll, &QPushButton::clicked, this, &SelectionWindow::AddAll);
    connect(cmdRemove, &QPushButton::clicked, this, &SelectionWindow::Remove);
    connect(printList, &QListWidget::itemDoubleClicked, this, &SelectionWindow::Remove);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintReport(Output::Printer); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PrintReport(Output::Preview); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ui::helpCall(this->kind.helpTopic); });

    // The candidates on the left, the print list on the right, the buttons
    // that move entries between them in the middle.
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmdAddTo);
    middle->addWidget(cmdAddAll);
    middle->addSpacing(8);
    middle->addWidget(cmdRemove);
    middle->addStretch(2);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(10);
    lists->setVerticalSpacing(3);
    lists->addWidget(lblAll, 0, 0);
    lists->addWidget(candidateList, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(lblPrint, 0, 2);
    lists->addWidget(printList, 1, 2);
    // The candidates grow 3 parts to the print list's 2; the button column in between keeps its
    // size.
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(2, 2);
    lists->setRowStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdPrint, cmdPreview, cmdCancel, cmdHelp})
        buttons->addWidget(b);

    // Members add to extras before calling formLoad, so the first sizing counts what they put
    // there.
    extras = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    layout->addLayout(extras);
    // The starting size is given in twips, converted by ui::twips.
    resize(ui::twips(6400), ui::twips(4200));

    QWidget::setTabOrder(candidateList, cmdAddTo);
    QWidget::setTabOrder(cmdAddTo, cmdAddAll);
    QWidget::setTabOrder(cmdAddAll, cmdRemove);
    QWidget::setTabOrder(cmdRemove, printList);
    QWidget::setTabOrder(printList, cmdPrint);
    QWidget::setTabOrder(cmdPrint, cmdPreview);
    QWidget::setTabOrder(cmdPreview, cmdCancel);
    QWidget::setTabOrder(cmdCancel, cmdHelp);

    // Enter prints once there is something to print (a focused button is
    // pressed instead); Escape is Done. Enter in a list moves its entry.
    ui::keyboardButtons(this, cmdPrint, cmdCancel);
}

SelectionWindow::~SelectionWindow() = default;

// Resets both lists and chosen, then refills the candidates. When storeCall reports a failure,
// rows is emptied, so the window opens with no candidates rather than a partial list.
void SelectionWindow::formLoad()
{
    MaybeBusy busy(kind.busyLoad);
    setListCommands(false);
    candidateList->clear();
    printList->clear();
    chosen.clear();
    if (!ui::storeCall([this] { rows = readRows(); }))
        rows.clear();
    QStringList entries;
    // Only rows flagged as candidates are shown, but rows keeps all of them for chosenRow to
    // search later.
    for (const reports::Candidate& c : rows)
        if (c.candidate)
            entries << c.entry;
    // stable_sort keeps entries that listLess finds equal in their source order.
    std::stable_sort(entries.begin(), entries.end(), reports::listLess);
    candidateList->addItems(entries);
    // The first row becomes current without being selected; Enter in the list then selects it
    // through the event filter.
    if (candidateList->count() > 0)
        candidateList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    printListChanged();

    // A quarter of the free screen space from the top left, measured at the
    // size the window will show with.
    ensurePolished();
    // Activating the layout first makes minimumSizeHint reflect the real contents, so the window
    // is not placed at a size smaller than it will show.
    if (QLayout* l = layout())
        l->activate();
    resize(size().expandedTo(minimumSizeHint()));
    ui::placeWindow(this, 4);
    candidateList->setFocus();
}

void SelectionWindow::setListCommands(bool on)
{
    for (QPushButton* b : {cmdRemove, cmdPrint, cmdPreview})
        b->setEnabled(on);
}

void SelectionWindow::AddTo()
{
    addTo(kind.busyAddToButton);
}

// The list commands are enabled first, whatever happens below.
void SelectionWindow::addTo(bool busy)
{
    MaybeBusy hourglass(busy);
    setListCommands(true);
    // A negative row means no source row matches the selected text, and nothing changes.
    const int row = reports::chosenRow(rows, selectedText(candidateList));
    if (row < 0)
        return;
    // admit is asked with single = true, so a member that refuses explains why itself; when
    // reports::addTo returns false, nothing is inserted into the widget.
    if (!reports::addTo(rows, row, chosen, [this](int r) { return admit(r, true); }))
        return;
    // The list shows the print list's own order.
    const QString& keyText = rows[size_t(row)].keyText;
    // The widget row is the entry's index in chosen.entries(), which keeps the widget in chosen's
    // order.
    printList->insertItem(int(chosen.entries().lastIndexOf(keyText)), keyText);
    printListChanged();
}

// Starts from an empty print list and adds every row that admit lets through; cleared() runs
// before the first admit call.
void SelectionWindow::AddAll()
{
    MaybeBusy hourglass(kind.busyAddAll);
    chosen.clear();
    printList->clear();
    cleared();
    setListCommands(true);
    // admit is asked with single = false. When addAll stops at a refused row, refusedFrom gets
    // that row and the count of takers left, once, instead of one message per row.
    if (const auto stop = reports::addAll(rows, chosen, [this](int row) { return admit(row, false); }))
        refusedFrom(stop->row, stop->left);
    // One filling of the list, not one insertion per entry.
    printList->addItems(chosen.entries());
    printListChanged();
}

void SelectionWindow::Remove()
{
    remove(kind.busyRemove);
}

// Beeps and emits beeped when the print list is empty, has no current row, or its current row is
// not selected. Otherwise it removes that entry from both the widget and chosen and reports it
// through removed().
void SelectionWindow::remove(bool busy)
{
    MaybeBusy hourglass(busy);
    const int at = printList->currentRow();
    if (printList->count() == 0 || at < 0 || !printList->currentItem()->isSelected()) {
        QApplication::beep();
        emit beeped();
    } else {
        const QString keyText = printList->item(at)->text();
        delete printList->takeItem(at);
        chosen.remove(keyText);
        removed(keyText);
    }
    // Remove, Print and Preview turn off once chosen is empty, whichever branch ran.
    if (chosen.isEmpty())
        setListCommands(false);
    printListChanged();
}

// Needs RunReports, plus ReadPrintPinning when the kind asks for it. The run state is read at each
// call, so a right withdrawn while the window is open stops printing.
bool SelectionWindow::mayPrint() const
{
    const auto& rs = store::runState();
    return rs.RunReports && (!kind.needsPinningRight || rs.ReadPrintPinning);
}

void SelectionWindow::PrintReport(Output output)
{
    // Without the right or with an empty print list, nothing happens and no message is shown.
    if (!mayPrint() || chosen.isEmpty())
        return;
    ReportJob job;
    job.title = kind.reportTitle;
    job.output = output;
    try {
        MaybeBusy hourglass(kind.busyPrint);
        // The window's own system is looked up anew, since it may have left the store after the
        // window opened.
        const std::optional<reports::ReportSystem> found = reports::reportSystem(system);
        if (!found) {
            ui::message(QStringLiteral("The key system of this window is no longer in the store."));
            return;
        }
        QString title = store::runState().ProgramTitle;
        if (title.isEmpty())
            title = reports::programTitleFromStore();
        const reports::ReportHeading heading{title, found->row.systemName,
                                             ui::services().clock->now().date()};
        // reportBody reads the store here, inside the try, so its StoreError is caught below and
        // shown as a message.
        job.body = reportBody(*found, heading);
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return;
    }
    // An empty report gets the kind's nothingToPrint reason instead of going to the printer.
    if (!reports::printsAnything(job.body)) {
        ui::message(QStringLiteral("Nothing to print: %1.").arg(kind.nothingToPrint), ui::Buttons::OK,
                    ui::Icon::Information);
        return;
    }
    ui::ReportPrintResult result;
    {
        // The preview is the user's to look at: no hourglass over it.
        MaybeBusy hourglass(kind.busyPrint && output == Output::Printer);
        result = deliverReport(job, this);
    }
    if (!result.ok)
        showPrintFailure(result);
}

bool SelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter in one of the two lists is taken here; every other key and target goes on to
    // QWidget's filter.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        // Enter takes the entry that has the focus, chosen or not.
        auto chooseFocused = [](QListWidget* list) {
            if (QListWidgetItem* item = list->currentItem(); item && !item->isSelected())
                list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        };
        if (watched == candidateList) {
            chooseFocused(candidateList);
            // click() emits the button's signal, so Enter follows the button's path, with the
            // button's hourglass setting.
            cmdAddTo->click();
            return true;
        }
        if (watched == printList) {
            chooseFocused(printList);
            // When Remove is disabled, Enter is swallowed without a click and without a beep.
            if (cmdRemove->isEnabled())
                cmdRemove->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    // Done makes the main window visible.
    ui::closeToMainWindow(event);
}

} // namespace reportwindows
