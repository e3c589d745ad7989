// The help document and its window: every topic number the program's windows
// pass has its section, the document holds together, and the window opens at
// the asked section, finds keywords and words, and works from the keyboard.
#include "support/GuiTest.h"
#include "support/TestStore.h"
#include "ui/HelpViewer.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <map>

namespace {

const QString helpFile = QStringLiteral(CYL_HELP_FILE);

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// ---------------------------------------------------------------------------
// Finding the topic numbers that the program's code passes to the help.

// The source with its comments blanked out (strings kept), so that a help
// call in a comment does not count and line numbers stay.
QString withoutComments(const QString& code)
{
    QString out = code;
    enum { Code, Line, Block, String, Char } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                state = Line;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = Block;
            else if (c == QLatin1Char('"'))
                state = String;
            else if (c == QLatin1Char('\''))
                state = Char;
            if (state == Line || state == Block)
                out[i] = QLatin1Char(' ');
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            else
                out[i] = QLatin1Char(' ');
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            } else if (c != QLatin1Char('\n')) {
                out[i] = QLatin1Char(' ');
            }
            break;
        case String:
        case Char:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == String ? '"' : '\''))
                state = Code;
            break;
        }
    }
    return out;
}

// The arguments of the call whose opening parenthesis is at open, split at
// the top level; the end of the call in end.
QStringList callArguments(const QString& code, int open, int* end)
{
    QStringList args;
    QString current;
    int depth = 0;
    for (int i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            if (depth++ > 0)
                current += c;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0) {
                if (!current.trimmed().isEmpty() || !args.isEmpty())
                    args << current.trimmed();
                *end = i;
                return args;
            }
            current += c;
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    *end = code.size();
    return args;
}

struct TopicScan {
    std::map<int, QStringList> topics; // topic number -> where it is passed
    QStringList unresolved;            // help calls whose topic cannot be told
};

// Reads every help call in files (path -> source). A help call is a call of a
// function whose name holds "help" (ui::showHelp, frmMain::helpCall, ...)
// with an argument naming a HelpCommand, the argument after it being the
// topic; or a one-argument call (helpCall(210)); or the HelpContextID property
// set on a Help button. A topic is a number, a named constant (constexpr or
// const), or a parameter passed through from the caller.
TopicScan scanTopics(const std::map<QString, QString>& files)
{
    std::map<QString, QString> code;
    for (const auto& [path, text] : files)
        code[path] = withoutComments(text);

    // Named constants by name, with the file of each: two windows may both
    // call theirs HelpTopic.
    QHash<QString, QList<QPair<QString, int>>> constants;
    static const QRegularExpression constantDecl(QString::fromLatin1(
        "\\b(?:constexpr|const)\\b[^;=(){}]*?\\b(\\w+)\\s*(?:=\\s*|\\{\\s*)(\\d+)\\s*\\}?\\s*;"));
    for (const auto& [path, text] : code)
        for (auto it = constantDecl.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            constants[m.captured(1)].append({path, m.captured(2).toInt()});
        }

    // A topic kept in a field of a description (kind.helpTopic = 160;): each
    // number assigned is a topic, and a call passing the field passes them on.
    QSet<QString> topicFields;
    static const QRegularExpression fieldAssignment(
        QString::fromLatin1("[.>](\\w*[Hh]elp[Tt]opic)\\s*=\\s*(\\d+)\\s*;"));
    QList<QPair<int, QString>> assignedTopics; // topic, where
    for (const auto& [path, text] : code)
        for (auto it = fieldAssignment.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            topicFields << m.captured(1);
            assignedTopics.append({m.captured(2).toInt(),
                                   QStringLiteral("%1:%2")
                                       .arg(QFileInfo(path).fileName())
                                       .arg(text.left(m.capturedStart(0)).count(QLatin1Char('\n')) + 1)});
        }

    static const QRegularExpression helpCall(QString::fromLatin1("\\b(\\w*[Hh]elp\\w*)\\s*\\("));
    static const QRegularExpression property(QString::fromLatin1("\"HelpContextID\"\\s*,\\s*([^)]+)\\)"));
    static const QRegularExpression declaration(
        QString::fromLatin1("^(?:const\\s+)?[A-Za-z_][\\w:<>]*\\s*[&*]?\\s+[&*]?[A-Za-z_]\\w*(?:\\s*=.*)?$"));
    static const QRegularExpression number(QString::fromLatin1("^\\d+$"));
    static const QRegularExpression name(QString::fromLatin1("^[A-Za-z_][\\w:]*$"));

    TopicScan scan;
    for (const auto& [path, text] : code) {
        const auto where = [&](int pos) {
            return QStringLiteral("%1:%2")
                .arg(QFileInfo(path).fileName())
                .arg(text.left(pos).count(QLatin1Char('\n')) + 1);
        };
        // A topic argument: its number, -1 when it is passed through, or -2
        // when it cannot be told.
        const auto topicOf = [&](const QString& arg, int pos) {
            if (number.match(arg).hasMatch())
                return arg.toInt();
            static const QRegularExpression member(
                QString::fromLatin1("^[\\w:]+(?:(?:\\.|->)\\w+)*(?:\\.|->)(\\w+)$"));
            if (const auto m = member.match(arg); m.hasMatch() && topicFields.contains(m.captured(1)))
                return -1;
            if (!name.match(arg).hasMatch())
                return -2;
            const QString id = arg.section(QStringLiteral("::"), -1);
            // The constant of this file or of its header, else the only one
            // of that name; several elsewhere cannot be told apart.
            const QString stem =
                QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName();
            QList<int> values;
            for (const auto& [file, value] : constants.value(id))
                if (QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() == stem)
                    values << value;
            if (values.isEmpty())
                for (const auto& [file, value] : constants.value(id))
                    values << value;
            if (values.size() == 1)
                return values.first();
            if (values.size() > 1)
                return -2;
            // A parameter or local of the enclosing function, read back from
            // the call: a declared value counts, a bare declaration passes
            // the caller's number on.
            const QString before = text.left(pos);
            const QRegularExpression local(
                QString::fromLatin1("\\b[\\w:<>]+[\\s&*]+%1\\s*(?:=\\s*(\\d+))?\\s*[,)=;]")
                    .arg(QRegularExpression::escape(id)));
            QRegularExpressionMatch last;
            for (auto it = local.globalMatch(before.right(3000)); it.hasNext();)
                last = it.next();
            if (last.hasMatch())
                return last.captured(1).isEmpty() ? -1 : last.captured(1).toInt();
            return -2;
        };
        const auto record = [&](const QString& arg, int pos) {
            const int topic = topicOf(arg, pos);
            if (topic == -2)
                scan.unresolved << where(pos) + QStringLiteral(": ") + arg;
            else if (topic > 0)
                scan.topics[topic] << where(pos);
        };

        for (auto it = helpCall.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            int end = 0;
            const QStringList args = callArguments(text, m.capturedEnd(0) - 1, &end);
            if (args.isEmpty())
                continue;
            if (std::any_of(args.cbegin(), args.cend(),
                            [](const QString& a) { return declaration.match(a).hasMatch(); }))
                continue; // a declaration or definition, not a call
            int command = -1;
            for (int i = 0; i < args.size() && command < 0; ++i)
                if (args[i].contains(QStringLiteral("HelpCommand")))
                    command = i;
            if (command >= 0) {
                if (command + 1 < args.size())
                    record(args[command + 1], m.capturedStart(0));
            } else if (args.size() == 1 && !args[0].contains(QLatin1Char('"'))) {
                record(args[0], m.capturedStart(0));
            }
        }
        for (auto it = property.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            record(m.captured(1).trimmed(), m.capturedStart(0));
        }
    }
    for (const auto& [topic, where] : assignedTopics)
        scan.topics[topic] << where;
    return scan;
}

std::map<QString, QString> programSources()
{
    std::map<QString, QString> files;
    for (const QString& folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator it(QDir(QStringLiteral(CYL_SOURCE_DIR)).filePath(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = readText(path);
        }
    }
    return files;
}

QSet<QString> documentAnchors(const QString& html)
{
    QSet<QString> anchors;
    static const QRegularExpression anchor(QString::fromLatin1("<a\\s[^>]*?\\bname\\s*=\\s*\"([^\"]+)\""));
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

ui::HelpViewer* openViewer(ui::HelpCommand command, int topic, const QString& caller = {})
{
    ui::HelpViewer::showHelp(helpFile, command, topic, caller);
    return ui::HelpViewer::instance();
}

void closeViewer()
{
    if (ui::HelpViewer* v = ui::HelpViewer::instance())
        delete v;
}

QString sectionTitle(ui::HelpViewer* v, const QString& anchor)
{
    for (const auto& s : v->sections())
        if (s.anchor == anchor)
            return s.title;
    return {};
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closeViewer(); }

    // ---- the topic numbers of the code ----

    void scannerReadsEveryShapeOfHelpCall_data()
    {
        QTest::addColumn<QStringList>("files"); // path, source, path, source, ...
        QTest::addColumn<QList<int>>("topics");
        QTest::addColumn<int>("unresolved");
        QTest::newRow("number") << QStringList{"a.cpp",
                                               "void f() { ui::showHelp(ui::HelpCommand::Context, 80); }"}
                                << QList<int>{80} << 0;
        QTest::newRow("constant in the header")
            << QStringList{"a.h", "class A { static constexpr int helpTopic = 370; };", "a.cpp",
                           "void A::help() { ui::showHelp(ui::HelpCommand::Context, helpTopic); }"}
            << QList<int>{370} << 0;
        QTest::newRow("two windows, each with its HelpTopic")
            << QStringList{"p/frmPinningChart.cpp",
                           "constexpr int HelpTopic = 300;\nvoid f() { ui::helpCall(HelpTopic); }",
                           "a/frmManufacturer.cpp",
                           "namespace { constexpr int HelpTopic = 370; }\nvoid g() { "
                           "ui::helpCall(HelpTopic); }",
                           "a/frmDepartments.h",
                           "struct D { static constexpr int helpTopic = 80; };",
                           "a/frmDepartments.cpp",
                           "void D::help() { ui::helpCall(helpTopic); }"}
            << QList<int>{80, 300, 370} << 0;
        QTest::newRow("a name two other files give different numbers")
            << QStringList{"a.h",   "constexpr int Topic = 1;",         "b.h", "constexpr int Topic = 2;",
                           "c.cpp", "void f() { ui::helpCall(Topic); }"}
            << QList<int>{} << 1;
        QTest::newRow("one-argument helper")
            << QStringList{"a.cpp", "void f() { frmMain::helpCall(160); }"} << QList<int>{160} << 0;
        QTest::newRow("topic passed on from the caller")
            << QStringList{"a.cpp", "void frmMain::helpCall(int topic)\n{\n    "
                                    "ui::showHelp(ui::HelpCommand::ForceFile, topic);\n}"}
            << QList<int>{} << 0;
        QTest::newRow("local with a value")
            << QStringList{"a.cpp",
                           "void f() { int topic = 110; ui::showHelp(ui::HelpCommand::Context, topic); }"}
            << QList<int>{110} << 0;
        QTest::newRow("recorded on the Help button")
            << QStringList{"a.cpp", "void f() { cmdHelp->setProperty(\"HelpContextID\", 150); }"}
            << QList<int>{150} << 0;
        QTest::newRow("kept in a field of a description")
            << QStringList{"w/frmDoorsList.cpp",    "void f(Kind& k) { k.helpTopic = 160; }",
                           "w/frmKeysbyUsers.cpp",  "void g(Kind& k) { k.helpTopic = 150; }",
                           "w/SelectionWindow.cpp", "void h() { ui::helpCall(this->kind.helpTopic); }"}
            << QList<int>{150, 160} << 0;
        QTest::newRow("a field no topic is assigned to")
            << QStringList{"a.cpp", "void f() { ui::helpCall(this->kind.topic); }"} << QList<int>{} << 1;
        QTest::newRow("no topic") << QStringList{"a.cpp",
                                                 "void f() { ui::showHelp(ui::HelpCommand::ForceFile); }"}
                                  << QList<int>{} << 0;
        QTest::newRow("in a comment")
            << QStringList{"a.cpp", "// ui::showHelp(ui::HelpCommand::Context, 999);\n/* helpCall(998); */"}
            << QList<int>{} << 0;
        QTest::newRow("declaration") << QStringList{"a.h",
                                                    "void showHelp(HelpCommand command, int topic = 0);"}
                                     << QList<int>{} << 0;
        QTest::newRow("topic the scan cannot tell")
            << QStringList{"a.cpp", "void f() { ui::showHelp(ui::HelpCommand::Context, topicFor(kind)); }"}
            << QList<int>{} << 1;
        QTest::newRow("several files and calls")
            << QStringList{"a.cpp",
                           "void f() { helpCall(10); ui::showHelp(ui::HelpCommand::PartialKey, 0); }",
                           "b.cpp", "void g() { helpCall(210); }"}
            << QList<int>{10, 210} << 0;
    }
    void scannerReadsEveryShapeOfHelpCall()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<int>, topics);
        QFETCH(int, unresolved);
        std::map<QString, QString> sources;
        for (int i = 0; i + 1 < files.size(); i += 2)
            sources[files[i]] = files[i + 1];
        const TopicScan scan = scanTopics(sources);
        QList<int> found;
        for (const auto& [topic, places] : scan.topics)
            found << topic;
        QCOMPARE(found, topics);
        QCOMPARE(scan.unresolved.size(), unresolved);
    }

    void everyTopicTheCodePassesHasItsSection()
    {
        const TopicScan scan = scanTopics(programSources());
        QVERIFY2(scan.unresolved.isEmpty(),
                 qPrintable(
                     QStringLiteral("Help calls whose topic number cannot be read; write it as a number or a "
                                    "named constant: ") +
                     scan.unresolved.join(QStringLiteral("; "))));
        // The main window's Help button and Help menu always pass topics.
        QVERIFY2(!scan.topics.empty(), "no help call with a topic number found in the sources");
        const QSet<QString> anchors = documentAnchors(readText(helpFile));
        QVERIFY2(!anchors.isEmpty(), qPrintable(QStringLiteral("cannot read ") + helpFile));
        QStringList missing;
        for (const auto& [topic, places] : scan.topics) {
            qInfo("topic %d: %s", topic, qPrintable(places.join(QStringLiteral(", "))));
            if (!anchors.contains(ui::HelpViewer::topicAnchor(topic)))
                missing << QStringLiteral("topic %1 (%2)").arg(topic).arg(places.join(QStringLiteral(", ")));
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no section for ") + missing.join(QStringLiteral("; "))));
    }

    // ---- the document holds together ----

    void documentLinksPicturesAndKeywordsResolve()
    {
        const QString html = readText(helpFile);
        const QSet<QString> anchors = documentAnchors(html);
        QVERIFY(!anchors.isEmpty());

        QStringList broken;
        static const QRegularExpression link(QString::fromLatin1("href\\s*=\\s*\"#([^\"]+)\""));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (!anchors.contains(target))
                broken << QStringLiteral("link #") + target;
        }
        // Every picture is there, and every picture shipped is shown.
        const QDir folder = QFileInfo(helpFile).dir();
        QSet<QString> shown;
        static const QRegularExpression picture(
            QString::fromLatin1("<img\\s[^>]*?\\bsrc\\s*=\\s*\"([^\"]+)\""));
        for (auto it = picture.globalMatch(html); it.hasNext();) {
            const QString src = it.next().captured(1);
            shown.insert(QFileInfo(folder.filePath(src)).canonicalFilePath());
            if (!QFileInfo(folder.filePath(src)).isFile())
                broken << QStringLiteral("picture ") + src;
        }
        for (const QFileInfo& f :
             QDir(folder.filePath(QStringLiteral("pictures"))).entryInfoList(QDir::Files))
            if (!shown.contains(f.canonicalFilePath()))
                broken << QStringLiteral("picture not shown: ") + f.fileName();
        const auto entries = ui::HelpViewer::readIndex(html);
        QVERIFY(entries.size() > 50);
        for (const auto& e : entries)
            if (!anchors.contains(e.anchor))
                broken << QStringLiteral("index keyword without anchor: ") + e.keyword;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));

        // Every heading can be gone to, and no anchor is used twice.
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        for (const auto& s : v->sections())
            QVERIFY2(!s.anchor.isEmpty(), qPrintable(QStringLiteral("heading without anchor: ") + s.title));
        static const QRegularExpression anchor(
            QString::fromLatin1("<a\\s[^>]*?\\bname\\s*=\\s*\"([^\"]+)\""));
        QStringList seen;
        for (auto it = anchor.globalMatch(html); it.hasNext();)
            seen << it.next().captured(1);
        QCOMPARE(seen.size(), anchors.size());
    }

    // ---- the help window ----

    void opensWhereTheCallerAsks_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("section");
        using C = ui::HelpCommand;
        for (const int topic : {10, 70, 80, 110, 150, 160, 210, 300, 370})
            QTest::addRow("Context %d", topic)
                << int(C::Context) << topic << QString() << ui::HelpViewer::topicAnchor(topic);
        QTest::newRow("ForceFile with a topic") << int(C::ForceFile) << 210 << QString() << "topic210";
        QTest::newRow("the window without a number") << int(C::ForceFile) << 0 << "frmPermissions"
                                                     << "frmPermissions";
        QTest::newRow("company window") << int(C::ForceFile) << 0 << "frmCompanyInfo"
                                        << "frmCompanyInfo";
        QTest::newRow("doors window") << int(C::ForceFile) << 0 << "frmDoors"
                                      << "frmDoors";
        QTest::newRow("key users window") << int(C::ForceFile) << 0 << "frmKeyUsers"
                                          << "frmKeyUsers";
        QTest::newRow("a window without a section") << int(C::ForceFile) << 0 << "frmNothing"
                                                    << "topic10";
        QTest::newRow("a number without a section") << int(C::Context) << 9999 << QString() << "topic10";
        QTest::newRow("Contents") << int(C::Contents) << 0 << "frmDoors"
                                  << "topic10";
    }
    void opensWhereTheCallerAsks()
    {
        QFETCH(int, command);
        QFETCH(int, topic);
        QFETCH(QString, caller);
        QFETCH(QString, section);
        // Start somewhere else, so that the window really moves.
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Context, 370);
        QVERIFY(v);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic370"));
        ui::HelpViewer::showHelp(helpFile, ui::HelpCommand(command), topic, caller);
        QCOMPARE(ui::HelpViewer::instance(), v); // one help window
        QTRY_COMPARE(v->currentSection(), section);
        QVERIFY(v->isVisible());
        const QString title = sectionTitle(v, section);
        QVERIFY(!title.isEmpty());
        // The title bar names the section, but not the first page twice.
        QCOMPARE(v->windowTitle(), title == QLatin1String("Cylindra Help")
                                       ? title
                                       : QStringLiteral("Cylindra Help - ") + title);
        QVERIFY(v->tvwContents->currentItem());
        QCOMPARE(v->tvwContents->currentItem()->text(0), title);
    }

    void theHelpServiceOpensTheProgramsHelpFile()
    {
        // The real service reads the file beside the program; beside the test
        // there is none: no help window, and a message says where it looked.
        GuiServices services;
        ui::useRealServices();
        ui::services().dialogs = &services.dialogs;
        QVERIFY(ui::helpFilePath().endsWith(QStringLiteral("help/Cylindra-help.html")));
        QVERIFY(!QFileInfo::exists(ui::helpFilePath()));
        ui::showHelp(ui::HelpCommand::Context, 70);
        QVERIFY(!ui::HelpViewer::instance());
        QCOMPARE(services.dialogs.boxes.size(), 1);
        QVERIFY2(services.dialogs.boxes[0].text.contains(QDir::toNativeSeparators(ui::helpFilePath())),
                 qPrintable(services.dialogs.boxes[0].text));
        services.dialogs.boxes.clear();
        // The same service on the built program's document opens it.
        ui::services().help->showHelp(helpFile, ui::HelpCommand::Context, 70);
        QVERIFY(ui::HelpViewer::instance());
        QTRY_COMPARE(ui::HelpViewer::instance()->currentSection(), QStringLiteral("topic70"));
    }

    // A help file that is missing or cannot be read: no window, and one
    // message that names the file looked for and says what is wrong.
    void helpThatCannotBeReadSaysWhereItLooked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("a folder in its place") << "folder" << "is not a file";
        QTest::newRow("unreadable") << "unreadable" << "cannot be read";
    }
    void helpThatCannotBeReadSaysWhereItLooked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("help/Cylindra-help.html"));
        QDir().mkpath(QFileInfo(file).path());
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == "unreadable") {
            QVERIFY(QFile::copy(helpFile, file));
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this account reads any file (root): no unreadable file to test");
        }
        GuiServices services;
        ui::useRealServices();
        ui::services().dialogs = &services.dialogs;
        for (const ui::HelpCommand command : {ui::HelpCommand::Context, ui::HelpCommand::Contents,
                                              ui::HelpCommand::PartialKey, ui::HelpCommand::ForceFile}) {
            services.dialogs.boxes.clear();
            ui::services().help->showHelp(file, command, 70);
            QVERIFY(!ui::HelpViewer::instance());
            QCOMPARE(services.dialogs.boxes.size(), 1);
            const RecordedBox box = services.dialogs.boxes[0];
            QVERIFY2(box.text.contains(QDir::toNativeSeparators(file)) && box.text.contains(why),
                     qPrintable(box.text));
            QCOMPARE(box.buttons, ui::Buttons::OK);
        }
    }

    void keywordSearchOpensTheIndex()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Context, 10);
        QVERIFY(v);
        ui::HelpViewer::showHelp(helpFile, ui::HelpCommand::PartialKey, 0);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagIndex"));
        QVERIFY(v->txtKeyword->text().isEmpty());
        QVERIFY(v->lstIndex->count() > 50);
        // Alphabetical, letter case ignored.
        for (int i = 1; i < v->lstIndex->count(); ++i)
            QVERIFY2(QString::compare(v->lstIndex->item(i - 1)->text(), v->lstIndex->item(i)->text(),
                                      Qt::CaseInsensitive) <= 0,
                     qPrintable(v->lstIndex->item(i)->text()));
    }

    void indexFindsAKeyword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("section");
        QTest::newRow("first letters") << "safe"
                                       << "safety factor"
                                       << "masterkeying";
        QTest::newRow("other letter case") << "PINNING RU"
                                           << "pinning rule"
                                           << "pinningrule";
        QTest::newRow("a message") << "sorry"
                                   << "Sorry - Cylindra could not be opened"
                                   << "cannotopen";
        QTest::newRow("a window's name") << "Key Issue Chart"
                                         << "Key Issue Chart"
                                         << "topic160";
        QTest::newRow("a master level") << "grand"
                                        << "Grand Master"
                                        << "levels";
        QTest::newRow("inside a keyword") << "vintrelo"
                                          << "vintrelo"
                                          << "logon";
    }
    void indexFindsAKeyword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, section);
        ui::HelpViewer* v = openViewer(ui::HelpCommand::PartialKey, 0);
        QVERIFY(v);
        QTest::keyClicks(v->txtKeyword, typed);
        QVERIFY(v->lstIndex->currentItem());
        QVERIFY2(v->lstIndex->currentItem()->text().startsWith(entry, Qt::CaseInsensitive),
                 qPrintable(v->lstIndex->currentItem()->text()));
        QTest::keyClick(v->txtKeyword, Qt::Key_Return);
        QTRY_COMPARE(v->currentSection(), section);
    }

    void indexArrowsMoveThroughTheList()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::PartialKey, 0);
        QVERIFY(v);
        QTest::keyClicks(v->txtKeyword, QStringLiteral("backup"));
        const int row = v->lstIndex->currentRow();
        QTest::keyClick(v->txtKeyword, Qt::Key_Down);
        QCOMPARE(v->lstIndex->currentRow(), row + 1);
        QTest::keyClick(v->txtKeyword, Qt::Key_Up);
        QTest::keyClick(v->txtKeyword, Qt::Key_Up);
        QCOMPARE(v->lstIndex->currentRow(), row - 1);
        QTest::mouseClick(v->cmdDisplay, Qt::LeftButton);
        const QString anchor = v->lstIndex->currentItem()->data(Qt::UserRole).toString();
        QVERIFY(v->hasAnchor(anchor));
        QTRY_COMPARE(v->currentSection(), v->sectionOf(anchor));
    }

    void searchFindsTheSectionsWithEveryWord_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("section");
        QTest::newRow("one word") << "shear"
                                  << "masterkeying";
        QTest::newRow("two words anywhere in a section") << "bottom 644222"
                                                         << "pinningchart";
        QTest::newRow("letter case ignored") << "DATABASE IS LOCKED"
                                             << "cannotopen";
        QTest::newRow("a message") << "Recomended"
                                   << "selecting";
        QTest::newRow("the worked example's key") << "010103"
                                                  << "pinningrule";
    }
    void searchFindsTheSectionsWithEveryWord()
    {
        QFETCH(QString, words);
        QFETCH(QString, section);
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        v->sidePanel->setCurrentIndex(2);
        QTest::keyClicks(v->txtSearch, words);
        QTest::keyClick(v->txtSearch, Qt::Key_Return);
        QVERIFY(v->lstFound->count() > 0);
        QStringList found;
        const QString text = v->browser()->document()->toPlainText();
        for (int i = 0; i < v->lstFound->count(); ++i) {
            const int index = v->lstFound->item(i)->data(Qt::UserRole + 1).toInt();
            const auto& s = v->sections().at(index);
            found << s.anchor;
            for (const QString& w : words.split(QLatin1Char(' ')))
                QVERIFY2(text.mid(s.start, s.end - s.start).contains(w, Qt::CaseInsensitive),
                         qPrintable(s.title));
        }
        QVERIFY2(found.contains(section), qPrintable(found.join(QLatin1Char(','))));
        // Enter shows the first section found with the words marked.
        QTRY_COMPARE(v->currentSection(), found.first());
        QVERIFY(!v->browser()->extraSelections().isEmpty());
        const QString marked = v->browser()->textCursor().selectedText();
        QVERIFY2(words.split(QLatin1Char(' ')).contains(marked, Qt::CaseInsensitive), qPrintable(marked));
        // A click on another section found goes there.
        const int row = found.indexOf(section);
        v->lstFound->scrollToItem(v->lstFound->item(row));
        QTest::mouseClick(v->lstFound->viewport(), Qt::LeftButton, {},
                          v->lstFound->visualItemRect(v->lstFound->item(row)).center());
        QTRY_COMPARE(v->currentSection(), section);
    }

    void searchSaysWhenNothingIsFound()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        QCOMPARE(v->search(QStringLiteral("shear zebra")), 0);
        QCOMPARE(v->lstFound->count(), 0);
        QCOMPARE(v->lblFound->text(), QStringLiteral("No section holds all of these words."));
        QCOMPARE(v->search(QStringLiteral("   ")), 0);
        QCOMPARE(v->lblFound->text(), QStringLiteral("Type one or more words, then press Enter."));
    }

    void contentsAndLinksNavigateAndBackReturns()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic10"));
        QVERIFY(v->tvwContents->topLevelItemCount() > 10);
        QTreeWidgetItem* target = nullptr;
        for (QTreeWidgetItemIterator it(v->tvwContents); *it; ++it)
            if ((*it)->text(0) == sectionTitle(v, QStringLiteral("logoff")))
                target = *it;
        QVERIFY(target);
        v->tvwContents->setCurrentItem(target);
        QTest::keyClick(v->tvwContents, Qt::Key_Return);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("logoff"));
        QTRY_VERIFY(v->cmdBack->isEnabled());
        QTest::mouseClick(v->cmdBack, Qt::LeftButton);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic10"));
        QVERIFY(v->cmdForward->isEnabled());
        QTest::mouseClick(v->cmdForward, Qt::LeftButton);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("logoff"));
    }

    void keyboardAndScreenReaders()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowActive(v));
        QPointer<ui::HelpViewer> watch(v);
        // Every control a user reaches carries a name a screen reader reads.
        const QList<QWidget*> controls = v->findChildren<QWidget*>();
        int named = 0;
        for (QWidget* w : controls) {
            if (w->objectName().isEmpty()) // Qt's own parts of a control
                continue;
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractItemView*>(w) &&
                !qobject_cast<QPushButton*>(w) && !qobject_cast<QTextBrowser*>(w) &&
                !qobject_cast<QTabWidget*>(w))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            ++named;
        }
        QVERIFY(named >= 10);
        // Alt+I and Alt+S open their tabs; the close button closes.
        QTest::keyClick(v, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagIndex"));
        QTRY_VERIFY(v->txtKeyword->hasFocus());
        QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagSearch"));
        QTRY_VERIFY(v->txtSearch->hasFocus());
        QTest::keyClick(v, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(v->tvwContents->hasFocus());
        // Escape closes the window, also while typing in a box.
        v->txtSearch->setFocus();
        QTest::keyClick(v->txtSearch, Qt::Key_Escape);
        QTRY_VERIFY(watch.isNull());
        v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        watch = v;
        QTest::mouseClick(v->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(watch.isNull());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
