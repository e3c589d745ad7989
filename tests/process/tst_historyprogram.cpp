// The History window in the built program, from the keyboard alone:
// Assignments, History opens it; a person's history is chosen and shown,
// then exported through the file dialog, and the file holds that person's
// events and no one else's.

#include "ProgramKit.h"

#include <QFile>
#include <QtTest>

namespace {

// The main window's title; openMainWindow and exitFromMainWindow find the window by it, as the
// History window is found by historyTitle.
const QString title = QStringLiteral("Cylindra for Acme");
const QString historyTitle = QStringLiteral("Cylindra - History");

// Builds one KeyEvents row in key system 1 on Key ID 'A1' (stored blank-filled). The event number
// also becomes the unit ID and the minute digit of EventTime, so number 4 gives unit '4' at 14:04.
// Only one-digit numbers keep that time well-formed. An omitted due date is written as an empty
// text.
QString eventRow(int number, const QString& holder, const QString& department, const QString& kind,
              const QString& due = {})
{
    return QStringLiteral("INSERT INTO KeyEvents (EventNumber, SystemNumber, EventTime, RecordedBy, KeyID, UnitID, "
                          "Holder, Department, Kind, DueDate, Note) VALUES (%1, 1, '2026-03-05T14:0%1:00Z', "
                          "'Administrator', 'A1          ', '%1', '%2', '%3', '%4', '%5', '')")
        .arg(number)
        .arg(holder, department, kind, due);
}

} // namespace

class TestHistoryProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void aPersonsHistoryFromTheMenu()
    {
        QTemporaryDir folder;
        const QString path = stores::withCompany(folder.path(), 1);
        // Labels the first pattern position 'A1' and adds two key users and four events that
        // alternate between Adams Amy and Smith John. A correct export of Smith John's history
        // therefore holds events 2 and 4 and nothing of events 1 and 3.
        QVERIFY(stores::exec(
            path, {"UPDATE Patterns SET Label = 'A1          ', Description = 'Office' "
                   "WHERE SystemNumber = 1 AND PageNumber = 1 AND Position = 0",
                   "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                   "VALUES (1, 1, 'Smith', 'John', 'ADMIN')",
                   "INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                   "VALUES (1, 2, 'Adams', 'Amy', 'LAB')",
                   eventRow(1, "Adams Amy", "LAB", "issued"), eventRow(2, "Smith John", "ADMIN", "issued", "2026-04-01"),
                   eventRow(3, "Adams Amy", "LAB", "returned"), eventRow(4, "Smith John", "ADMIN", "lost")}));

        // The run is started in the temporary folder, which holds the store that the statements
        // above filled.
        ProgramRun run(display, folder.path());
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run, title);
        QVERIFY2(main, "no main window");

        const qulonglong history = openFromMenu(run, main, {"alt+a", "h"}, historyTitle);
        QVERIFY2(history, qPrintable("no History window: " + run.visibleNow().join(", ")));
        // The question box has the focus: its second question is a person's
        // history. The person box is the next one open; its second entry is
        // Smith John. Enter shows the answer.
        run.press(history, {"Down", "Tab", "Down", "Down", "Return"});
        QVERIFY(run.settle(history));

        const QString csv = folder.filePath("smith.csv");
        run.press(history, {"alt+e"});
        // Alt+E opens a file dialog, and the test waits until it shows; ctrl+a then selects the
        // name field's text so that typing replaces it with the full path of smith.csv.
        const qulonglong dialog = run.waitForWindow("Export as CSV", WindowKind::Dialog);
        QVERIFY2(dialog, qPrintable("no file dialog: " + run.visibleNow().join(", ")));
        run.press(dialog, {"ctrl+a"});
        run.type(dialog, csv);
        run.press(dialog, {"Return"});
        QVERIFY2(run.waitUntilGone("Export as CSV"), "the file dialog stays");
        QString written;
        // Reads the file again until it has three CRLF line ends: the header plus Smith John's two
        // events. A file that exists but is still partly written fails the count and is read once
        // more.
        QVERIFY2(waitUntil([&] {
                     QFile f(csv);
                     written = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
                     return written.count(QStringLiteral("\r\n")) == 3;
                 }),
                 qPrintable("the export never came whole: " + written));
        // SkipEmptyParts drops the empty piece after the last CRLF, which leaves the header at 0
        // and the two events at 1 and 2.
        const QStringList lines = written.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("Time,Event,Key ID,Unit,Holder,Department,Due,Recorded by,Note"));
        // Event 2 comes out with the kind 'Issued' in capitals, the Key ID 'A1' without its
        // trailing blanks, unit 2 and its due date. The time is the column before the leading
        // comma and is not compared.
        QVERIFY2(lines.value(1).contains(",Issued,A1,2,Smith John,ADMIN,2026-04-01,Administrator,"),
                 qPrintable(written));
        QVERIFY2(lines.value(2).contains(",Lost,A1,4,Smith John,ADMIN,,Administrator,"), qPrintable(written));
        QVERIFY(!written.contains(QStringLiteral("Adams")));

        run.press(history, {"Escape"});
        QVERIFY2(run.waitUntilGone(historyTitle), "the window stays after Escape");
        const QString ending = exitFromMainWindow(run, main, title);
        // exitFromMainWindow returns an empty text when the program ends as expected, and
        // otherwise a message that becomes the failure text.
        QVERIFY2(ending.isEmpty(), qPrintable(ending));
    }
};

QTEST_GUILESS_MAIN(TestHistoryProgram)
#include "tst_historyprogram.moc"
