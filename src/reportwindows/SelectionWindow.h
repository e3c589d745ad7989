#pragma once

#include "reports/PainterReportPrinter.h"
#include "reports/ReportData.h"
#include "reports/ReportText.h"
#include "reports/Selection.h"
#include "reportwindows/ReportOutput.h"
#include "ui/HelpTopics.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace reportwindows {

// What tells one report selection window from another.
struct SelectionKind {
    QString name;    // the form's name, also its objectName
    QString caption; // the window's title
    QString candidateHeading;
    QString candidateListName;
    QString printHeading;
    QString printListName;
    QString reportTitle; // the document's name for the spooler and the preview
    // Why a print list can give a report with nothing on it.
    QString nothingToPrint = QStringLiteral("the chosen entries have nothing to print");
    ui::HelpTopic helpTopic = ui::HelpTopic::Contents;
    bool needsPinningRight = false; // ReadPrintPinning besides RunReports
    // Where the hourglass pointer shows.
    bool busyLoad = false;
    bool busyAddToButton = false;
    bool busyAddToDoubleClick = false;
    bool busyAddAll = false;
    bool busyRemove = false;
    bool busyPrint = false;
};

// The family of report selection windows: every candidate of the open
// system on the left, the print list on the right, buttons that move
// entries across, and Print, Preview, Done and Help. The members differ in
// their source rows, in what joining the print list takes (the pinning
// window keeps its keys in the order of adding, at most 600), and in the
// report they print.
class SelectionWindow : public QWidget {
    Q_OBJECT
public:
    ~SelectionWindow() override;

    QLabel* lblAll;
    QListWidget* candidateList;
    QLabel* lblPrint;
    QListWidget* printList;
    QPushButton* cmdAddTo;
    QPushButton* cmdAddAll;
    QPushButton* cmdRemove;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // The commands, as the buttons run them.
    void AddTo();
    void AddAll();
    void Remove();
    void PrintReport(Output output);

    // The print list in its order: what the report prints.
    const QStringList& printEntries() const { return chosen.entries(); }
    // The system the window was opened on.
    int systemNumber() const { return system; }

signals:
    // Remove had nothing to remove; the beep sounded.
    void beeped();

protected:
    explicit SelectionWindow(const SelectionKind& kind);

    // Fills the candidate list; the members call it at the end of their
    // constructors, once their own parts stand.
    void formLoad();

    // The rows of the source, in its order; throws store::StoreError.
    virtual std::vector<reports::Candidate> readRows() = 0;
    // A row's key text is about to join the print list; false keeps it out.
    // Added singly, the window says why; Add All says it once, through refusedFrom().
    virtual bool admit(int /*row*/, bool /*single*/) { return true; }
    // Add All stopped at a row that admit() refused; `left` takers were not added.
    virtual void refusedFrom(int /*row*/, int /*left*/) {}
    // A key text left the print list.
    virtual void removed(const QString& /*keyText*/) {}
    // The print list was emptied for Add All.
    virtual void cleared() {}
    // The print list may have changed.
    virtual void printListChanged() {}
    // The report of the print list, read now from the store; throws store::StoreError.
    virtual reports::ReportBody reportBody(const reports::ReportSystem& system,
                                           const reports::ReportHeading& heading) = 0;

    // Room under the buttons for what a member shows besides the lists.
    QVBoxLayout* extras;
    const std::vector<reports::Candidate>& sourceRows() const { return rows; }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTo(bool busy);
    void remove(bool busy);
    void setListCommands(bool on);
    bool mayPrint() const;

    const SelectionKind kind;
    // The system the window was opened on: it keeps printing that one
    // while another is opened in the main window meanwhile.
    const int system;
    std::vector<reports::Candidate> rows;
    reports::SortedList chosen;
};

} // namespace reportwindows
