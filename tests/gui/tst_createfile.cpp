/*
 * Drives the Create Master Key window through Qt Test. Each slot builds a fresh store with
 * FreshStore and recorded services with GuiServices, then opens the window through openCreation.
 * It sets field texts or types into them, clicks buttons, and checks the fields, the recorded
 * message boxes and help calls, and the rows written to the store. Data-driven slots pair a _data
 * method, which adds columns and rows, with a slot that fetches them in the same column order.
 * Answers to message boxes are queued on services.dialogs before a click, and the random source is
 * fed fixed draws through drawFor so the master key it yields is known in advance.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/frmCreateFile.h"
#include "access/frmOpenFile.h"
#include "keying/Generation.h"
#include "store/Scramble.h"
#include "ui/Busy.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Opens the window through the navigator and finds it among visible windows. A window that never
// becomes active only logs a warning, so callers still get the pointer and must check it for null
// themselves, as opensWithItsDefaults does with QVERIFY.
frmCreateFile* openCreation()
{
    ui::navigator().open(ui::Window::frmCreateFile);
    auto* w = qobject_cast<frmCreateFile*>(visibleWindow("frmCreateFile"));
    if (w && !QTest::qWaitForWindowActive(w))
        qWarning("the creation window did not become active");
    return w;
}

// Returns null when no child line edit has that object name, which rangeKeeping checks with
// QVERIFY before typing.
QLineEdit* field(frmCreateFile* w, const QString& name) { return w->findChild<QLineEdit*>(name); }

// The draw r whose seven-digit number is `draw`.
double drawFor(qint64 draw) { return (static_cast<double>(draw) + 0.5 - 1000000.0) / 8999998.0; }

// Builds the exact OK/Cancel text expected for the left side of the master key. The CRLF and the
// blanks around it must match character for character, because warnings compares whole strings.
QString leftWarning(const QString& maxText, int maxLess1)
{
    return "You should have a " + maxText + " or " + QString::number(maxLess1)
           + " in the left side of your Master Key \r\n Press OK to Continue, Cancel to Reenter Master.";
}
// Same text shape as leftWarning, for the right side, with the low cut first and the next one up
// second.
QString rightWarning(const QString& minText, int minPlus1)
{
    return "You should have a " + minText + " or " + QString::number(minPlus1)
           + " in the right side of your Master Key \r\n Press OK to Continue, Cancel to Reenter Master.";
}

// The texts of every field, to see that a refused Create leaves them alone.
QStringList fieldTexts(frmCreateFile* w)
{
    // The order of this list fixes the order of every expected list of field texts, such as the
    // defaults checked in opensWithItsDefaults.
    const auto f = w->fields();
    return {f.systemName, f.systemAddress, f.lockBrand,   f.minimumPin, f.maximumPin,
            f.safetyFactor, f.numberOfPins, f.increment, f.masterKey};
}

} // namespace

class TestCreateFile : public QObject {
    Q_OBJECT
private slots:
    // Two brands are stored so the brand list can be checked for count and order. Item 0 is the
    // brand inserted second, so the list is not in insertion order, while the edit text starts
    // empty.
    void opensWithItsDefaults()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        sql("INSERT INTO Manufacturer (Name) VALUES ('Schlage')");
        sql("INSERT INTO Manufacturer (Name) VALUES ('Medeco')");
        auto* w = openCreation();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra - Create Master Key "));
        QCOMPARE(fieldTexts(w), QStringList({"", "", "", "0", "9", "7", "6", "2", "654321"}));
        QCOMPARE(w->txtSystemName->maxLength(), 50);
        QCOMPARE(w->txtSystemAddress->maxLength(), 50);
        QCOMPARE(w->txtMasterKey->maxLength(), 12);
        QCOMPARE(w->txtLockBrand->count(), 2);
        QCOMPARE(w->txtLockBrand->itemText(0), QString("Medeco"));
        QCOMPARE(w->txtLockBrand->currentText(), QString());
        QVERIFY(w->cmdCreate->isEnabled());
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        const QStringList labels{"Name of Key System", "System Address", "Lock Manufacturer", "Pin Sizes (0-9)",
                                 "Min.         Max.", "Safety Factor", "Number of Pins (5-6-7)",
                                 "Increment (2-3-4)", "Master Key"};
        QStringList shown;
        // Labels are matched by text, not by object name, so each caption must appear on some
        // label exactly as written, including the run of blanks between Min. and Max.
        for (QLabel* l : w->findChildren<QLabel*>())
            shown << l->text();
        for (const QString& text : labels)
            QVERIFY2(shown.contains(text), qPrintable(text));
    }

    // Each row types a text into one box and gives the text the box keeps and whether it ends
    // selected. Worked rows: a minimum of 5 comes down to 4, a maximum of 4 goes up to 5, and 8
    // pins come down to 7. An emptied box becomes 0, 5, 2 or 2 for minimum, maximum, safety and
    // increment, and only the increment box ends with no selection.
    void rangeKeeping_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("selected");
        QTest::newRow("min above 4") << "txtMinimumPin" << "5" << "4" << true;
        QTest::newRow("min in range") << "txtMinimumPin" << "3" << "3" << true;
        QTest::newRow("min 1 stays") << "txtMinimumPin" << "1" << "1" << true;
        QTest::newRow("min letter drops to 0") << "txtMinimumPin" << "x" << "0" << true;
        QTest::newRow("min emptied") << "txtMinimumPin" << "" << "0" << true;
        QTest::newRow("max below 5") << "txtMaximumPin" << "4" << "5" << true;
        QTest::newRow("max in range") << "txtMaximumPin" << "7" << "7" << true;
        QTest::newRow("max emptied") << "txtMaximumPin" << "" << "5" << true;
        QTest::newRow("pins above 7") << "txtNumberofPins" << "8" << "7" << true;
        QTest::newRow("pins below 5") << "txtNumberofPins" << "4" << "5" << true;
        QTest::newRow("pins in range") << "txtNumberofPins" << "5" << "5" << true;
        QTest::newRow("safety below 2") << "txtSafetyFactor" << "1" << "2" << true;
        QTest::newRow("safety 9") << "txtSafetyFactor" << "9" << "9" << true;
        QTest::newRow("safety emptied") << "txtSafetyFactor" << "" << "2" << true;
        QTest::newRow("increment above 4") << "txtIncrement" << "5" << "4" << false;
        QTest::newRow("increment below 2") << "txtIncrement" << "1" << "2" << false;
        QTest::newRow("increment in range") << "txtIncrement" << "3" << "3" << false;
        QTest::newRow("increment emptied") << "txtIncrement" << "" << "2" << false;
    }
    void rangeKeeping()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, selected);
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        QLineEdit* e = field(w, box);
        QVERIFY(e);
        typeInto(e, typed);
        QCOMPARE(e->text(), kept);
        // A box that leaves its kept text selected lets the next key typed replace it, so
        // selection is part of the expected result.
        QCOMPARE(e->selectedText(), selected ? kept : QString());
    }

    // The pins box selects its text after each key, so typing 56 leaves only the 6. The increment
    // box keeps no selection, so with the cursor at the end, a 3 typed after the default 2 makes
    // 23, which the range rule brings down to 4.
    void selectionKeepsTheFirstFourToOneCharacter()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        typeInto(w->txtNumberofPins, "56");
        QCOMPARE(w->txtNumberofPins->text(), QString("6"));
        // The increment keeps no selection: a second digit joins the first.
        w->txtIncrement->setFocus();
        w->txtIncrement->end(false);
        QTest::keyClicks(w->txtIncrement, "3");
        QCOMPARE(w->txtIncrement->text(), QString("4"));
    }

    void enteringAFieldSelectsItsWholeText()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        w->txtSystemAddress->setText("12 High Street");
        w->txtSystemAddress->deselect();
        // The click lands a few pixels inside the box. waitFor polls, so a selection made after
        // the click event returns still counts.
        QTest::mouseClick(w->txtSystemAddress, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(waitFor([&] { return w->txtSystemAddress->selectedText() == "12 High Street"; }));
    }

    // A prefix, a different case or a longer text of a stored brand adds nothing. A brand not
    // stored is added only when the CreateSystem right is on. The Enter rows reach the same rule
    // through Create, which needs valid name, pins and master fields.
    void brandRuleOnLeavingTheBrandField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right"); // CreateSystem
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("byEnter"); // Enter presses Create, which leaves the field as a click does
        QTest::newRow("prefix of a stored brand") << "Sch" << true << false << false;
        QTest::newRow("stored brand in other case") << "SCHLAGE" << true << false << false;
        QTest::newRow("longer than a stored brand") << "Schlage Everest" << true << false << false;
        QTest::newRow("new brand") << "Medeco" << true << true << false;
        QTest::newRow("new brand without the right") << "Medeco" << false << false << false;
        QTest::newRow("new brand, Enter") << "Medeco" << true << true << true;
        QTest::newRow("prefix of a stored brand, Enter") << "Sch" << true << false << true;
    }
    void brandRuleOnLeavingTheBrandField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        QFETCH(bool, added);
        QFETCH(bool, byEnter);
        FreshStore fs;
        GuiServices services;
        // Only this right is set here, not giveAllRights, so the row without the right can turn it
        // off on its own.
        store::runState().CreateSystem = right;
        sql("INSERT INTO Manufacturer (Name) VALUES ('Schlage')");
        auto* w = openCreation();
        w->txtLockBrand->setFocus();
        // Selecting all first makes the typed text replace what the editable combo shows, so
        // CurrentLockBrand can be compared with the typed text exactly.
        w->txtLockBrand->lineEdit()->selectAll();
        QTest::keyClicks(w->txtLockBrand->lineEdit(), typed);
        if (byEnter) {
            w->txtSystemName->setText("Annex");
            w->txtNumberofPins->setText("5");
            w->txtMasterKey->setText("98731");
            // With name Annex, five pins and master 98731, Create passes its checks without any
            // warning, so exactly one system row is written and the brand rule is observed beside
            // it.
            QTest::keyClick(w->txtLockBrand->lineEdit(), Qt::Key_Return);
            QCOMPARE(fs.count("KeySystem"), 1);
            QCOMPARE(store::runState().CurrentLockBrand, typed);
            QCOMPARE(fs.count("Manufacturer"), added ? 2 : 1);
            QCOMPARE(bool(visibleWindow("frmManufacturer")), added);
            return;
        }
        // Leaving for the next field also refreshes the list there.
        w->txtMinimumPin->setFocus(Qt::TabFocusReason);
        QCOMPARE(store::runState().CurrentLockBrand, typed);
        QCOMPARE(fs.count("Manufacturer"), added ? 2 : 1);
        QCOMPARE(w->txtLockBrand->currentText(), typed);
        QCOMPARE(w->txtLockBrand->count(), added ? 2 : 1);
        QCOMPARE(bool(visibleWindow("frmManufacturer")), added);
        if (added) {
            // A newly added brand has blank Bottom0 and Top9, which concatenate to two blanks. It
            // lands at index 0, ahead of the brand stored before, and the manufacturer window
            // opens for it.
            QCOMPARE(fs.scalar("SELECT Bottom0 || Top9 FROM Manufacturer WHERE Name = 'Medeco'").toString(),
                     QString("  "));
            QCOMPARE(w->txtLockBrand->findText("Medeco"), 0);
        }
    }

    // Each row breaks one rule and gives the single OK message and the field that then holds
    // focus. A name that begins with a blank counts as no name, and 987 is too short for the
    // default six pins. For 9x1234 the cut-difference message is expected, not the letter message.
    // 987321 fails with maximum 8 because of its 9.
    void aFailingCheckShowsItsMessageAndFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "" << "9" << "987321" << "You Must enter a System name before continuing!"
                                 << "txtSystemName";
        QTest::newRow("name begins with a blank")
            << " Annex" << "9" << "987321" << "You Must enter a System name before continuing!" << "txtSystemName";
        QTest::newRow("three digits for six pins")
            << "Annex" << "9" << "987" << "You have selected a 6 Pin System so must enter 6 Digits" << "txtMasterKey";
        QTest::newRow("letter after a 9")
            << "Annex" << "9" << "9x1234"
            << "You have selected a 7 cut Safety Factor, You cannot use a  9 cut differance between adjoining cuts "
               "in the Master Key"
            << "txtMasterKey";
        QTest::newRow("letter") << "Annex" << "9" << "98721x" << "You can not use letters as a Master Key pin!"
                                << "txtMasterKey";
        QTest::newRow("above maximum 8")
            << "Annex" << "8" << "987321" << "You have selected an 8 as the maximum Pin Size so you can not use 9 as a master pin!"
            << "txtMasterKey";
    }
    void aFailingCheckShowsItsMessageAndFocus()
    {
        QFETCH(QString, name);
        QFETCH(QString, maximum);
        QFETCH(QString, master);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openCreation();
        w->txtSystemName->setText(name);
        w->txtMaximumPin->setText(maximum);
        w->txtMasterKey->setText(master);
        // Focus starts on a field that never fails, so the focus check below proves that Create
        // moved it.
        w->txtSafetyFactor->setFocus();
        const QStringList before = fieldTexts(w);
        click(w->cmdCreate);
        QCOMPARE(services.dialogs.texts(), QStringList{message});
        QCOMPARE(services.dialogs.boxes[0].buttons, ui::Buttons::OK);
        QCOMPARE(w->focusWidget()->objectName(), focus);
        QCOMPARE(fs.count("KeySystem"), 0);
        QCOMPARE(fs.count("Patterns"), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(fieldTexts(w), before);
    }

    // With the defaults minimum 0 and maximum 9, 654321 has no 9 or 8 among its leading digits but
    // does end in 1, so only the left warning shows. 555555 lacks both, so the right warning shows
    // and then the left one, whatever the first answer was. Creation happens only when every
    // answer is OK, and 987321 raises no warning.
    void warnings_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("created");
        const QString left = leftWarning("9", 8);
        const QString right = rightWarning("0", 1);
        QTest::newRow("defaults: left warning, Cancel") << "654321" << QList<int>{int(ui::Answer::Cancel)}
                                                        << QStringList{left} << false;
        QTest::newRow("defaults: left warning, OK") << "654321" << QList<int>{int(ui::Answer::OK)}
                                                    << QStringList{left} << true;
        QTest::newRow("both, Cancel then OK") << "555555" << QList<int>{int(ui::Answer::Cancel), int(ui::Answer::OK)}
                                              << QStringList{right, left} << false;
        QTest::newRow("both, OK then Cancel") << "555555" << QList<int>{int(ui::Answer::OK), int(ui::Answer::Cancel)}
                                              << QStringList{right, left} << false;
        QTest::newRow("both, OK twice") << "555555" << QList<int>{int(ui::Answer::OK), int(ui::Answer::OK)}
                                        << QStringList{right, left} << true;
        QTest::newRow("no warning") << "987321" << QList<int>{} << QStringList{} << true;
    }
    void warnings()
    {
        QFETCH(QString, master);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, warnings);
        QFETCH(bool, created);
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openCreation();
        w->txtSystemName->setText("Annex");
        w->txtMasterKey->setText(master);
        // Answers are queued before the click because the boxes are shown while Create runs, in
        // the order they appear.
        for (int a : answers)
            services.dialogs.answer(ui::Answer(a));
        const QStringList before = fieldTexts(w);
        click(w->cmdCreate);
        QCOMPARE(services.dialogs.texts(), warnings);
        for (const auto& box : services.dialogs.boxes)
            QCOMPARE(box.buttons, ui::Buttons::OKCancel);
        QCOMPARE(fs.count("KeySystem"), created ? 1 : 0);
        QCOMPARE(bool(visibleWindow("frmOpenFile")), created);
        if (!created) {
            QVERIFY(w->isVisible());
            QCOMPARE(fieldTexts(w), before);
            QCOMPARE(fs.count("Patterns"), 0);
        }
    }

    // Create with valid fields and a stored brand writes the system and its patterns, then hands
    // over to the catalogue without showing any message.
    void createWritesTheSystemAndOpensTheCatalogue()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(4, "Town Hall");
        sql("INSERT INTO Manufacturer (Name) VALUES ('Schlage')");
        auto* w = openCreation();
        w->txtSystemName->setText("Annex");
        w->txtSystemAddress->setText("1 Mill Lane");
        w->txtLockBrand->setEditText("Schlage");
        w->txtNumberofPins->setText("5");
        w->txtMasterKey->setText("98731");
        click(w->cmdCreate);
        QVERIFY(services.dialogs.boxes.isEmpty());

        // addSystemRows made four systems, so the new one is number 5.
        QCOMPARE(store::runState().CurrentSystemNumber, 5);
        // The last four characters, 0972, are minimum 0, maximum 9, safety 7 and increment 2, the
        // window's defaults from opensWithItsDefaults.
        QCOMPARE(fs.scalar("SELECT SystemName || '|' || Address || '|' || LockBrand || '|' || NumberOfPins || '|' "
                           "|| minimumpin || MaximumPin || SafetyFactor || PinIncrement FROM KeySystem "
                           "WHERE SystemID = 5")
                     .toString(),
                 QString("Annex|1 Mill Lane|Schlage|5|0972"));
        // The master key is not stored as typed; unscrambling the stored text gives back 98731.
        QCOMPARE(store::UnscrambleText(fs.scalar("SELECT MasterKey FROM KeySystem WHERE SystemID = 5").toString()),
                 QString("98731"));
        keying::KeyingParameters p;
        p.pinCount = 5;
        p.masterKey = "98731";
        // The expected count comes from generatePatterns with the same pin count, master key and
        // system number 5, so the test follows that function rather than a fixed number.
        QCOMPARE(countWhere("Patterns", "SystemNumber", 5), int(keying::generatePatterns(p, 5).size()));
        // A busy depth of zero shows that every busy state entered during creation was left.
        QCOMPARE(ui::busyDepth(), 0);

        auto* catalogue = qobject_cast<frmOpenFile*>(visibleWindow("frmOpenFile"));
        QVERIFY(catalogue);
        QCOMPARE(catalogue->lstSystemFiles->count(), 2);
        QCOMPARE(catalogue->lstSystemFiles->item(1)->text(), QString("Annex"));
        // The creation window is unloaded after the click returns, so it is polled. The end
        // service stays unused, unlike a Cancel with no system in cancelAndFrame.
        QVERIFY(waitFor([] { return !loadedWindow("frmCreateFile"); }));
        QCOMPARE(services.end.count, 0);
    }

    void aFailedCreationKeepsTheWindowAndWritesNothing()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        // The trigger lets the first 100 pattern rows in and aborts the next insert, so creation
        // fails part way through. The zero counts afterwards show that neither the system row nor
        // any written pattern remains.
        sql("CREATE TRIGGER fullDisk BEFORE INSERT ON Patterns WHEN (SELECT count(*) FROM Patterns) >= 100 "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        auto* w = openCreation();
        w->txtSystemName->setText("Annex");
        w->txtMasterKey->setText("987321");
        const QStringList before = fieldTexts(w);
        click(w->cmdCreate);
        QCOMPARE(services.dialogs.texts(), QStringList{"There has been an error in Creation Process"});
        QCOMPARE(fs.count("KeySystem"), 0);
        QCOMPARE(fs.count("Patterns"), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(fieldTexts(w), before);
        QVERIFY(!visibleWindow("frmOpenFile"));
        QCOMPARE(ui::busyDepth(), 0);
    }

    // No rights are granted, so Create starts disabled. Enabling it by hand and clicking shows
    // that the click itself also refuses, with no message and no row.
    void withoutTheRightCreateDoesNothing()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        QVERIFY(!w->cmdCreate->isEnabled());
        w->txtSystemName->setText("Annex");
        w->txtMasterKey->setText("987321");
        w->cmdCreate->setEnabled(true);
        click(w->cmdCreate);
        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(fs.count("KeySystem"), 0);
        // Random Master, Cancel and Help stay available.
        QVERIFY(w->cmdRandomMaster->isEnabled() && w->cmdCancel->isEnabled() && w->cmdHelp->isEnabled());
    }

    void cancelAndFrame_data()
    {
        QTest::addColumn<bool>("hasSystem");
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Cancel, no system") << false << false;
        QTest::newRow("Cancel, a system") << true << false;
        QTest::newRow("frame, no system") << false << true;
        QTest::newRow("frame, a system") << true << true;
    }
    void cancelAndFrame()
    {
        QFETCH(bool, hasSystem);
        QFETCH(bool, byFrame);
        FreshStore fs;
        GuiServices services;
        if (hasSystem)
            addSystemRows(1, "Town Hall");
        auto* w = openCreation();
        if (byFrame)
            w->close();
        else
            click(w->cmdCancel);
        // Cancel and closing the frame act alike. With no system stored, end is called once and no
        // catalogue shows; with a system, the catalogue shows instead.
        QCOMPARE(services.end.count, hasSystem ? 0 : 1);
        QCOMPARE(bool(visibleWindow("frmOpenFile")), hasSystem);
        QVERIFY(waitFor([] { return !loadedWindow("frmCreateFile"); }));
    }

    // Help is recorded by the help service, not shown. Exactly one call must be made, with the
    // ForceFile command, topic 70 and the path from helpFilePath.
    void helpShowsTopicSeventy()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        click(w->cmdHelp);
        QCOMPARE(services.help.calls.size(), 1);
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
        QCOMPARE(services.help.calls[0].topic, 70);
        QCOMPARE(services.help.calls[0].file, ui::helpFilePath());
    }

    void randomMaster()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        // 1499999 gives 499999: no low cut on the right, drawn again.
        services.random.values = {drawFor(1499999), drawFor(1987421)};
        click(w->cmdRandomMaster);
        // The leading 1 of the seven-digit draw is dropped and six digits are kept for six pins,
        // so 1987421 becomes 987421.
        QCOMPARE(w->txtMasterKey->text(), QString("987421"));
        // pos 2 shows both queued draws were used: the first was refused and the second kept.
        QCOMPARE(services.random.pos, size_t(2));
        QVERIFY(services.dialogs.boxes.isEmpty());

        typeInto(w->txtNumberofPins, "5");
        // With five pins, draw 1097531 leaves 097531, and its last five digits give 97531.
        services.random.values = {drawFor(1097531)};
        // pos is reset so the new list is read from its start.
        services.random.pos = 0;
        click(w->cmdRandomMaster);
        QCOMPARE(w->txtMasterKey->text(), QString("97531"));
    }

    void randomMasterGivesUpOnASourceThatNeverFits()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCreation();
        services.random.values = {drawFor(1499999)};
        click(w->cmdRandomMaster);
        // The source only ever offers the refused draw, so one message box is shown and the master
        // field keeps the last digits drawn, 499999.
        QCOMPARE(services.dialogs.boxes.size(), 1);
        QCOMPARE(w->txtMasterKey->text(), QString("499999"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot, each _data slot feeding
// rows to the test of the same name.
QTEST_MAIN(TestCreateFile)
#include "tst_createfile.moc"
