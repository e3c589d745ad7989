/*
 * Answers one question about the key ledger at a time: the history of a unit, person, Key ID or
 * department, the keys a person holds now, units overdue on a date, or lost units. questionChanged
 * opens only the choices that the question needs. ShowAnswer checks the choices, reads the store
 * into an Answer, fills the table and keeps the Answer in `shown`. Print, Preview, Save as PDF and
 * Export CSV work only from `shown`, and a changed choice calls forgetAnswer, which drops it and
 * disables them. The choosers refill when keys, departments or key users of the window's system
 * change.
 */
#include "reportwindows/frmHistory.h"

#include "reports/ReportData.h"
#include "store/ChangeLog.h"
#include "store/FollowChanges.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The installed chooser is a function-local static; while it is empty, chooseFile uses the
// platform's save dialog.
frmHistory::FileChooser& fileChooser()
{
    static frmHistory::FileChooser chooser;
    return chooser;
}

QString platformChooser(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

// Refills a combo box, keeping the entry chosen before chosen when it is still there.
void refill(QComboBox* box, const QStringList& entries)
{
    const QString chosen = box->currentIndex() >= 0 ? box->currentText() : QString();
    // The blocker stops currentIndexChanged during the clear, the refill and the final index, so
    // forgetAnswer and fillUnits do not run for a refill.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    // An empty earlier choice, or one that is no longer among the entries (indexOf gives -1),
    // leaves nothing chosen.
    box->setCurrentIndex(chosen.isEmpty() ? -1 : int(entries.indexOf(chosen)));
}

QString chosenText(const QComboBox* box)
{
    // Gives an empty string when nothing is chosen (index -1), even if the box holds entries.
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

// A file name made of a title: characters a file name may not hold, and
// those a shell or another system trips over, become '_'.
QString fileNameOf(const QString& title, const QString& extension)
{
    // Example: the title "Key 12/A: x" gives "Key 12_A_ x", since '/' and ':' become '_'.
    // simplified() then trims the ends and collapses runs of blanks. isLetterOrNumber accepts any
    // Unicode letter, so accented letters stay.
    QString name;
    for (const QChar c : title)
        name += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ? c : QLatin1Char('_');
    return name.simplified() + extension;
}

} // namespace

// system is fixed here, so every answer and refill comes from the system open when the window was
// made.
frmHistory::frmHistory() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmHistory"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - History"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblReport = ui::label(this, QStringLiteral("lblReport"), QStringLiteral("&Show"));
    cmbReport = ui::comboBox(this, QStringLiteral("cmbReport"), false, false);
    cmbReport->addItems({QStringLiteral("History of a unit"), QStringLiteral("History of a person"),
                         QStringLiteral("History of a Key ID"), QStringLiteral("History of a department"),
                         QStringLiteral("Keys a person holds now (leaver's list)"),
                         QStringLiteral("Units overdue on a date"), QStringLiteral("Lost units")});
    ui::labelFor(lblReport, cmbReport);
    const QFont fixed = ui::fixedPitchFont(this);
    lblKeyID = ui::label(this, QStringLiteral("lblKeyID"), QStringLiteral("&Key ID"));
    cmbKeyID = ui::comboBox(this, QStringLiteral("cmbKeyID"), false, false);
    cmbKeyID->setFont(fixed);
    ui::labelFor(lblKeyID, cmbKeyID);
    lblUnit = ui::label(this, QStringLiteral("lblUnit"), QStringLiteral("&Unit"));
    cmbUnit = ui::comboBox(this, QStringLiteral("cmbUnit"), false, false);
    ui::labelFor(lblUnit, cmbUnit);
    lblPerson = ui::label(this, QStringLiteral("lblPerson"), QStringLiteral("Perso&n"));
    cmbPerson = ui::comboBox(this, QStringLiteral("cmbPerson"), false, false);
    ui::labelFor(lblPerson, cmbPerson);
    lblDepartment = ui::label(this, QStringLiteral("lblDepartment"), QStringLiteral("Dep&artment"));
    cmbDepartment = ui::comboBox(this, QStringLiteral("cmbDepartment"), false, false);
    ui::labelFor(lblDepartment, cmbDepartment);
    lblDate = ui::label(this, QStringLiteral("lblDate"), QStringLiteral("Overdue &on"));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDate(ui::services().clock->now().date());
    ui::labelFor(lblDate, dtpDate);
    dtpDate->setAccessibleName(lblDate->text().remove(QLatin1Char('&')));
    cmdShow = ui::button(this, QStringLiteral("cmdShow"), QStringLiteral("Sho&w"));

    lblResult = ui::valueLabel(this, QStringLiteral("lblResult"), QStringLiteral("Answer"));
    lblResult->setWordWrap(true);
    grdResults = new QTableWidget(this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setAccessibleName(QStringLiteral("Answer table"));
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResults->setTabKeyNavigation(false);
    grdResults->verticalHeader()->setVisible(false);
    lblStatus = ui::valueLabel(this, QStringLiteral("lblStatus"), QStringLiteral("Status"));

    cmdPrint = ui::button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdPreview = ui::button(this, QStringLiteral("cmdPreview"), QStringLiteral("Pre&view"));
    cmdPreview->setToolTip(QStringLiteral("Shows the pages as they will be printed"));
    cmdPreview->setAccessibleDescription(cmdPreview->toolTip());
    cmdSavePdf = ui::button(this, QStringLiteral("cmdSavePdf"), QStringLiteral("Save as PD&F..."));
    cmdExport = ui::button(this, QStringLiteral("cmdExport"), QStringLiteral("&Export CSV..."));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdDone = ui::button(this, QStringLiteral("cmdDone"), QStringLiteral("&Done"));

    // A new question also forgets the shown answer, through questionChanged.
    connect(cmbReport, &QComboBox::currentIndexChanged, this, &frmHistory::questionChanged);
    connect(cmbKeyID, &QComboBox::currentIndexChanged, this, [this] {
        // Another key's units: none of them is chosen yet.
        fillUnits();
        // refill would keep a unit of the old key that has the same text, so the index is cleared
        // explicitly.
        cmbUnit->setCurrentIndex(-1);
        forgetAnswer();
    });
    for (QComboBox* box : {cmbUnit, cmbPerson, cmbDepartment})
        connect(box, &QComboBox::currentIndexChanged, this, &frmHistory::forgetAnswer);
    connect(dtpDate, &QDateEdit::dateChanged, this, &frmHistory::forgetAnswer);
    connect(cmdShow, &QPushButton::clicked, this, &frmHistory::ShowAnswer);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintAnswer(reportwindows::Output::Printer); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PrintAnswer(reportwindows::Output::Preview); });
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmHistory::SavePdf);
    connect(cmdExport, &QPushButton::clicked, this, &frmHistory::ExportCsv);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::History); });
    connect(cmdDone, &QPushButton::clicked, this, &QWidget::close);

    // The question and its choices above, the answer below, what to do
    // with it at the foot.
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(10);
    choices->setVerticalSpacing(3);
    choices->addWidget(lblReport, 0, 0);
    choices->addWidget(cmbReport, 1, 0, 1, 2);
    choices->addWidget(lblKeyID, 0, 2);
    choices->addWidget(cmbKeyID, 1, 2);
    choices->addWidget(lblUnit, 0, 3);
    choices->addWidget(cmbUnit, 1, 3);
    choices->addWidget(lblPerson, 2, 0);
    choices->addWidget(cmbPerson, 3, 0);
    choices->addWidget(lblDepartment, 2, 1);
    choices->addWidget(cmbDepartment, 3, 1);
    choices->addWidget(lblDate, 2, 2);
    choices->addWidget(dtpDate, 3, 2);
    choices->addWidget(cmdShow, 3, 3);
    choices->setColumnStretch(0, 3);
    choices->setColumnStretch(1, 2);
    choices->setColumnStretch(2, 3);
    choices->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    for (QPushButton* b : {cmdPrint, cmdPreview, cmdSavePdf, cmdExport, cmdHelp, cmdDone})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(choices);
    layout->addWidget(lblResult);
    layout->addWidget(grdResults, 1);
    layout->addLayout(buttons);
    cmbReport->setMinimumWidth(ui::twips(3200));
    cmbKeyID->setMinimumWidth(ui::twips(2600));
    cmbPerson->setMinimumWidth(ui::twips(2600));
    resize(ui::twips(10800), ui::twips(6600));

    const QList<QWidget*> order{cmbReport,  cmbKeyID, cmbUnit,    cmbPerson, cmbDepartment, dtpDate,
                                cmdShow,    grdResults, cmdPrint, cmdPreview, cmdSavePdf,   cmdExport,
                                cmdHelp,    cmdDone};
    // Each widget tabs to the next in the order listed.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Enter shows the answer to the question as chosen; Escape is Done.
    ui::keyboardButtons(this, cmdShow, cmdDone);

    fillChoosers();
    // addItems on cmbReport set its index before the connection existed, so questionChanged runs
    // once by hand to set the enabled choices.
    questionChanged();
    ui::placeWindow(this, 4);
    cmbReport->setFocus();
    // A refill keeps the chosen entries that remain, with signals blocked, so a refill alone does
    // not call forgetAnswer.
    store::followChanges(this, system,
                         store::RecordKinds(store::RecordKind::Keys) | store::RecordKind::Departments
                             | store::RecordKind::KeyUsers,
                         [this] { fillChoosers(); });
}

void frmHistory::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

frmHistory::Question frmHistory::question() const { return static_cast<Question>(cmbReport->currentIndex()); }

void frmHistory::fillChoosers()
{
    ui::storeCall([this] {
        refill(cmbKeyID, store::keyIdEntries(system));
        refill(cmbPerson, store::historyHolderEntries(system));
        refill(cmbDepartment, store::departmentEntries(system));
    });
    // fillUnits runs after the storeCall whatever it returns, so the unit box follows the Key ID
    // box as it now stands.
    fillUnits();
}

void frmHistory::fillUnits()
{
    const QString caption = store::keyCaption(chosenText(cmbKeyID));
    // No Key ID chosen, or one with an empty caption, empties the unit box without reading the
    // store.
    if (caption.isEmpty()) {
        cmbUnit->clear();
        return;
    }
    ui::storeCall([&] { refill(cmbUnit, store::historyUnitEntries(system, caption)); });
}

void frmHistory::questionChanged()
{
    const Question q = question();
    // A choice and its caption are open only for the questions that need it.
    auto open = [](QLabel* caption, QWidget* choice, bool on) {
        caption->setEnabled(on);
        choice->setEnabled(on);
    };
    // Key ID is open for the unit and Key ID questions; unit only for the unit question; person
    // for a person's history and for the keys held now.
    open(lblKeyID, cmbKeyID, q == Question::Unit || q == Question::KeyId);
    open(lblUnit, cmbUnit, q == Question::Unit);
    open(lblPerson, cmbPerson, q == Question::Person || q == Question::HeldNow);
    open(lblDepartment, cmbDepartment, q == Question::Department);
    open(lblDate, dtpDate, q == Question::Overdue);
    forgetAnswer();
}

void frmHistory::forgetAnswer()
{
    // What is shown is what prints: once a choice changes, nothing does
    // until the answer to the new choice is shown.
    shown.reset();
    grdResults->clear();
    // clear() removes the items and headers but keeps the dimensions, so the row and column counts
    // are set to zero as well.
    grdResults->setRowCount(0);
    grdResults->setColumnCount(0);
    lblResult->clear();
    lblStatus->clear();
    for (QPushButton* b : {cmdPrint, cmdPreview, cmdSavePdf, cmdExport})
        b->setEnabled(false);
}

bool frmHistory::mayRun() const { return store::runState().RunReports; }

// Checks that the question's choices are made, and otherwise shows a message and returns nullopt.
// It then reads the store in one storeCall, and a failed read also gives nullopt. History
// questions fill events and the others fill units; isHistory picks which of them becomes the
// table.
std::optional<frmHistory::Answer> frmHistory::readAnswer()
{
    Answer a;
    const Question q = question();
    const QString keyEntry = chosenText(cmbKeyID);
    const QString caption = store::keyCaption(keyEntry);
    const QString holderText = chosenText(cmbPerson);
    const QString name = store::holderName(holderText);
    const QString department = chosenText(cmbDepartment);
    // refuse returns std::nullopt, which converts to an empty optional Answer at each return.
    auto refuse = [](const QString& text) {
        ui::message(text, ui::Buttons::OK, ui::Icon::Exclamation);
        return std::nullopt;
    };
    if ((q == Question::Unit || q == Question::KeyId) && caption.isEmpty())
        return refuse(QStringLiteral("Choose a Key ID first."));
    if (q == Question::Unit && chosenText(cmbUnit).isEmpty()) {
        // An empty unit box gets a message saying where units are issued; a box with entries only
        // asks for a choice.
        if (cmbUnit->count() == 0)
            return refuse(QStringLiteral("Key %1 has no units. Units are issued in Assignments, Key Users.")
                              .arg(caption.trimmed()));
        return refuse(QStringLiteral("Choose a unit of Key %1 first.").arg(caption.trimmed()));
    }
    // A name made only of blanks counts as no person chosen.
    if ((q == Question::Person || q == Question::HeldNow) && name.trimmed().isEmpty())
        return refuse(QStringLiteral("Choose a person first."));
    if (q == Question::Department && department.isEmpty())
        return refuse(QStringLiteral("Choose a department first."));

    const bool read = ui::storeCall([&] {
        ui::BusyPointer busy;
        const std::optional<reports::ReportSystem> found = reports::reportSystem(system);
        if (!found)
            throw store::StoreError(QStringLiteral("The key system of this window is no longer in the store."));
        QString title = store::runState().ProgramTitle;
        if (title.isEmpty())
            title = reports::programTitleFromStore();
        a.heading = {title, found->row.systemName, ui::services().clock->now().date()};
        switch (q) {
        case Question::Unit:
            a.title = reports::unitHistoryTitle(caption, chosenText(cmbUnit));
            a.events = store::unitHistory(system, caption, chosenText(cmbUnit));
            break;
        case Question::Person:
            a.title = reports::personHistoryTitle(name);
            a.events = store::holderHistory(system, name);
            break;
        case Question::KeyId:
            a.title = reports::keyHistoryTitle(caption);
            a.events = store::keyHistory(system, caption);
            break;
        case Question::Department:
            a.title = reports::departmentHistoryTitle(department);
            a.events = store::departmentHistory(system, department);
            break;
        // The held-now list is marked for signing and carries the holder's name into the printed
        // list.
        case Question::HeldNow:
            a.title = reports::heldUnitsTitle(name);
            a.units = store::unitsHeldBy(system, name);
            a.isHistory = false;
            a.forSigning = true;
            a.holder = name;
            break;
        case Question::Overdue:
            a.title = reports::overdueTitle(dtpDate->date());
            a.units = store::overdueUnits(system, dtpDate->date());
            a.isHistory = false;
            break;
        case Question::Lost:
            a.title = reports::lostUnitsTitle();
            a.units = store::lostUnits(system);
            a.isHistory = false;
            break;
        }
    });
    if (!read)
        return std::nullopt;
    a.table = a.isHistory ? reports::eventTable(a.events) : reports::unitTable(a.units);
    return a;
}

void frmHistory::ShowAnswer()
{
    if (!mayRun()) {
        ui::message(QStringLiteral("Reading the key ledger needs the right to run reports."), ui::Buttons::OK,
                    ui::Icon::Exclamation);
        return;
    }
    // The old answer is forgotten first, so a refused or failed read leaves no answer and the
    // output buttons off.
    forgetAnswer();
    std::optional<Answer> a = readAnswer();
    if (!a)
        return;
    const reports::LedgerTable& t = a->table;
    grdResults->setColumnCount(int(t.columns.size()));
    grdResults->setHorizontalHeaderLabels(t.columns);
    grdResults->setRowCount(int(t.rows.size()));
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.rows[r].size(); ++c)
            grdResults->setItem(r, c, new QTableWidgetItem(store::controlsShown(t.rows[r][c])));
    // The columns fit their texts, and the last (the note, or whether a unit
    // is lost) takes the room left; set anew, as a second answer keeps the
    // sizes of the first otherwise.
    grdResults->horizontalHeader()->setStretchLastSection(false);
    grdResults->resizeColumnsToContents();
    grdResults->horizontalHeader()->setStretchLastSection(true);
    const qsizetype rows = t.rows.size();
    QString count;
    // Example: 1 row reads "…: 1 event" and 3 rows read "…: 3 units" for a unit list; zero rows
    // read "no events are recorded" or "no units".
    if (a->isHistory)
        count = rows == 0 ? QStringLiteral("no events are recorded")
                          : QStringLiteral("%1 event%2").arg(rows).arg(rows == 1 ? "" : "s");
    else
        count = rows == 0 ? QStringLiteral("no units") : QStringLiteral("%1 unit%2").arg(rows).arg(rows == 1 ? "" : "s");
    lblResult->setText(a->title + QStringLiteral(": ") + count);
    // shown is set only after the table is filled, and the output buttons turn on with it.
    shown = std::move(a);
    for (QPushButton* b : {cmdPrint, cmdPreview, cmdSavePdf, cmdExport})
        b->setEnabled(true);
}

reports::ReportBody frmHistory::reportBody() const
{
    // Needs shown; every caller checks it first. The input is captured by value in the returned
    // body.
    const Answer& a = *shown;
    // Read when the report is made, so that the copy names the log as it
    // stood when it was printed.
    const QString anchorLine = store::changeLogHeadLine();
    if (a.isHistory) {
        const reports::HistoryInput in{a.heading, a.title, a.events, anchorLine};
        return [in](reports::ReportPrinter& p) { reports::printHistory(p, in); };
    }
    const reports::UnitListInput in{a.heading, a.title, a.units, a.forSigning, a.holder, anchorLine};
    return [in](reports::ReportPrinter& p) { reports::printUnitList(p, in); };
}

void frmHistory::PrintAnswer(reportwindows::Output output)
{
    // Does nothing without a shown answer, or when the right to run reports has been withdrawn
    // since the answer was shown.
    if (!shown || !mayRun())
        return;
    reportwindows::ReportJob job;
    job.title = shown->title;
    job.output = output;
    job.body = reportBody();
    ui::ReportPrintResult result;
    {
        // The preview is the user's to look at: no hourglass over it.
        std::optional<ui::BusyPointer> busy;
        if (output == reportwindows::Output::Printer)
            busy.emplace();
        result = reportwindows::deliverReport(job, this);
    }
    if (!result.ok)
        reportwindows::showPrintFailure(result);
}

QString frmHistory::chooseFile(const QString& caption, const QString& extension, const QString& filter)
{
    const FileChooser& chooser = fileChooser();
    // Suggests a file name made from the answer's title; shown is checked by each caller.
    const QString suggested = fileNameOf(shown->title, extension);
    // An installed chooser replaces the dialog; callers treat an empty path as a cancel.
    return chooser ? chooser(this, caption, suggested, filter) : platformChooser(this, caption, suggested, filter);
}

void frmHistory::SavePdf()
{
    if (!shown || !mayRun())
        return;
    const QString path = chooseFile(QStringLiteral("Save as PDF"), QStringLiteral(".pdf"),
                                    QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    reports::PdfResult result;
    {
        ui::BusyPointer busy;
        // The PDF is made from the same body that Print uses, with the hourglass up while it is
        // written.
        result = reports::writePdf(path, shown->title, reportBody());
    }
    if (!result.ok) {
        ui::message(result.error, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    lblStatus->setText(QStringLiteral("Saved as %1").arg(QFileInfo(path).fileName()));
}

void frmHistory::ExportCsv()
{
    if (!shown || !mayRun())
        return;
    const QString path = chooseFile(QStringLiteral("Export as CSV"), QStringLiteral(".csv"),
                                    QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The shortened path is taken before the write, for the error message.
    const QString shownPath = store::shownText(path, 80);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // export leaves any existing file unchanged.
    QSaveFile file(path);
    bool written = false;
    {
        ui::BusyPointer busy;
        if (file.open(QIODevice::WriteOnly)) {
            // The CSV text of the table on screen is written as UTF-8.
            file.write(reports::csvText(shown->table).toUtf8());
            written = file.commit();
        }
    }
    // A failed open and a failed commit both end here, with file.errorString() as the reason.
    if (!written) {
        ui::message(QStringLiteral("Cannot write %1: %2").arg(shownPath, file.errorString()), ui::Buttons::OK,
                    ui::Icon::Exclamation);
        return;
    }
    // The status line shows only the file name, not the full path.
    lblStatus->setText(QStringLiteral("Exported as %1").arg(QFileInfo(path).fileName()));
}

void frmHistory::closeEvent(QCloseEvent* event)
{
    // Done makes the main window visible.
    ui::closeToMainWindow(event);
}
