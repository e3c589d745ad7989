#pragma once

#include "reports/HistoryReport.h"
#include "reportwindows/ReportOutput.h"
#include "ui/SystemWindow.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

// What the key ledger says about the open system: the history of a unit, a
// person, a Key ID or a department, the units a person holds now (the
// leaver's list, printed for signing), the units overdue on a day and the
// lost units. Each answer is shown as a table and can be printed, previewed,
// saved as PDF or exported as CSV. Reading and printing need the right to
// run reports, as the printed reports do.
class frmHistory : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmHistory();

    // The questions, in the order cmbReport lists them.
    enum class Question { Unit, Person, KeyId, Department, HeldNow, Overdue, Lost };

    QLabel* lblReport;
    QComboBox* cmbReport;
    QLabel* lblKeyID;
    QComboBox* cmbKeyID;
    QLabel* lblUnit;
    QComboBox* cmbUnit;
    QLabel* lblPerson;
    QComboBox* cmbPerson;
    QLabel* lblDepartment;
    QComboBox* cmbDepartment;
    QLabel* lblDate;
    QDateEdit* dtpDate;
    QPushButton* cmdShow;
    QLabel* lblResult; // what the table below answers, or why nothing
    QTableWidget* grdResults;
    QLabel* lblStatus; // where the last file went
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdSavePdf;
    QPushButton* cmdExport;
    QPushButton* cmdHelp;
    QPushButton* cmdDone;

    // The commands, as the buttons run them.
    void ShowAnswer();
    void PrintAnswer(reportwindows::Output output);
    void SavePdf();
    void ExportCsv();

    int boundSystem() const override { return system; }
    bool holdsTypedText() const override { return false; }

    // Asks for the name of a file to write: a caption, a suggested name and
    // a filter; empty when the user cancels. Tests put their own in place of
    // the platform's file dialog; an empty function puts it back.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Answer {
        reports::ReportHeading heading;
        QString title;
        QList<store::KeyEvent> events;
        QList<store::UnitOnRecord> units;
        bool isHistory = true;
        bool forSigning = false;
        QString holder;
        reports::LedgerTable table;
    };

    Question question() const;
    void questionChanged();
    void fillChoosers();
    void fillUnits();
    void forgetAnswer();
    // The answer to the question as chosen; a message and none when a choice is missing.
    std::optional<Answer> readAnswer();
    reports::ReportBody reportBody() const;
    bool mayRun() const;
    QString chooseFile(const QString& caption, const QString& extension, const QString& filter);

    const int system;
    std::optional<Answer> shown;
};
