/*
 * Prints the five reports onto a ReportPrinter from rows passed in. Each report prints a header,
 * which sets fonts, prints titles and rules, and then paints the logo. It then prints body lines
 * while counting them, and once a page's count is reached it calls endDoc and prints the header
 * again. At the end most reports fill the last page with empty rows up to the page size, print a
 * page footer and end the document. KeyInfos is built once per report, and it gives every key its
 * pattern's description, department, position and cuts.
 */
#include "reports/Reports.h"

#include "keying/KeyReach.h"
#include "keying/Layout.h"
#include "reports/ReportText.h"
#include "store/KeyUsers.h"
#include "store/TextRules.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace reports {

using store::labelColumn;

namespace {

// What the reports print of the pattern that bears a Key ID: that of the
// last row of the view that bears it, blank when none bears it any more.
struct KeyInfo {
    QString description;
    QString department;
    int position = 0;
    QString cuts;
};

class KeyInfos {
public:
    explicit KeyInfos(const std::vector<store::LabelledPatternRow>& patterns)
    {
        // QHash::insert replaces the value already stored for a label column, so when labels
        // repeat the later row's values are the ones kept.
        for (const store::LabelledPatternRow& row : patterns)
            byLabel.insert(labelColumn(row.label), {row.description, row.department, row.position, row.cuts});
    }
    // A key that no row bears gets a default KeyInfo: empty texts and position 0.
    KeyInfo of(const QString& key) const { return byLabel.value(labelColumn(key)); }

private:
    QHash<QString, KeyInfo> byLabel;
};

// Only size and weight are reset. The face and italic stay as they were, because the printer keeps
// its font settings across lines and documents.
void bodyFont(ReportPrinter& p)
{
    p.setFontSize(10);
    p.setFontBold(false);
}

// --- Key Issue Chart -------------------------------------------------------

void keyIssueHeader(ReportPrinter& p, const ReportHeading& h, const QString& key, const KeyInfo& info,
                    bool setFace)
{
    // Continuation pages pass false, because the face set for the first page is still in force
    // after endDoc.
    if (setFace)
        p.setFontName(QString::fromLatin1(reportFace));
    p.setFontBold(true);
    p.setFontSize(15);
    p.print();
    p.print();
    p.print({comma, "  " + h.programTitle});
    p.setFontSize(11);
    // The key is followed by blanks and cut to 12 columns, so a key longer than 12 is cut without
    // a mark.
    p.print({comma, "        Key Issue Chart - " + h.systemName + " - Key " + padded(key, 13, 12)});
    // The description is fitted to 34 columns and the department to 18, each marked with "~" when
    // longer. The semicolon makes the date follow straight after.
    p.print({comma,
             "        " + fitted(info.description, 44, 34) + " " + fitted(info.department, 20, 18) + " ",
             semicolon, h.date});
    bodyFont(p);
    p.print({comma, " " + underscores(80)});
    p.paintLogo();
}

// The rule printed above every row: a blank followed by 93 underscores.
const QString keyIssueRule = QLatin1Char(' ') + underscores(93);

} // namespace

void printKeyIssueChart(ReportPrinter& p, const KeyIssueInput& in)
{
    // An empty print list prints nothing, not even a header.
    if (in.printList.isEmpty())
        return;
    // The holders' keys and units as label columns, and the units of each
    // key in stored order, once.
    QStringList holderKeys, holderUnits;
    // The label columns are computed once here. holderKeys[i] and holderUnits[i] stay parallel to
    // in.holders[i] for the scan below.
    for (const store::UnitHolderRow& h : in.holders) {
        holderKeys << labelColumn(h.keyId);
        holderUnits << labelColumn(h.unitId);
    }
    QHash<QString, QStringList> unitsOfKey;
    for (const store::KeyUnitRow& u : in.units)
        unitsOfKey[labelColumn(u.keyId)] << u.unitId;
    const KeyInfos infos(in.patterns);
    constexpr int rowsPerPage = 28;

    for (const QString& key : in.printList) {
        const QString column = labelColumn(key);
        const KeyInfo info = infos.of(key);
        // Sorting the units of one key case-blind sets the row order of its chart. Units that are
        // stored twice stay twice.
        SortedList units;
        for (const QString& unit : unitsOfKey.value(column))
            units.add(unit);
        // A key with no units gets no page at all, so no endDoc is called for it.
        if (units.isEmpty())
            continue;

        keyIssueHeader(p, in.heading, key, info, true);
        int rows = 0;
        // The unit id most recently printed for this key. It tells whether the current unit
        // already appeared through a holder row.
        std::optional<QString> lastPrinted;
        for (const QString& unit : units.entries()) {
            const QString unitColumn = labelColumn(unit);
            // Every unit scans all holders, so the work grows with units × holders.
            for (size_t i = 0; i < in.holders.size(); ++i) {
                if (holderKeys[qsizetype(i)] == column && holderUnits[qsizetype(i)] == unitColumn) {
                    p.print({keyIssueRule});
                    p.print({" " + in.holders[i].unitId + " - " + in.holders[i].userId});
                    ++rows;
                    lastPrinted = in.holders[i].unitId;
                }
                // Checked after every row looked at, printed or not.
                if (rows > rowsPerPage - 1) {
                    p.endDoc();
                    keyIssueHeader(p, in.heading, key, info, false);
                    rows = 0;
                }
            }
            // A unit that nobody holds still gets its row; the check that
            // follows the next row looked at covers it.
            if (!lastPrinted || labelColumn(*lastPrinted) != unitColumn) {
                p.print({keyIssueRule});
                p.print({" " + unit});
                lastPrinted = unit;
                ++rows;
            }
        }
        // Pads the page to 28 ruled rows. Example: 5 rows printed leaves 23 ruled empty rows.
        for (int i = rows; i < rowsPerPage; ++i) {
            p.print({keyIssueRule});
            p.print();
        }
        // Each key ends its own document, so the next key starts on a new sheet.
        p.endDoc();
    }
}

// --- Key List Chart --------------------------------------------------------

namespace {

void keyListHeader(ReportPrinter& p, const ReportHeading& h, bool first)
{
    // Later pages reset to size 10, not bold, before the blank lines. The first page prints them
    // in whatever size the printer already has.
    if (!first)
        bodyFont(p);
    p.print({comma, " "});
    p.print({comma, " "});
    p.setFontBold(true);
    p.setFontSize(15);
    p.print({comma, "  " + h.programTitle});
    p.print({comma, "  Key List for " + h.systemName});
    p.setFontSize(10);
    // Two leading commas skip two print zones before the date.
    p.print({comma, comma, h.date});
    p.setFontBold(false);
    p.print({comma, underscores(83)});
    p.print({comma, underscores(83)});
    p.setFontBold(true);
    p.print({comma, " "});
    // The first page and later pages use column headings that are spaced differently around
    // "Department".
    p.print({"   " + QString::fromLatin1(
                         first ? " Key ID          Page    Department                  Description"
                               : " Key ID          Page     Department                 Description")});
    p.print({"   " + underscores(94)});
    p.print({"    "});
    p.setFontBold(false);
    p.paintLogo();
}

void pageFooter(ReportPrinter& p, int leadingBlanks, int page)
{
    // Num prints the page number with a blank for its sign and a blank after it. Example: page 3
    // gives "Page # 3 ".
    p.print({blanks(leadingBlanks) + "Page #", semicolon, Num{page}});
}

} // namespace

void printKeyListChart(ReportPrinter& p, const KeyListInput& in)
{
    constexpr int keysPerPage = 26;
    int keys = 0;
    int page = 0;
    p.setFontName(QString::fromLatin1(reportFace));
    keyListHeader(p, in.heading, true);
    for (const store::LabelledPatternRow& row : in.patterns) {
        // Unlabelled rows are neither printed nor counted.
        if (!store::isLabelled(row.label))
            continue;
        // The label fills 12 columns, then come four blanks and the page number. The department
        // goes in the next zone, fitted to 26 columns, and the description goes in the zone after
        // it.
        p.print({"   " + padded(row.label, 12, 12), semicolon, "    ", semicolon, Num{row.page}, comma,
                 fitted(row.department, 17, 26), comma, row.description});
        p.print({"    "});
        ++keys;
        // Each key takes two lines, so 26 keys fill a page. The count resets after each break.
        if (keys % keysPerPage == 0) {
            pageFooter(p, 45, ++page);
            p.endDoc();
            keyListHeader(p, in.heading, false);
            keys = 0;
        }
    }
    // Adds two empty lines for each missing key, so the footer lands where a full page's footer
    // would. Example: 10 keys give 32 empty lines. When the keys end exactly on a page break, the
    // page that was just opened gets only its header and footer.
    if (keys > 0) {
        for (int i = keys; i < keysPerPage; ++i) {
            p.print();
            p.print();
        }
    }
    pageFooter(p, 45, ++page);
    p.endDoc();
}

// --- Pinning Chart ---------------------------------------------------------

namespace {

// A size text followed by underscores, cut to the 7 columns under its digit.
QString sizeColumn(const QString& size)
{
    // Example: "A" gives "A______" and an empty size gives 7 underscores. A longer text is cut to
    // 7 characters without a mark.
    return (size + underscores(8)).left(7);
}

void pinningHeader(ReportPrinter& p, const PinningInput& in)
{
    p.setFontName(QString::fromLatin1(reportFace));
    p.setFontBold(true);
    p.setFontSize(15);
    p.print();
    p.print({comma, "  " + in.heading.programTitle});
    p.print();
    p.print({comma, "  Pinning Chart for " + in.heading.systemName});
    p.print({comma, comma, in.heading.date});
    bodyFont(p);
    p.print({underscores(92)});
    p.print({comma, "_Pins ___0______1______2______3______4______5______6______7______8______9______"});
    QString top = QStringLiteral("__T____");
    QString bottom = QStringLiteral("__B____");
    // Ten size columns follow the T and B captions. Without sizes every column is 7 underscores.
    for (size_t g = 0; g < 10; ++g) {
        top += sizeColumn(in.sizes ? in.sizes->top[g] : QString());
        bottom += sizeColumn(in.sizes ? in.sizes->bottom[g] : QString());
    }
    p.print({comma, top});
    p.print({comma, bottom});
    p.print({underscores(92)});
    p.print();
    p.paintLogo();
}

QString blockLine(const char* caption, const QString& a, const QString& b, const QString& c)
{
    // The 13-column caption is followed by the first two keys, each fitted to 26 columns. The
    // third key is appended as it is.
    return QString::fromLatin1(caption) + fitted(a, 20, 26) + "  " + fitted(b, 20, 26) + "  " + c;
}

} // namespace

void printPinningChart(ReportPrinter& p, const PinningInput& in)
{
    // An empty selection prints nothing.
    if (in.selection.empty())
        return;
    struct Key {
        QString description, keyIdCuts, top, bottom;
    };
    std::vector<Key> keys;
    keys.reserve(in.selection.size());
    for (const PinningEntry& e : in.selection) {
        // The last pinCount characters of the Key ID-Cuts text. These are the cuts that follow the
        // label column and "- ".
        const QString cuts = e.keyIdCuts.right(in.pinCount);
        keys.push_back({e.description, e.keyIdCuts, keying::topPinDigits(cuts, in.masterCuts, in.pinCount),
                        keying::bottomPinDigits(cuts, in.masterCuts, in.pinCount)});
    }

    constexpr int blocksPerPage = 7;
    int blocks = 0;
    int page = 0;
    pinningHeader(p, in);
    // Each block shows three keys. Where b or c is missing it refers to an empty Key, so those
    // columns print as blanks.
    for (size_t first = 0; first < keys.size(); first += 3) {
        const Key none;
        const Key& a = keys[first];
        const Key& b = first + 1 < keys.size() ? keys[first + 1] : none;
        const Key& c = first + 2 < keys.size() ? keys[first + 2] : none;
        p.print({blockLine("Description  ", a.description, b.description, c.description)});
        p.print({blockLine("Key ID-Cuts  ", a.keyIdCuts, b.keyIdCuts, c.keyIdCuts)});
        p.print({blockLine("Top Pins     ", a.top, b.top, c.top)});
        p.print({blockLine("Bottom Pins  ", a.bottom, b.bottom, c.bottom)});
        p.print({underscores(92)});
        p.print({" "});
        ++blocks;
        // blocks is never reset; the modulo breaks after every 7th block. The header is printed
        // again for the next page.
        if (blocks % blocksPerPage == 0) {
            pageFooter(p, 44, ++page);
            p.endDoc();
            pinningHeader(p, in);
        }
    }
    // Each empty filler block is 6 lines, the same as a real block. Example: 10 keys make 4
    // blocks, leaving 3 filler blocks. With 21 keys the second page holds only its header and
    // footer.
    const int onLastPage = blocks % blocksPerPage;
    if (onLastPage > 0) {
        for (int i = onLastPage; i < blocksPerPage; ++i) {
            for (int line = 0; line < 4; ++line)
                p.print();
            p.print({underscores(90)});
            p.print();
        }
    }
    pageFooter(p, 44, ++page);
    p.endDoc();
}

// --- Doors by Key ----------------------------------------------------------

namespace {

// title is the Doors by Key title on new pages, and the Door List title when a master key's door
// list continues.
void doorsHeader(ReportPrinter& p, const ReportHeading& h, const QString& title)
{
    p.setFontName(QString::fromLatin1(reportFace));
    p.setFontBold(true);
    p.setFontSize(15);
    for (int i = 0; i < 3; ++i)
        p.print({comma, " "});
    p.print({comma, "  " + h.programTitle});
    p.setFontSize(11);
    p.print({comma, comma, title + h.systemName});
    p.print({comma, comma, " ", semicolon, h.date});
    bodyFont(p);
    p.print({comma, comma, " " + underscores(77)});
    p.paintLogo();
}

const QString doorsByKeyTitle = QStringLiteral(" Doors by Key List - ");
const QString doorListTitle = QStringLiteral(" Door List Chart - ");
const QString masterNote = QStringLiteral("       is a Master Level Key and opens the following doors");
// Matches the seven print calls of doorsHeader.
constexpr int headerLines = 7;
// A page breaks once the count exceeds this, so pages can reach 61 counted lines.
constexpr int linesPerPage = 60;

QString doorLine(const store::DoorRow& d)
{
    // Label and description are led out with dots to their columns; one
    // too long for its column ends in the cut mark.
    auto dotted = [](const QString& text, const QString& dots, int width) {
        // Example: label "A-101" at width 14 becomes "A-101" and 9 dots. A 15-character label
        // becomes its first 13 characters and "~".
        return text.size() > width ? text.left(width - 1) + QLatin1Char(cutMark) : (text + dots).left(width);
    };
    return "  " + dotted(d.doorLabel, QStringLiteral("................"), 14) + " " +
           dotted(d.doorDescription,
                  QStringLiteral(" ...................................................................."),
                  40) +
           " assigned to key " + d.cutsLabel;
}

// Prints three lines. Bold and italic are switched off afterwards so that later lines print plain.
void masterLines(ReportPrinter& p, const QString& key, const KeyInfo& info)
{
    p.setFontBold(true);
    p.setFontItalic(true);
    p.print();
    p.print({"    ", semicolon, key, comma, fitted(info.description, 37, 40), comma, info.department});
    p.print({masterNote});
    p.setFontBold(false);
    p.setFontItalic(false);
}

} // namespace

void printDoorsByKey(ReportPrinter& p, const DoorsByKeyInput& in)
{
    if (in.printList.isEmpty())
        return;
    // Doors by the key they are assigned to (the rule a lost key's account
    // shares), and by their own label, each list in stored order.
    const keying::DoorsByKey doorsOfKeys(in.doors);
    // Door indices grouped by their exact door label, each group in stored order.
    QHash<QString, QList<qsizetype>> doorsLabelled;
    for (size_t i = 0; i < in.doors.size(); ++i)
        doorsLabelled[in.doors[i].doorLabel].append(qsizetype(i));

    const KeyInfos infos(in.patterns);
    doorsHeader(p, in.heading, doorsByKeyTitle);
    int lines = headerLines;
    for (const QString& entry : in.printList) {
        // The check runs only before an entry starts. A non-master entry can therefore run past 60
        // lines.
        if (lines > linesPerPage) {
            p.endDoc();
            doorsHeader(p, in.heading, doorsByKeyTitle);
            lines = headerLines;
        }
        // The heading shows the entry cut before its first double blank, while the KeyInfo lookup
        // uses the whole entry's label column.
        const QString key = trimmedKeyId(entry);
        const KeyInfo info = infos.of(entry);
        const QStringList keys =
            keying::keysOperated(entry, info.position, info.cuts, in.keyRegister, in.pinCount, in.masterCuts);

        if (keying::CheckMaster(info.position)) {
            masterLines(p, key, info);
            SortedList activeDoors;
            // Each opened door becomes one formatted line. Sorting these lines orders them by door
            // label, because every line starts with two blanks and the label.
            for (size_t d : doorsOfKeys.opened(keys))
                activeDoors.add(doorLine(in.doors[d]));
            // Counts the three lines of masterLines.
            lines += 3;
            QStringList doorLines = activeDoors.entries();
            // The empty line is counted and can itself trigger a page break.
            doorLines << QString();
            for (const QString& line : doorLines) {
                p.print({"    " + line});
                ++lines;
                if (lines > linesPerPage) {
                    p.endDoc();
                    doorsHeader(p, in.heading, doorListTitle);
                    masterLines(p, key, info);
                    // The count is 10: 7 header lines plus the 3 repeated master lines.
                    lines = 10;
                }
            }
        } else {
            // With no doors stored, a non-master key prints nothing, not even its heading line.
            if (in.doors.empty())
                continue;
            // Each label once: its rows are all printed under it.
            SortedList activeDoors;
            for (size_t d : doorsOfKeys.opened(keys)) {
                // contains compares with exact case, so two labels that differ only in case are
                // both kept.
                if (!activeDoors.contains(in.doors[d].doorLabel))
                    activeDoors.add(in.doors[d].doorLabel);
            }
            p.setFontBold(true);
            p.print({" "});
            p.print({"    Doors for Key - " + key, comma, fitted(info.description, 37, 40), comma,
                     info.department});
            p.setFontBold(false);
            lines += 2;
            // No page check inside the list: a long one runs on to the next sheet.
            for (const QString& label : activeDoors.entries()) {
                // Every stored door bearing the label is printed, whether or not it was among the
                // doors opened by the key.
                for (qsizetype d : doorsLabelled.value(label)) {
                    const store::DoorRow& door = in.doors[size_t(d)];
                    p.print({"    " + door.doorLabel + " " + door.doorDescription + " " + door.doorLocation});
                    ++lines;
                }
            }
        }
    }
    // The whole report is one document, apart from the page breaks made above.
    p.endDoc();
}

// --- Keys by Users ---------------------------------------------------------

namespace {

void keysByUsersHeader(ReportPrinter& p, const ReportHeading& h)
{
    p.setFontName(QString::fromLatin1(reportFace));
    p.setFontBold(true);
    p.setFontSize(15);
    p.print();
    p.print();
    p.print({comma, "  " + h.programTitle});
    p.setFontSize(11);
    p.print({comma, comma, "  Key Issue by User Chart for " + h.systemName});
    p.print({comma, comma, h.date});
    bodyFont(p);
    p.print({comma, comma, " " + underscores(77)});
    p.paintLogo();
}

} // namespace

void printKeysByUsers(ReportPrinter& p, const KeysByUsersInput& in)
{
    if (in.printList.isEmpty())
        return;
    constexpr int rowsPerPage = 27;
    // Five blanks and 93 underscores, printed above every row.
    const QString rule = blanks(5) + underscores(93);
    SortedList rows;
    // The header comes before matching, so a list that matches no holder still prints a header and
    // 27 empty ruled rows.
    keysByUsersHeader(p, in.heading);
    // Each holder row once, when one of the chosen names is its whole name.
    for (const store::UnitHolderRow& h : in.holders) {
        const bool chosen = std::any_of(in.printList.cbegin(), in.printList.cend(),
                                        [&](const QString& name) { return store::holderIsNamed(h.userId, name); });
        if (chosen)
            rows.add(fitted(h.userId, 24, 36) + " - " + padded(h.keyId, 14, 14) + " " + h.unitId);
    }
    int count = 0;
    for (const QString& row : rows.entries()) {
        p.print({rule});
        p.print({blanks(6), semicolon, row});
        ++count;
        // After the 27th row a new page begins. If the rows end exactly there, that page holds
        // only its header and 27 empty rows.
        if (count > rowsPerPage - 1) {
            p.endDoc();
            keysByUsersHeader(p, in.heading);
            count = 0;
        }
    }
    for (int i = count; i < rowsPerPage; ++i) {
        p.print({rule});
        p.print();
    }
    p.endDoc();
}

} // namespace reports
