// The About box and the terms of use: what they say (the versions of the
// libraries the program really runs on, the store in use), what the
// clipboard gets, the keyboard and what a screen reader reads; and F1, which
// asks for help on the window in front.
#include "access/About.h"
#include "access/frmAbout.h"
#include "access/frmLicense.h"
#include "support/GuiTest.h"
#include "store/ChangeLog.h"
#include "store/PinSizes.h"
#include "support/TestStore.h"
#include "ui/Controls.h"
#include "ui/HelpKey.h"
#include "ui/Navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <sodium.h>

namespace {

QString readerName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

frmAbout* openAbout()
{
    ui::navigator().open(ui::Window::frmAbout);
    return qobject_cast<frmAbout*>(visibleWindow("frmAbout"));
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void theBoxTellsTheVersionsAndTheStore()
    {
        FreshStore fs;
        GuiServices services;
        frmAbout* w = openAbout();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("About Cylindra"));
        QCOMPARE(w->lblVersion->text(), QStringLiteral(CYL_VERSION));
        QCOMPARE(w->lblQt->text(), QString::fromLatin1(qVersion()));
        // The SQLite the store talks to, asked through the store itself.
        QCOMPARE(w->lblSQLite->text(), FreshStore::scalar("SELECT sqlite_version()").toString());
        QCOMPARE(w->lblSodium->text(), QString::fromLatin1(sodium_version_string()));
        QVERIFY(w->lblOS->text().contains(QSysInfo::kernelVersion()));
        QCOMPARE(readerName(w->lblStorePath), fs.path());
        const QString bytes = QLocale(QLocale::English).toString(QFileInfo(fs.path()).size());
        QVERIFY2(w->lblStoreSize->text().contains(bytes + " bytes"), qPrintable(w->lblStoreSize->text()));

        // A screen reader reads the values, each described by its caption.
        QCOMPARE(readerName(w->lblVersion), QStringLiteral(CYL_VERSION));
        QCOMPARE(readerName(w->lblSQLite), w->lblSQLite->text());
        QCOMPARE(w->lblSQLite->accessibleDescription(), QStringLiteral("SQLite"));
        QCOMPARE(readerName(w->cmdCopy), QStringLiteral("Copy to Clipboard"));
    }

    void copyPutsEveryFactOnTheClipboard()
    {
        FreshStore fs;
        GuiServices services;
        frmAbout* w = openAbout();
        QVERIFY(w);
        QApplication::clipboard()->setText("something else");
        QCOMPARE(w->cmdCopy->shortcut(), QKeySequence("Alt+C"));
        w->cmdCopy->click();
        QCOMPARE(w->lblCopied->text(), QStringLiteral("Copied to the clipboard."));
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, w->report());
        for (QLabel* value : {w->lblOS, w->lblQt, w->lblSQLite, w->lblSodium, w->lblStoreSize})
            QVERIFY2(copied.contains(value->text()), qPrintable(value->text()));
        QVERIFY(copied.startsWith("Cylindra " CYL_VERSION "\n"));
        QVERIFY(copied.contains("Store: " + fs.path() + "\n"));
        QVERIFY(copied.contains("libsodium: " + QString::fromLatin1(sodium_version_string())));
        QCOMPARE(w->lblCopied->text(), QStringLiteral("Copied to the clipboard."));
    }

    void withoutAStoreTheBoxSaysSo()
    {
        AboutFacts f;
        f.version = "0.1";
        const QStringList lines = aboutLines(f);
        QVERIFY(lines.contains("Store: none open"));
        QVERIFY(lines.contains("Store size: -"));
    }

    // The box shows the head of the open store's change log as it is when
    // the box is shown, and the clipboard gets the same.
    void theBoxShowsTheChangeLogHead()
    {
        FreshStore fs;
        GuiServices services;
        store::addBrandIfNew("Yale");
        store::addBrandIfNew("Abus");
        const QString head = store::changeLogHeadText(store::changeLogHead());
        QVERIFY2(head.startsWith("#2 ") && head.size() == 19, qPrintable(head));
        frmAbout* w = openAbout();
        QVERIFY(w);
        QCOMPARE(w->lblChangeLogHead->text(), head);
        QCOMPARE(w->lblChangeLogHead->accessibleDescription(), QStringLiteral("Change log head"));
        QVERIFY(w->report().contains("\nChange log head: " + head + "\n"));
        w->close();

        AboutFacts none;
        QVERIFY(aboutLines(none).contains("Change log head: -"));
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0 bytes";
        QTest::newRow("one") << qint64(1) << "1 byte";
        QTest::newRow("under a kilobyte") << qint64(1023) << "1,023 bytes";
        QTest::newRow("a kilobyte") << qint64(1024) << "1.0 kB (1,024 bytes)";
        QTest::newRow("a store") << qint64(1642496) << "1.6 MB (1,642,496 bytes)";
        QTest::newRow("unknown") << qint64(-1) << "unknown";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::sizeText(bytes), text);
    }

    void keysClose_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::newRow("About, Enter") << "frmAbout" << int(Qt::Key_Return);
        QTest::newRow("About, Escape") << "frmAbout" << int(Qt::Key_Escape);
        QTest::newRow("terms, Enter") << "frmLicense" << int(Qt::Key_Return);
        QTest::newRow("terms, Escape") << "frmLicense" << int(Qt::Key_Escape);
    }
    void keysClose()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        FreshStore fs;
        GuiServices services;
        ui::navigator().open(window == "frmAbout" ? ui::Window::frmAbout : ui::Window::frmLicense);
        QWidget* w = visibleWindow(window);
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // OK has the focus, so Enter is OK.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(waitFor([&] { return !visibleWindow(window); }));
    }

    void theTermsAreMitWithYearAndName()
    {
        FreshStore fs;
        GuiServices services;
        ui::navigator().open(ui::Window::frmLicense);
        auto* w = qobject_cast<frmLicense*>(visibleWindow("frmLicense"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("License Agreement"));
        const QString text = w->txtLicense->toPlainText();
        QVERIFY(text.startsWith("MIT License"));
        QVERIFY(text.contains("Copyright (c) 2026 The Cylindra project"));
        QVERIFY(text.contains("THE SOFTWARE IS PROVIDED \"AS IS\""));
        QCOMPARE(text, licenseText());
        // Tab goes from OK into the text and on to OK again, never stopping
        // to type a tab into the text.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->cmdOK);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtLicense);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmdOK);
        // Read-only: typing leaves the terms as they are.
        w->txtLicense->setFocus();
        QTest::keyClicks(w->txtLicense, "changed");
        QTest::keyClick(w->txtLicense, Qt::Key_Delete);
        QCOMPARE(w->txtLicense->toPlainText(), text);
        QCOMPARE(readerName(w->txtLicense), QStringLiteral("Terms of use"));
    }

    // F1 presses the Help button of the window in front (its topic is the
    // button's), and on a window without one opens the help at the window.
    void f1AsksForTheFrontWindowsHelp()
    {
        FreshStore fs;
        GuiServices services;
        ui::installHelpKey();
        ui::navigator().open(ui::Window::frmCreateFile);
        QWidget* create = visibleWindow("frmCreateFile");
        QVERIFY(create);
        QApplication::setActiveWindow(create);
        QVERIFY(QTest::qWaitForWindowActive(create));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(services.help.calls.size(), 1);
        QCOMPARE(services.help.calls[0].topic, 70);
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);

        frmAbout* about = openAbout();
        QVERIFY(about);
        QApplication::setActiveWindow(about);
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(services.help.calls.size(), 2);
        QCOMPARE(services.help.calls[1].topic, 0);
        QVERIFY(visibleWindow("frmAbout")); // F1 is not taken as Enter or Escape

        // A button is the window's Help button because it was made as one,
        // not because of its caption.
        QWidget plain;
        auto* lookalike = ui::button(&plain, QStringLiteral("cmdOther"), QStringLiteral("&Help"));
        int pressed = 0;
        QObject::connect(lookalike, &QPushButton::clicked, [&pressed] { ++pressed; });
        plain.show();
        QApplication::setActiveWindow(&plain);
        QVERIFY(QTest::qWaitForWindowActive(&plain));
        lookalike->setFocus();
        QTest::keyClick(lookalike, Qt::Key_F1);
        QCOMPARE(pressed, 0);
        QCOMPARE(services.help.calls.size(), 3);
        QCOMPARE(services.help.calls[2].topic, 0);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
