// The windows' saves on a store whose server connection is lost: the
// server's message with Retry and Cancel; Cancel keeps every box as typed and
// writes nothing; Retry asks again while the server is still away and, once
// it is back, saves exactly once. A save whose commit the server made
// although its answer was lost is saved without a question. The windows'
// reads (opening a window, turning a page) ask the same; Cancel leaves the
// windows as they were, Retry reads.

#include "PostgresServer.h"
#include "ServerLostKit.h"

#include "gui/AccessKit.h"
#include "gui/AssignWindowKit.h"

#include "access/frmCompanyInfo.h"
#include "access/frmPermissions.h"
#include "assign/frmManufacturer.h"
#include "mainview/frmFindKey.h"
#include "reportwindows/frmDoorsList.h"
#include "store/Doors.h"

#include <QScrollBar>

#include <QCheckBox>

#include <memory>
#include <optional>

namespace {

enum class Save { KeyRecord, Door, Department, KeyUser, PinSizes, Company, Account };

// What a case types, how it saves, what its boxes show and what the store
// holds of it.
struct Case {
    std::function<void()> type;
    std::function<void()> save;
    std::function<QStringList()> boxes;
    QStringList typed;
    QString storedCount; // statement counting the rows the save writes
};

// A save whose boxes are text boxes typed into and whose button saves; the
// boxes (and, given the window, whether it is still open) show the typing.
Case typedSave(const QList<std::pair<QLineEdit*, QString>>& typing, QAbstractButton* button,
               const QString& storedCount, QWidget* window = nullptr)
{
    Case c{[typing] {
               for (const auto& [box, text] : typing)
                   typeInto(box, text);
           },
           [button] { click(button); },
           [typing, window] {
               QStringList shown;
               for (const auto& typed : typing)
                   shown << typed.first->text();
               if (window)
                   shown << QString::number(window->isVisible());
               return shown;
           },
           {},
           storedCount};
    for (const auto& typed : typing)
        c.typed << typed.second;
    if (window)
        c.typed << QStringLiteral("1");
    return c;
}

// A case up to its save: a system on a store of its own on the server, its
// main window, the window that saves, and the boxes typed into; no message
// shown yet.
struct ServerWindows {
    QString database;
    std::unique_ptr<GuiServices> services;
    int n = 0;
    frmMain* main = nullptr;
    Case c;

    ServerWindows(PostgresServer& server, std::optional<Save> save = std::nullopt)
        : database(server.openNextStore())
    {
        services = std::make_unique<GuiServices>();
        n = createSystem(fivePins());
        main = mainkit::openMain(n);
        if (!main)
            qFatal("the main window did not open on the server's store");
        if (save) {
            c = make(*save);
            c.type();
        }
        services->dialogs.boxes.clear();
    }
    ~ServerWindows()
    {
        services.reset();
        store::Store::close();
    }

    Case make(Save save)
    {
        switch (save) {
        case Save::KeyRecord:
            return {[this] {
                        mainkit::clickCell(main, 0);
                        mainkit::typeKeyId(main, QStringLiteral("LOST1"));
                        mainkit::typeDescription(main, QStringLiteral("cellar"));
                    },
                    // Leaving the key saves it.
                    [this] { mainkit::clickCell(main, 1); },
                    [this] {
                        return QStringList{main->controls().txtKeyID->text(),
                                           main->controls().txtDescription->toPlainText(),
                                           QString::number(store::runState().CurrentPosition)};
                    },
                    {QStringLiteral("LOST1"), QStringLiteral("cellar"), QStringLiteral("0")},
                    QStringLiteral("SELECT count(*) FROM AllKeys WHERE KeyID LIKE 'LOST1%'")};
        case Save::Door: {
            frmDoors* d = assignkit::openDoors();
            return typedSave({{d->cmbDoorLabel->lineEdit(), QStringLiteral("D-LOST")},
                              {d->txtDoorLocation, QStringLiteral("Basement")}},
                             d->cmdSave,
                             QStringLiteral("SELECT count(*) FROM Doors WHERE DoorLabel LIKE 'D-LOST%'"));
        }
        case Save::Department: {
            sql(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'OFFICE')"),
                {n});
            frmDepartments* d = assignkit::openDepartments();
            return {[d] {
                        assignkit::choose(d->lstDepartment, QStringLiteral("OFFICE"));
                        click(d->cmdRename);
                        d->txtRename->selectAll();
                        QTest::keyClicks(d->txtRename, QStringLiteral("CELLAR"));
                    },
                    [d] { click(d->cmdSave); },
                    [d] {
                        return QStringList{d->txtRename->text(), QString::number(d->inRenameMode())};
                    },
                    {QStringLiteral("CELLAR"), QStringLiteral("1")},
                    QStringLiteral("SELECT count(*) FROM Department WHERE Department = 'CELLAR'")};
        }
        case Save::PinSizes: {
            ui::navigator().openPinSizes(QStringLiteral("Schlage"));
            frmManufacturer* m = ui::FormSlot<frmManufacturer>::loaded();
            return {[m] {
                        QTest::mouseClick(m->txtBottom[0], Qt::LeftButton);
                        m->txtBottom[0]->setText(QStringLiteral(".123"));
                    },
                    [m] { QTest::mouseClick(m->cmdRecord, Qt::LeftButton); },
                    [m] {
                        return QStringList{m->cmbLockBrand->currentText(), m->txtBottom[0]->text(),
                                           QString::number(m->isVisible())};
                    },
                    {QStringLiteral("Schlage"), QStringLiteral(".123"), QStringLiteral("1")},
                    QStringLiteral(
                        "SELECT count(*) FROM Manufacturer WHERE Name = 'Schlage' AND Bottom0 = '.123'")};
        }
        case Save::KeyUser: {
            frmKeyUsers* k = assignkit::openKeyUsers();
            return typedSave(
                {{k->txtLastName, QStringLiteral("Lostman")}, {k->txtFirstName, QStringLiteral("Ann")}},
                k->cmdAddUser,
                QStringLiteral("SELECT count(*) FROM KeyUsers WHERE Lastname LIKE 'Lostman%'"));
        }
        case Save::Company: {
            ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::MainWindow);
            auto* company = qobject_cast<frmCompanyInfo*>(visibleWindow(QStringLiteral("frmCompanyInfo")));
            return typedSave(
                {{company->txtCompanyName, QStringLiteral("Lost Locks")}}, company->cmdSave,
                QStringLiteral("SELECT count(*) FROM CompanyInfo WHERE CompanyName = 'Lost Locks'"), company);
        }
        case Save::Account: {
            ui::navigator().open(ui::Window::frmPermissions);
            auto* p = qobject_cast<frmPermissions*>(visibleWindow(QStringLiteral("frmPermissions")));
            return {[p] {
                        click(p->cmdAdd);
                        p->cmbUser->setEditText(QStringLiteral("lostclerk"));
                        p->txtPassword->setText(QStringLiteral("cellar-door"));
                        p->txtConfirmPassword->setText(QStringLiteral("cellar-door"));
                        p->ckIK->setChecked(true);
                    },
                    [p] { click(p->cmdSave); },
                    [p] {
                        return QStringList{p->cmbUser->currentText(), p->txtPassword->text(),
                                           p->txtConfirmPassword->text(),
                                           QString::number(p->ckIK->isChecked())};
                    },
                    {QStringLiteral("lostclerk"), QStringLiteral("cellar-door"),
                     QStringLiteral("cellar-door"), QStringLiteral("1")},
                    QStringLiteral("SELECT count(*) FROM ProgramUsers WHERE UserName = 'lostclerk'")};
        }
        }
        qFatal("no such save");
    }
};

int storedCount(const QString& statement)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(statement) || !q.next())
        qFatal("cannot count: %s", qPrintable(q.lastError().text()));
    return q.value(0).toInt();
}

QList<RecordedBox> retryBoxes(const ScriptedDialogs& dialogs)
{
    QList<RecordedBox> out;
    for (const RecordedBox& b : dialogs.boxes)
        if (b.buttons == ui::Buttons::RetryCancel)
            out << b;
    return out;
}

void addSaves()
{
    QTest::addColumn<Save>("save");
    QTest::newRow("key record") << Save::KeyRecord;
    QTest::newRow("door") << Save::Door;
    QTest::newRow("department") << Save::Department;
    QTest::newRow("key user") << Save::KeyUser;
    QTest::newRow("pin sizes") << Save::PinSizes;
    QTest::newRow("company") << Save::Company;
    QTest::newRow("account") << Save::Account;
}

const QString lostIntro = QStringLiteral("The connection to the store's server was lost:");

enum class Read { DoorsWindow, PageTurn, FindWindow, ReportWindow };

// How a window shows a form's list: whether it is open, and its entries.
template <class T>
QString formState(QListWidget* T::*list)
{
    T* w = ui::FormSlot<T>::loaded();
    if (!w || !w->isVisible())
        return QStringLiteral("not open");
    return list ? QStringLiteral("open, %1 entries").arg((w->*list)->count()) : QStringLiteral("open");
}

// A read a user starts, and what the windows show of it.
struct ReadCase {
    std::function<void()> read;
    std::function<QString()> shown;
    QString afterRead;
};

ReadCase readCase(Read read, frmMain* main)
{
    switch (read) {
    case Read::DoorsWindow:
        return {[] { ui::navigator().open(ui::Window::frmDoors); },
                [] { return formState<frmDoors>(&frmDoors::lstAllDoors); }, QStringLiteral("open, 1 entries")};
    case Read::FindWindow:
        return {[] { ui::navigator().open(ui::Window::frmFindKey); },
                [] { return formState<frmFindKey>(nullptr); }, QStringLiteral("open")};
    case Read::ReportWindow:
        return {[] { ui::navigator().open(ui::Window::frmDoorsList); },
                [] { return formState<frmDoorsList>(&frmDoorsList::lstAllKeys); }, QString()};
    case Read::PageTurn:
        return {[main] { main->controls().scrlPage->setValue(2); },
                [main] {
                    return QStringLiteral("page %1, bar %2, label %3, first key %4")
                        .arg(store::runState().CurrentPage)
                        .arg(main->controls().scrlPage->value())
                        .arg(main->controls().lblCurrentPage->text(), main->controls().ChgKey[0]->toolTip());
                },
                QString()};
    }
    qFatal("no such read");
}

} // namespace
Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Read)

class TestServerLostWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresServer> server;

private slots:
    void initTestCase()
    {
        server = std::make_unique<PostgresServer>();
        START_POSTGRES_OR_SKIP(*server);
    }
    void cleanupTestCase() { server.reset(); }

    void cancelKeepsTheTypingAndWritesNothing_data() { addSaves(); }
    void cancelKeepsTheTypingAndWritesNothing()
    {
        QFETCH(Save, save);
        ServerWindows f(*server, save);
        const Case& c = f.c;
        QString why;
        QVERIFY2(server->endSessions(f.database, &why), qPrintable(why));
        f.services->dialogs.answer(ui::Answer::Cancel);
        c.save();

        const QList<RecordedBox> asked = retryBoxes(f.services->dialogs);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.startsWith(lostIntro), qPrintable(asked[0].text));
        QVERIFY2(asked[0].text.contains(QLatin1String("terminating connection due to administrator command")),
                 qPrintable(asked[0].text));
        QCOMPARE(f.services->dialogs.boxes.size(), 1);
        QCOMPARE(c.boxes(), c.typed);

        QVERIFY2(store::Store::reconnect(&why), qPrintable(why));
        QCOMPARE(storedCount(c.storedCount), 0);
    }

    // The first Retry finds the database still refusing connections and asks
    // again with that message; the database takes them again while the
    // second question is open, and its Retry saves.
    void retryAfterTheServerIsBackSavesOnce_data() { addSaves(); }
    void retryAfterTheServerIsBackSavesOnce()
    {
        QFETCH(Save, save);
        ServerWindows f(*server, save);
        const Case& c = f.c;
        QString why;
        QVERIFY2(server->allowConnections(f.database, false, &why), qPrintable(why));
        QVERIFY2(server->endSessions(f.database, &why), qPrintable(why));
        int asked = 0;
        f.services->dialogs.whileShown = [&](const QString&, ui::Buttons buttons) {
            if (buttons == ui::Buttons::RetryCancel && ++asked == 2 &&
                !server->allowConnections(f.database, true, &why))
                qWarning("cannot let connections in again: %s", qPrintable(why));
        };
        f.services->dialogs.answer(ui::Answer::Retry);
        f.services->dialogs.answer(ui::Answer::Retry);
        c.save();

        const QList<RecordedBox> boxes = retryBoxes(f.services->dialogs);
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].text.startsWith(lostIntro), qPrintable(boxes[1].text));
        QVERIFY2(boxes[1].text.contains(QLatin1String("not currently accepting connections")),
                 qPrintable(boxes[1].text));
        QVERIFY(!store::Store::connectionLost());
        QCOMPARE(storedCount(c.storedCount), 1);
    }

    // The door window's save, cut off after the server committed it. When
    // the server can be asked at once, the door counts as saved with no
    // question; when it cannot, the question says the server may have saved
    // it, and Retry, once the server is back, asks it and saves nothing
    // again. Either way one door is stored and the store is connected again.
    void saveCommittedDespiteTheLostAnswerIsNotMadeAgain_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server asked at once") << true;
        QTest::newRow("server asked on Retry") << false;
    }
    void saveCommittedDespiteTheLostAnswerIsNotMadeAgain()
    {
        QFETCH(bool, reachable);
        ServerWindows f(*server, Save::Door);
        const Case& c = f.c;
        // From here a commit of this session waits for the standby, and so
        // would a read that locks rows (the main window following its own
        // writes): the notices of the writes so far are handled first, and
        // the wait for the setting handles no events.
        QCoreApplication::processEvents();
        QString why;
        QVERIFY2(setStandby(*server, QStringLiteral("nobody"), &why), qPrintable(why));
        {
            QSqlQuery q(store::Store::db());
            QVERIFY2(q.exec(QStringLiteral("SET synchronous_commit = on")), qPrintable(q.lastError().text()));
            QVERIFY(waitUntil([&] {
                return q.exec(QStringLiteral("SHOW synchronous_standby_names")) && q.next() &&
                       q.value(0).toString() == QLatin1String("nobody");
            }));
        }
        QVERIFY2(reachable || server->allowConnections(f.database, false, &why), qPrintable(why));
        f.services->dialogs.whileShown = [&](const QString&, ui::Buttons buttons) {
            if (buttons == ui::Buttons::RetryCancel && !server->allowConnections(f.database, true, &why))
                qWarning("cannot let connections in again: %s", qPrintable(why));
        };
        f.services->dialogs.answer(ui::Answer::Retry);
        {
            CutAfterCommit cut(*server, f.database);
            c.save();
            QVERIFY2(cut.done(), qPrintable(cut.why));
        }
        QVERIFY2(setStandby(*server, QString(), &why), qPrintable(why));

        const QList<RecordedBox> asked = retryBoxes(f.services->dialogs);
        QCOMPARE(asked.size(), reachable ? 0 : 1);
        if (!reachable)
            QVERIFY2(asked[0].text.contains(QLatin1String("The server may have saved it")), qPrintable(asked[0].text));
        QVERIFY(!store::Store::connectionLost());
        QCOMPARE(storedCount(c.storedCount), 1);
    }

    // Each read with the connection lost: Cancel leaves the windows as they
    // were (a window not opened, the page drawn kept), with one question
    // saying the records could not be read; Retry connects again and reads.
    void readsAskAndCancelKeepsTheWindows_data()
    {
        QTest::addColumn<Read>("read");
        QTest::newRow("doors window") << Read::DoorsWindow;
        QTest::newRow("page turn") << Read::PageTurn;
        QTest::newRow("find window") << Read::FindWindow;
        QTest::newRow("report window") << Read::ReportWindow;
    }
    void readsAskAndCancelKeepsTheWindows()
    {
        QFETCH(Read, read);
        ServerWindows f(*server);
        QVERIFY(f.main->maxPage() >= 2);
        QVERIFY(store::SaveDoor(f.n, QStringLiteral("D-1"), QStringLiteral("Hall"), QString()).added);
        ReadCase c = readCase(read, f.main);
        const QString before = c.shown();
        f.services->dialogs.boxes.clear();
        QString why;
        QVERIFY2(server->endSessions(f.database, &why), qPrintable(why));

        f.services->dialogs.answer(ui::Answer::Cancel);
        c.read();
        QCOMPARE(f.services->dialogs.boxes.size(), 1);
        const RecordedBox asked = f.services->dialogs.boxes[0];
        QCOMPARE(asked.buttons, ui::Buttons::RetryCancel);
        QVERIFY2(asked.text.startsWith(lostIntro), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QLatin1String("could not be read")), qPrintable(asked.text));
        QCOMPARE(c.shown(), before);

        f.services->dialogs.answer(ui::Answer::Retry);
        c.read();
        QCOMPARE(f.services->dialogs.boxes.size(), 2);
        QCOMPARE(f.services->dialogs.boxes[1].buttons, ui::Buttons::RetryCancel);
        // The server's message the first time; the second time the driver
        // has seen the connection break and gives none: libpq's words then,
        // never an empty line.
        for (const RecordedBox& box : f.services->dialogs.boxes)
            QVERIFY2(!box.text.section(QLatin1Char('\n'), 1, 1).trimmed().isEmpty(), qPrintable(box.text));
        QVERIFY(!store::Store::connectionLost());
        const QString after = c.shown();
        QVERIFY2(after != before, qPrintable(after));
        if (!c.afterRead.isEmpty())
            QCOMPARE(after, c.afterRead);
    }

};

QTEST_MAIN(TestServerLostWindows)
#include "tst_serverlostwindows.moc"
