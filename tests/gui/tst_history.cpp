// The History window: opened from the Assignments menu under the right to
// run reports, its choosers filled from the store, each question answered
// from the key ledger, a missing choice refused with its message, and the
// answer printed, previewed, saved as PDF and exported as CSV.

#include "../reports/ReportFixture.h"
#include "MainKit.h"

#include "reports/TextReportPrinter.h"
#include "reportwindows/ReportOutput.h"
#include "reportwindows/frmHistory.h"
#include "store/ChangeLog.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDateEdit>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using reportwindows::Output;
using Question = frmHistory::Question;

namespace {

// Takes the place of the printer: each report is printed in its text form.
struct TextPrinter {
    // One record per report job that reached the sink: its title, whether it went to the printer
    // or the preview, and the text the text printer made from the job's body.
    struct Printed {
        QString title;
        Output output;
        QString text;
    };
    // Appended in the order jobs arrive, so index 0 is the first button pressed; the leavers test
    // relies on that order and then compares the two texts.
    QList<Printed> printed;

    // Installs a sink that runs each job's body against a TextReportPrinter instead of a device,
    // and always answers success with one page, so the window treats every print as finished.
    TextPrinter()
    {
        // The lambda captures this, so the TextPrinter must outlive every print it catches; the
        // destructor removes the sink for that reason.
        reportwindows::setReportSink([this](const reportwindows::ReportJob& job, QWidget*) {
            reports::TextReportPrinter p;
            // The body writes the whole report into p; p.text() afterwards holds what would have
            // been printed, which the tests search for the title, a row and the signature lines.
            job.body(p);
            printed.push_back({job.title, job.output, p.text()});
            ui::ReportPrintResult r;
            r.ok = true;
            r.pages = 1;
            return r;
        });
    }
    // An empty function puts the sink back to its default; without this, a later test's print
    // would call into a destroyed object.
    ~TextPrinter() { reportwindows::setReportSink({}); }
};

// Answers the file dialog with a path; records what it was asked.
struct ChosenFile {
    // Returned as the user's choice; an empty path stands for a cancelled dialog, as the CSV and
    // PDF test uses it.
    QString path;
    // Each call appends "caption: suggested name", e.g. "Export as CSV: History of Unit 2 of Key
    // AA1.csv", so tests can check both the dialog title and the default file name.
    QStringList asked;
    ChosenFile()
    {
        // Same lifetime rule as TextPrinter: the chooser captures this and is cleared in the
        // destructor. The fourth argument is ignored.
        frmHistory::setFileChooser([this](QWidget*, const QString& caption, const QString& suggested, const QString&) {
            asked << caption + ": " + suggested;
            return path;
        });
    }
    ~ChosenFile() { frmHistory::setFileChooser({}); }
};

// Builds a key users entry for the key ID and asks the store for its caption; every unit call in
// these tests passes its result as the key.
QString caption(const QString& id)
{
    return store::keyCaption(store::keyUsersKeyEntry(id, QStringLiteral("x")));
}

// Keys AA1 and BB2, Smith John of ADMIN and Adams Amy of LAB. On 5 March
// 2026 at 14:07 UTC units 1 and 2 of AA1 are added and given out, unit 1
// to Smith John due on 10 March, unit 2 to Adams Amy due on 1 June; unit
// 2 is then reported lost. BB2 has no units.
struct Site {
    // Members are initialised in declaration order, so f exists before n reads f.system.
    ReportFixture f;
    GuiServices services;
    int n = f.system;
    // Stamps AA1 and BB2 on two key cuts, fills the run state, then fixes the ledger clock before
    // the first ledger write so that every event below carries the same time.
    Site()
    {
        f.labelKey(f.cutsAt(1, 0), "AA1", "ADMIN", "Office");
        f.labelKey(f.cutsAt(1, 2), "BB2", "LAB", "Lab");
        auto& rs = store::runState();
        rs.CurrentSystemNumber = n;
        rs.AccountName = "Administrator";
        // Printed copies are expected to contain this title; the leavers test checks for it.
        rs.ProgramTitle = "Cylindra for Acme Locks";
        // Starts from default rights; the menu test passes its own rights to openMain.
        mainkit::setRights({});
        // Every event is stamped 14:07 UTC; under the zone set in initTestCase it shows as 15:07.
        store::setLedgerClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC); });
        store::addKeyUser(n, "Smith", "John", "ADMIN");
        store::addKeyUser(n, "Adams", "Amy", "LAB");
        // Both units are added before either is issued, so the key's history reads Added, Added,
        // Issued, Issued, Lost.
        store::issueUnit(n, caption("AA1"), "1");
        store::issueUnit(n, caption("AA1"), "2");
        // The note "spare" is what the Note column shows for Smith's issue in
        // timesShowInLocalTime.
        store::issueUnitTo(n, caption("AA1"), "1", "Smith John - ADMIN", "2026-03-10", "spare");
        store::issueUnitTo(n, caption("AA1"), "2", "Adams Amy - LAB", "2026-06-01");
        // Unit 2 now counts as lost: Adams still holds it, marked "yes" under Lost, and it drops
        // out of the overdue answer.
        store::reportUnitLost(n, caption("AA1"), "2", "left on the bus");
    }
    // Clearing the clock stops the fixed time from leaking into later tests.
    ~Site() { store::setLedgerClock({}); }

    // Asks the navigator for the window, then looks it up by name among the visible windows; null
    // when it did not appear, which each test checks with QVERIFY.
    frmHistory* open()
    {
        ui::navigator().open(ui::Window::frmHistory);
        return qobject_cast<frmHistory*>(visibleWindow("frmHistory"));
    }
};

// Texts in index order, so comparisons check order too, e.g. people listed by surname: Adams
// before Smith.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Chooses the entry that begins with start; an empty start chooses none.
void choose(QComboBox* box, const QString& start)
{
    // Index -1 leaves the chooser blank, which the missing-choice rows use to leave a choice out.
    if (start.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // The first entry with the prefix wins: "Smith" picks "Smith John - ADMIN", so a prefix must
    // single out one entry.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(start)) {
            box->setCurrentIndex(i);
            return;
        }
    // QFAIL marks the test failed and returns from this helper only; the caller's following checks
    // still run.
    QFAIL(qPrintable(QStringLiteral("no entry '%1' in %2").arg(start, box->objectName())));
}

// One row of input for ask; an empty string leaves that chooser blank, and an invalid (default)
// date leaves the date as it is.
struct Choices {
    Question question = Question::Unit;
    QString key, unit, person, department;
    QDate day;
};

// The question goes first so it opens the right choosers, and the key comes before the unit
// because the unit list is filled from the chosen key.
void ask(frmHistory* w, const Choices& c)
{
    // The chooser's index is the enum's value, so its entries must stand in the order of Question.
    w->cmbReport->setCurrentIndex(int(c.question));
    choose(w->cmbKeyID, c.key);
    choose(w->cmbUnit, c.unit);
    choose(w->cmbPerson, c.person);
    choose(w->cmbDepartment, c.department);
    // Without a valid date, the date chooser keeps the day it opened with, the services clock's
    // day.
    if (c.day.isValid())
        w->dtpDate->setDate(c.day);
}

// A column of the table shown, top to bottom.
QStringList shownColumn(const QTableWidget* grid, const QString& heading)
{
    // Stays -1 when no heading matches; the row loop then never runs and an empty list comes back.
    // If two headings match, the last one is used.
    int column = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == heading)
            column = c;
    QStringList out;
    for (int r = 0; column >= 0 && r < grid->rowCount(); ++r)
        out << grid->item(r, column)->text();
    return out;
}

// A file that cannot be opened reads as an empty string, so the comparison fails with a difference
// rather than stopping the test.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True only when all four output buttons are enabled; one disabled button makes it false, so
// !outputsEnabled proves only that at least one is off.
bool outputsEnabled(const frmHistory* w)
{
    return w->cmdPrint->isEnabled() && w->cmdPreview->isEnabled() && w->cmdSavePdf->isEnabled()
           && w->cmdExport->isEnabled();
}

} // namespace

// Needed so addColumn and QFETCH can hold Question and Choices values in the rows of data-driven
// tests.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Choices)

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Local time here is an hour ahead of UTC in March.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ now, before any time is turned into local time.
        tzset();
    }
    // Runs after each test function and each data row, so no window left open by one can be found
    // by visibleWindow in the next.
    void cleanup() { closeAllWindows(); }

    void theAssignmentsMenuOpensItWithTheRightToRunReports_data()
    {
        QTest::addColumn<bool>("runReports");
        QTest::newRow("with the right") << true;
        QTest::newRow("without it") << false;
    }
    // The menu item's enabled state must follow the right, and the window must appear only when
    // the right is given.
    void theAssignmentsMenuOpensItWithTheRightToRunReports()
    {
        QFETCH(bool, runReports);
        Site s;
        mainkit::Rights rights;
        rights.runReports = runReports;
        // These rights are used instead of the defaults Site set.
        frmMain* main = mainkit::openMain(s.n, rights);
        QVERIFY(main);
        auto* item = main->findChild<QAction*>("mnuAssignHistory");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&History"));
        QCOMPARE(item->isEnabled(), runReports);
        item->trigger();
        QWidget* w = visibleWindow("frmHistory");
        QCOMPARE(w != nullptr, runReports);
        if (w)
            QCOMPARE(w->windowTitle(), QStringLiteral("Cylindra - History"));
    }

    // The choosers are filled when the window opens, and nothing in them is chosen for the user.
    void theChoosersListWhatTheStoreHolds()
    {
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        // The key list is exactly the store's key ID entries: two keys, AA1 and BB2.
        QCOMPARE(items(w->cmbKeyID), store::keyIdEntries(s.n));
        QCOMPARE(items(w->cmbKeyID).size(), 2);
        QCOMPARE(items(w->cmbPerson), (QStringList{"Adams Amy - LAB", "Smith John - ADMIN"}));
        QVERIFY(items(w->cmbDepartment).contains("LAB"));
        QVERIFY(items(w->cmbDepartment).contains("ADMIN"));
        // The date starts at the services clock's day, not the ledger clock's.
        QCOMPARE(w->dtpDate->date(), s.services.clock.when.date());
        // Nothing is chosen for the user; the units follow the chosen key.
        QCOMPARE(w->cmbKeyID->currentIndex(), -1);
        QCOMPARE(w->cmbUnit->count(), 0);
        choose(w->cmbKeyID, "AA1");
        QCOMPARE(items(w->cmbUnit), (QStringList{"1", "2"}));
        QCOMPARE(w->cmbUnit->currentIndex(), -1);
        choose(w->cmbKeyID, "BB2");
        QCOMPARE(w->cmbUnit->count(), 0);
        // A person added meanwhile joins the list, and the choice stays.
        choose(w->cmbPerson, "Smith");
        // The list is refreshed while the window stays open; waitFor polls because the refresh
        // need not happen at once, and the chosen person must survive it.
        store::addKeyUser(s.n, "Baker", "Bea", "LAB");
        QVERIFY(waitFor([&] { return items(w->cmbPerson).contains("Baker Bea - LAB"); }));
        QCOMPARE(w->cmbPerson->currentText(), QStringLiteral("Smith John - ADMIN"));
    }

    // A leaver whose key user record is gone, and a unit withdrawn, are
    // still on record: they can be chosen, and their answers shown.
    void whoAndWhatIsGoneCanStillBeChosen()
    {
        Site s;
        store::addKeyUser(s.n, "Okafor", "Chidi", "LAB");
        store::issueUnit(s.n, caption("AA1"), "3");
        store::issueUnitTo(s.n, caption("AA1"), "3", "Okafor Chidi - LAB");
        // Okafor holds unit 3 when his record is deleted, so his holding stays on the ledger.
        store::deleteKeyUser(s.n, "Okafor Chidi - LAB");
        store::issueUnit(s.n, caption("AA1"), "4");
        // Unit 4 is added and then deleted; its history is Added then Withdrawn.
        store::deleteUnit(s.n, caption("AA1"), "4");
        frmHistory* w = s.open();
        QVERIFY(w);
        // The deleted person is listed by name alone, without a department, between the two
        // current users.
        QCOMPARE(items(w->cmbPerson), (QStringList{"Adams Amy - LAB", "Okafor Chidi", "Smith John - ADMIN"}));
        ask(w, {Question::HeldNow, {}, {}, "Okafor", {}, {}});
        w->cmdShow->click();
        // Held now for the deleted person still finds unit 3.
        QCOMPARE(shownColumn(w->grdResults, "Unit"), QStringList{"3"});

        choose(w->cmbKeyID, "AA1");
        QCOMPARE(items(w->cmbUnit), (QStringList{"1", "2", "3", "4"}));
        ask(w, {Question::Unit, "AA1", "4", {}, {}, {}});
        w->cmdShow->click();
        QCOMPARE(shownColumn(w->grdResults, "Event"), (QStringList{"Added", "Withdrawn"}));
        // Neither answer raised a dialog.
        QCOMPARE(s.services.dialogs.texts(), QStringList{});
    }

    // "open" lists the enabled choosers' object names, joined by spaces in the order key, unit,
    // person, department, date; empty means none, as for lost units.
    void onlyTheChoicesOfTheQuestionAreOpen_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<QString>("open");
        QTest::newRow("unit") << Question::Unit << "cmbKeyID cmbUnit";
        QTest::newRow("person") << Question::Person << "cmbPerson";
        QTest::newRow("key") << Question::KeyId << "cmbKeyID";
        QTest::newRow("department") << Question::Department << "cmbDepartment";
        QTest::newRow("leaver") << Question::HeldNow << "cmbPerson";
        QTest::newRow("overdue") << Question::Overdue << "dtpDate";
        QTest::newRow("lost") << Question::Lost << "";
    }
    void onlyTheChoicesOfTheQuestionAreOpen()
    {
        QFETCH(Question, question);
        QFETCH(QString, open);
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        // Changing the question alone must update which choosers are enabled; no click is needed.
        w->cmbReport->setCurrentIndex(int(question));
        QStringList enabled;
        for (QWidget* c : QList<QWidget*>{w->cmbKeyID, w->cmbUnit, w->cmbPerson, w->cmbDepartment, w->dtpDate})
            if (c->isEnabled())
                enabled << c->objectName();
        QCOMPARE(enabled.join(' '), open);
    }

    // Each row gives the choices, the column to read, its cells top to bottom, and the summary
    // line.
    void eachQuestionIsAnsweredFromTheLedger_data()
    {
        QTest::addColumn<Choices>("choices");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("result");
        const QDate none;
        // Unit 1 has no Lost event; only unit 2 was reported lost.
        QTest::newRow("a unit") << Choices{Question::Unit, "AA1", "1", {}, {}, none} << "Event"
                                << QStringList{"Added", "Issued"} << "History of Unit 1 of Key AA1: 2 events";
        // Smith is holder only of his issue event, so the person answer has one event.
        QTest::newRow("a person") << Choices{Question::Person, {}, {}, "Smith", {}, none} << "Event"
                                  << QStringList{"Issued"} << "History of Smith John: 1 event";
        // Ledger order: both Added events first, then both Issued, then Lost, five in all.
        QTest::newRow("a key") << Choices{Question::KeyId, "AA1", {}, {}, {}, none} << "Event"
                               << QStringList{"Added", "Added", "Issued", "Issued", "Lost"}
                               << "History of Key AA1: 5 events";
        // With no events, the summary says "no events are recorded" rather than a count of zero.
        QTest::newRow("a key without units") << Choices{Question::KeyId, "BB2", {}, {}, {}, none} << "Event"
                                             << QStringList{} << "History of Key BB2: no events are recorded";
        // LAB's events are unit 2's Issued and Lost, both with holder Adams Amy; BB2 of LAB has
        // none.
        QTest::newRow("a department") << Choices{Question::Department, {}, {}, {}, "LAB", none} << "Holder"
                                      << QStringList{"Adams Amy", "Adams Amy"}
                                      << "History of Department LAB: 2 events";
        QTest::newRow("held now") << Choices{Question::HeldNow, {}, {}, "Smith", {}, none} << "Due"
                                  << QStringList{"2026-03-10"} << "Keys held by Smith John: 1 unit";
        // Adams still holds unit 2 though it is lost; the Lost column says "yes".
        QTest::newRow("held now, lost") << Choices{Question::HeldNow, {}, {}, "Adams", {}, none} << "Lost"
                                        << QStringList{"yes"} << "Keys held by Adams Amy: 1 unit";
        // The lost unit is not overdue; the other is from the day after its due date.
        QTest::newRow("overdue") << Choices{Question::Overdue, {}, {}, {}, {}, QDate(2026, 3, 11)} << "Holder"
                                 << QStringList{"Smith John"} << "Units overdue on 2026-03-11: 1 unit";
        // On the due date itself nothing is overdue: a unit is overdue only from the day after.
        QTest::newRow("not overdue on the due date")
            << Choices{Question::Overdue, {}, {}, {}, {}, QDate(2026, 3, 10)} << "Holder" << QStringList{}
            << "Units overdue on 2026-03-10: no units";
        QTest::newRow("lost") << Choices{Question::Lost, {}, {}, {}, {}, none} << "Unit" << QStringList{"2"}
                              << "Lost units: 1 unit";
    }
    // Outputs stay disabled until an answer is shown, then all four are enabled, with no dialog.
    void eachQuestionIsAnsweredFromTheLedger()
    {
        QFETCH(Choices, choices);
        QFETCH(QString, column);
        QFETCH(QStringList, shown);
        QFETCH(QString, result);
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, choices);
        QVERIFY(!outputsEnabled(w));
        w->cmdShow->click();
        QCOMPARE(s.services.dialogs.texts(), QStringList{});
        QCOMPARE(shownColumn(w->grdResults, column), shown);
        QCOMPARE(w->lblResult->text(), result);
        QVERIFY(outputsEnabled(w));
    }

    // 14:07 UTC is shown as 15:07; Recorded by is the run state's account name.
    void timesShowInLocalTime()
    {
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::Person, {}, {}, "Smith", {}, {}});
        w->cmdShow->click();
        QCOMPARE(shownColumn(w->grdResults, "Time"), QStringList{"2026-03-05 15:07"});
        QCOMPARE(shownColumn(w->grdResults, "Recorded by"), QStringList{"Administrator"});
        QCOMPARE(shownColumn(w->grdResults, "Note"), QStringList{"spare"});
    }

    void aMissingChoiceIsRefusedWithItsMessage_data()
    {
        QTest::addColumn<Choices>("choices");
        QTest::addColumn<QString>("message");
        QTest::newRow("unit, no key") << Choices{Question::Unit, {}, {}, {}, {}, {}} << "Choose a Key ID first.";
        QTest::newRow("unit, no unit") << Choices{Question::Unit, "AA1", {}, {}, {}, {}}
                                       << "Choose a unit of Key AA1 first.";
        // A key without units gets its own message, saying where units are issued, rather than
        // asking for a unit.
        QTest::newRow("unit of a key without units")
            << Choices{Question::Unit, "BB2", {}, {}, {}, {}}
            << "Key BB2 has no units. Units are issued in Assignments, Key Users.";
        QTest::newRow("key") << Choices{Question::KeyId, {}, {}, {}, {}, {}} << "Choose a Key ID first.";
        QTest::newRow("person") << Choices{Question::Person, {}, {}, {}, {}, {}} << "Choose a person first.";
        QTest::newRow("leaver") << Choices{Question::HeldNow, {}, {}, {}, {}, {}} << "Choose a person first.";
        QTest::newRow("department") << Choices{Question::Department, {}, {}, {}, {}, {}}
                                    << "Choose a department first.";
    }
    // A refusal shows exactly one dialog with the row's message, leaves the grid empty and keeps
    // outputs disabled.
    void aMissingChoiceIsRefusedWithItsMessage()
    {
        QFETCH(Choices, choices);
        QFETCH(QString, message);
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, choices);
        w->cmdShow->click();
        QCOMPARE(s.services.dialogs.texts(), QStringList{message});
        QCOMPARE(w->grdResults->rowCount(), 0);
        QVERIFY(!outputsEnabled(w));
    }

    void withoutTheRightNothingIsRead()
    {
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        // The right is taken away after opening, so the check must happen at Show, not only when
        // the window opens.
        store::runState().RunReports = false;
        // Lost needs no choice, so the only refusal left is the missing right.
        ask(w, {Question::Lost, {}, {}, {}, {}, {}});
        w->cmdShow->click();
        QCOMPARE(s.services.dialogs.texts(),
                 QStringList{"Reading the key ledger needs the right to run reports."});
        QCOMPARE(w->grdResults->rowCount(), 0);
    }

    // What prints is the answer shown: a changed choice takes it away.
    void aChangedChoiceClearsTheAnswer()
    {
        Site s;
        TextPrinter printer;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::Person, {}, {}, "Smith", {}, {}});
        w->cmdShow->click();
        QCOMPARE(w->grdResults->rowCount(), 1);
        choose(w->cmbPerson, "Adams");
        QCOMPARE(w->grdResults->rowCount(), 0);
        QVERIFY(w->lblResult->text().isEmpty());
        QVERIFY(!outputsEnabled(w));
        // Called directly rather than through the disabled button, so the guard must be in
        // PrintAnswer itself.
        w->PrintAnswer(Output::Printer);
        QVERIFY(printer.printed.isEmpty());
    }

    // Print and Preview must produce the same copy, in that order, each titled after the answer.
    void theLeaversListPrintsAndPreviewsForSigning()
    {
        Site s;
        TextPrinter printer;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::HeldNow, {}, {}, "Smith", {}, {}});
        w->cmdShow->click();
        w->cmdPrint->click();
        w->cmdPreview->click();
        QCOMPARE(printer.printed.size(), 2);
        QCOMPARE(printer.printed[0].output, Output::Printer);
        QCOMPARE(printer.printed[1].output, Output::Preview);
        for (const auto& p : printer.printed) {
            QCOMPARE(p.title, QStringLiteral("Keys held by Smith John"));
            QVERIFY(p.text.contains("Cylindra for Acme Locks"));
            // The row as the text printer lays it out: key, unit and holder on one line.
            QVERIFY(p.text.contains(" AA1          1        Smith John"));
            QVERIFY(p.text.contains("Signature of the holder"));
            QVERIFY(p.text.contains("Signature of the key office"));
            // The copy ends with the change log's head as it stands now.
            const QString head = store::changeLogHeadLine();
            QVERIFY(head.startsWith("Change log head: #"));
            // trimmed drops trailing blank lines; on failure the copy's last 200 characters are
            // shown.
            QVERIFY2(p.text.trimmed().endsWith(head), qPrintable(p.text.right(200)));
        }
        QCOMPARE(printer.printed[0].text, printer.printed[1].text);
    }

    void theAnswerIsExportedAsCsvAndSavedAsPdf()
    {
        Site s;
        QTemporaryDir dir;
        ChosenFile chosen;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::Unit, "AA1", "2", {}, {}, {}});
        w->cmdShow->click();

        // The chooser returns this path, so it is set before the button is clicked.
        chosen.path = dir.filePath("unit.csv");
        w->cmdExport->click();
        // Comma-separated, CRLF line ends, a heading row, times in local time, and empty fields
        // where an event has no holder, due date or note.
        QCOMPARE(readFile(chosen.path),
                 QStringLiteral("Time,Event,Key ID,Unit,Holder,Department,Due,Recorded by,Note\r\n"
                                "2026-03-05 15:07,Added,AA1,2,,,,Administrator,\r\n"
                                "2026-03-05 15:07,Issued,AA1,2,Adams Amy,LAB,2026-06-01,Administrator,\r\n"
                                "2026-03-05 15:07,Lost,AA1,2,Adams Amy,LAB,,Administrator,left on the bus\r\n"));
        // The status names the file alone, not its whole path.
        QCOMPARE(w->lblStatus->text(), QStringLiteral("Exported as unit.csv"));

        chosen.path = dir.filePath("unit.pdf");
        w->cmdSavePdf->click();
        QFile pdf(chosen.path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with "%PDF-".
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(w->lblStatus->text(), QStringLiteral("Saved as unit.pdf"));
        // One question per output, each suggesting the answer's title with the output's extension.
        QCOMPARE(chosen.asked, (QStringList{"Export as CSV: History of Unit 2 of Key AA1.csv",
                                            "Save as PDF: History of Unit 2 of Key AA1.pdf"}));
        QCOMPARE(s.services.dialogs.texts(), QStringList{});

        // A cancelled dialog writes nothing and says nothing.
        chosen.path.clear();
        // The empty path stands for Cancel; the two files already written stay the only files, and
        // no dialog appears.
        w->cmdExport->click();
        w->cmdSavePdf->click();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(s.services.dialogs.texts(), QStringList{});
    }

    void aFileThatCannotBeWrittenIsSaid_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("csv") << "cmdExport";
        QTest::newRow("pdf") << "cmdSavePdf";
    }
    void aFileThatCannotBeWrittenIsSaid()
    {
        QFETCH(QString, button);
        Site s;
        QTemporaryDir dir;
        ChosenFile chosen;
        // A directory that does not exist, so opening the file for writing fails.
        chosen.path = dir.filePath("missing/answer.out");
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::Lost, {}, {}, {}, {}, {}});
        w->cmdShow->click();
        w->findChild<QAbstractButton*>(button)->click();
        const QStringList texts = s.services.dialogs.texts();
        QCOMPARE(texts.size(), 1);
        // The message gives the path, then a reason after ": "; the reason is not checked.
        QVERIFY2(texts[0].startsWith("Cannot write " + chosen.path + ": "), qPrintable(texts[0]));
        QVERIFY(!QFile::exists(chosen.path));
        QVERIFY(w->lblStatus->text().isEmpty());
    }

    // Its answers are of the system it was opened on: when the main window
    // leaves that system the window goes, without a question (it holds
    // nothing typed).
    void itGoesWithItsSystem()
    {
        // The window remembers the system it opened on, and leaves when the main window leaves it.
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        QCOMPARE(w->boundSystem(), s.n);
        ask(w, {Question::Lost, {}, {}, {}, {}, {}});
        w->cmdShow->click();
        // leaveSystem returns true without asking anything, since the window holds nothing typed.
        QVERIFY(ui::navigator().leaveSystem());
        QVERIFY(waitFor([] { return visibleWindow("frmHistory") == nullptr; }));
        QCOMPARE(s.services.dialogs.texts(), QStringList{});
    }

    void enterShowsAndEscapeCloses()
    {
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        ask(w, {Question::Person, {}, {}, "Adams", {}, {}});
        w->cmbPerson->setFocus();
        // Return in the person chooser shows the answer: Adams's Issued and Lost.
        QTest::keyClick(w->cmbPerson, Qt::Key_Return);
        QCOMPARE(shownColumn(w->grdResults, "Event"), (QStringList{"Issued", "Lost"}));
        // Escape from the grid closes the window; waitFor allows for a deferred close.
        QTest::keyClick(w->grdResults, Qt::Key_Escape);
        QVERIFY(waitFor([] { return visibleWindow("frmHistory") == nullptr; }));
    }

    // Every input and button has a name a screen reader reads, not its
    // programmatic one.
    void everyControlHasAName()
    {
        Site s;
        frmHistory* w = s.open();
        QVERIFY(w);
        QStringList unnamed;
        int checked = 0;
        // Only combo boxes, buttons, date edits and tables with a name of our own are checked;
        // names starting "qt_" belong to Qt's inner widgets.
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractButton*>(control)
                               || qobject_cast<QDateEdit*>(control) || qobject_cast<QTableWidget*>(control);
            if (!input || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            QString name = iface ? iface->text(QAccessible::Name) : QString();
            // A combo box is named by the label that labels it.
            if (qobject_cast<QComboBox*>(control) && iface)
                for (const auto& [label, relation] : iface->relations(QAccessible::Label))
                    name = label->text(QAccessible::Name);
            // An empty name, or one equal to the object name, counts as unnamed.
            if (name.trimmed().isEmpty() || name == control->objectName())
                unnamed << control->objectName();
            ++checked;
        }
        QCOMPARE(unnamed, QStringList{});
        // Fourteen controls checked, so one that is hidden from the loop cannot pass unnoticed.
        QCOMPARE(checked, 14);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
