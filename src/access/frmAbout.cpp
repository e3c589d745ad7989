/*
 * Builds the About box: the emblem, the title and a grid of caption and value label pairs above a
 * row with Copy and OK. refresh() is the one place the facts are gathered. It joins aboutLines
 * into `text` and fills each value label from the matching line, so report(), the clipboard and
 * the box agree. It runs when the box is built, each time it is shown and before each copy, so the
 * store path and size are current. The window deletes itself when closed.
 */
#include "access/frmAbout.h"

#include "access/About.h"
#include "access/Pictures.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/WindowKeys.h"
#include "store/ChangeLog.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A caption and its value label in the grid; the value is what a screen
// reader reads, the caption its description.
QLabel* factRow(QWidget* parent, QGridLayout* grid, const QString& name, const QString& caption)
{
    // Each call appends its row below the rows added before it, so the grid's rows follow the
    // order of the calls.
    const int row = grid->rowCount();
    QLabel* cap = ui::label(parent, name + QStringLiteral("Caption"), caption + QLatin1Char(':'));
    QLabel* value = ui::valueLabel(parent, name, caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    grid->addWidget(cap, row, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

frmAbout::frmAbout()
{
    setObjectName(QStringLiteral("frmAbout"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("About Cylindra"));
    setAttribute(Qt::WA_DeleteOnClose);

    picAbout = ui::label(this, QStringLiteral("picAbout"), QString());
    picAbout->setAccessibleName(QStringLiteral("Cylindra emblem: a key in a lock cylinder"));
    const int side = ui::twips(1300);
    picAbout->setFixedSize(side, side);
    // The emblem is drawn at this window's device pixel ratio, so the pixmap holds side x ratio
    // device pixels and stays sharp on a scaled screen.
    picAbout->setPixmap(emblemPicture(QSize(side, side), devicePixelRatioF()));

    lblTitle = ui::label(this, QStringLiteral("lblTitle"), QStringLiteral("Cylindra"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblTitle->setFont(big);
    QLabel* lblWhat = ui::label(this, QStringLiteral("lblWhat"),
                                QStringLiteral("Master-keyed pin-tumbler key systems and their records"));
    lblWhat->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    lblVersion = factRow(this, grid, QStringLiteral("lblVersion"), QStringLiteral("Version"));
    lblOS = factRow(this, grid, QStringLiteral("lblOS"), QStringLiteral("Operating system"));
    lblQt = factRow(this, grid, QStringLiteral("lblQt"), QStringLiteral("Qt"));
    lblSQLite = factRow(this, grid, QStringLiteral("lblSQLite"), QStringLiteral("SQLite"));
    lblSodium = factRow(this, grid, QStringLiteral("lblSodium"), QStringLiteral("libsodium"));
    lblStorePath = factRow(this, grid, QStringLiteral("lblStorePath"), QStringLiteral("Store"));
    lblStoreSize = factRow(this, grid, QStringLiteral("lblStoreSize"), QStringLiteral("Store size"));
    lblChangeLogHead = factRow(this, grid, QStringLiteral("lblChangeLogHead"),
                               QString::fromLatin1(store::changeLogHeadCaption));
    grid->setColumnStretch(1, 1);
    // A path has no blanks to break at: let it break anywhere rather than
    // widen the box past the screen.
    lblStorePath->setMinimumWidth(ui::twips(4200));

    lblCopied = ui::label(this, QStringLiteral("lblCopied"), QString());
    cmdCopy = ui::button(this, QStringLiteral("cmdCopy"), QStringLiteral("&Copy to Clipboard"));
    cmdCopy->setAccessibleDescription(
        QStringLiteral("Copies the version and system information for a support call"));
    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    connect(cmdCopy, &QPushButton::clicked, this, &frmAbout::copy);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    // OK is passed for both roles, so Enter and Escape each press OK; the box has nothing to
    // cancel.
    ui::keyboardButtons(this, cmdOK, cmdOK);

    auto* head = new QVBoxLayout;
    head->addWidget(lblTitle);
    head->addWidget(lblWhat);
    head->addSpacing(8);
    head->addLayout(grid);
    auto* top = new QHBoxLayout;
    top->addWidget(picAbout, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(head, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(lblCopied, 1);
    row->addWidget(cmdCopy);
    row->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(row);

    // The labels are filled before adjustSize, so the window is sized to the real texts rather
    // than to empty labels.
    refresh();
    cmdOK->setFocus();
    adjustSize();
    ui::placeWindow(this, 2);
}

void frmAbout::refresh()
{
    const AboutFacts f = gatherAboutFacts();
    const QStringList lines = aboutLines(f);
    // The text ends in a newline, so a paste ends on a fresh line.
    text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The values are the lines less their captions, so the box and the
    // clipboard never disagree.
    QLabel* values[] = {lblVersion, lblOS, lblQt, lblSQLite, lblSodium, lblStorePath, lblStoreSize, lblChangeLogHead};
    lblVersion->setText(f.version);
    // Index 0 is the version, set from f.version just above; the loop fills the rest. It relies on
    // aboutLines giving one line per label, in the same order as `values`. section(": ", 1, -1)
    // drops the caption up to the first ": " and keeps the rest, so a line "Store: a: b" shows "a:
    // b".
    for (int i = 1; i < lines.size(); ++i)
        values[i]->setText(lines[i].section(QStringLiteral(": "), 1, -1));
    // A long path breaks at its separators.
    lblStorePath->setText(lblStorePath->text().replace(QLatin1Char('/'), QStringLiteral("/\u200b")));
    // The label's text now holds break characters, so the screen reader name and tool tip use the
    // untouched path. An empty path is read as "none open".
    lblStorePath->setAccessibleName(f.storePath.isEmpty() ? QStringLiteral("none open") : f.storePath);
    lblStorePath->setToolTip(f.storePath);
}

QString frmAbout::report() const
{
    return text;
}

void frmAbout::copy()
{
    // The clipboard gets freshly gathered facts, not those from when the box was last shown.
    refresh();
    QApplication::clipboard()->setText(text);
    lblCopied->setText(QStringLiteral("Copied to the clipboard."));
    // The confirmation is also set as the accessible name so a screen reader can report it.
    lblCopied->setAccessibleName(lblCopied->text());
}

void frmAbout::showEvent(QShowEvent* event)
{
    // The store may have grown since the box was opened last.
    refresh();
    QWidget::showEvent(event);
}
