/*
 * Shows the pinning pattern of the key selected in the main window: the system's header, the key's
 * department, description and ID, and for each pin position the top and bottom pin numbers with
 * their sizes. The constructor builds every label and the fixed layout, and showEvent places the
 * window on its first show. formLoad then reads the selected key and header through
 * ui::MainWindowLink, may warn about a master level key, and has fillPositions compute the pins
 * and look up their sizes by brand. printChart hides the buttons and prints the window through
 * printImage as one page.
 */
#include "mainview/frmPinningChart.h"

#include "keying/Layout.h"
#include "keying/Pinning.h"
#include "reports/Logo.h"
#include "store/PinSizeRows.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Printer.h"
#include "ui/ReportPrinterDevice.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {


// Asked with OK and Cancel in formLoad when the key shares a master cut; Cancel closes the window.
const QString MasterLevelText =
    QStringLiteral(" This Key is a Master Level Key! You should not key a cylinder to this Pattern!");
// Shown by printChart whenever printOnPrinter does not report success.
const QString PrintFailedText =
    QStringLiteral("The Pinning Pattern could not be printed: the printer did not accept it. "
                   "Choose another printer in File, Printer Setup and print again.");

// Holds no state: each paint draws the whole cylinder section into the widget's current rectangle.
class CylinderPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The program's cut-open cylinder, its pins at the shear line, in
        // vectors: crisp at any scale.
        QPainter p(this);
        reports::paintCylinderSection(p, QRectF(rect()));
    }
};

// Doubles the point size and makes it bold, e.g. a 9-point font becomes 18-point bold; used for
// the key ID and the pin numbers.
QFont largeFont(const QFont& base)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 2.0);
    f.setBold(true);
    return f;
}

} // namespace

// The system number is taken once, here, from the run state and is used only for the caption.
frmPinningChart::frmPinningChart() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmPinningChart"));
    inactivity::watchWindow(this);
    setWindowTitle(ui::systemCaption(QStringLiteral("Cylindra - Pinning Pattern"), system));
    // With delete-on-close, both close() in formLoad and the OK button destroy the window.
    setAttribute(Qt::WA_DeleteOnClose);
    // A white, auto-filled background is also what printImage records, because it renders with
    // DrawWindowBackground.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    picCylinder = new CylinderPicture(this);
    picCylinder->setObjectName(QStringLiteral("picCylinder"));
    picCylinder->setFixedSize(ui::twips(1500), ui::twips(1100));
    picCylinder->setAccessibleName(QStringLiteral("Cylinder with its pins"));

    // Captions take the dimmer placeholder colour; values are plain text, so typed department or
    // description text is never read as rich text.
    auto caption = [this](QLabel*& lbl, const QString& name, const QString& text) {
        lbl = ui::label(this, name, text);
        lbl->setForegroundRole(QPalette::PlaceholderText);
    };
    auto value = [this](QLabel*& lbl, const QString& name, const QString& meaning) {
        lbl = ui::valueLabel(this, name, meaning);
        lbl->setTextFormat(Qt::PlainText);
    };

    caption(lblSystemCaption, QStringLiteral("lblSystemCaption"), QStringLiteral("System Name"));
    caption(lblAddressCaption, QStringLiteral("lblAddressCaption"), QStringLiteral("Address"));
    caption(lblDepartmentCaption, QStringLiteral("lblDepartmentCaption"), QStringLiteral("Department"));
    caption(lblDescriptionCaption, QStringLiteral("lblDescriptionCaption"),
            QStringLiteral("Description of Use"));
    value(lblSystem, QStringLiteral("lblSystem"), QStringLiteral("System Name"));
    value(lblAddress, QStringLiteral("lblAddress"), QStringLiteral("Address"));
    value(lblDepartment, QStringLiteral("lblDepartment"), QStringLiteral("Department"));
    value(lblDescription, QStringLiteral("lblDescription"), QStringLiteral("Description of Use"));
    lblDescription->setWordWrap(true);

    caption(lblKeyIDCaption, QStringLiteral("lblKeyIDCaption"), QStringLiteral("Key ID"));
    value(lblKeyID, QStringLiteral("lblKeyID"), QStringLiteral("Key ID"));
    lblKeyID->setFont(largeFont(font()));
    QPalette red = lblKeyID->palette();
    red.setColor(QPalette::WindowText, QColor(170, 0, 0));
    lblKeyID->setPalette(red);

    caption(lblPinCaption, QStringLiteral("lblPinCaption"), QStringLiteral("Pin"));
    caption(lblTopPinsCaption, QStringLiteral("lblTopPinsCaption"), QStringLiteral("Top Pins"));
    caption(lblBottomPinsCaption, QStringLiteral("lblBottomPinsCaption"), QStringLiteral("Bottom Pins"));
    // These three captions are bold and go back to the normal text colour, overriding what
    // caption() set.
    for (QLabel* l : {lblTopPinsCaption, lblBottomPinsCaption, lblKeyIDCaption}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setForegroundRole(QPalette::WindowText);
    }

    const QFont large = largeFont(font());
    // Every column is as wide as the wider of two large digits and ".0000" in the normal font,
    // plus 16 pixels; e.g. 20 and 30 pixels give 46, so numbers and sizes line up.
    const int columnWidth = std::max(QFontMetrics(large).horizontalAdvance(QStringLiteral("00")),
                                     fontMetrics().horizontalAdvance(QStringLiteral(".0000"))) +
                            16;
    // Object names use the zero-based index, as lblTopPins(0), while the visible captions count
    // pins from 1.
    for (int i = 0; i < PositionCount; ++i) {
        const QString index = QStringLiteral("(%1)").arg(i);
        const int pin = i + 1;
        caption(lblPosition[i], QStringLiteral("lblPosition") + index, QString::number(pin));
        value(lblTopPins[i], QStringLiteral("lblTopPins") + index, QStringLiteral("Top pin %1").arg(pin));
        value(lblTop[i], QStringLiteral("lblTop") + index, QStringLiteral("Top pin %1 size").arg(pin));
        value(lblBottomPins[i], QStringLiteral("lblBottomPins") + index,
              QStringLiteral("Bottom pin %1").arg(pin));
        value(lblBot[i], QStringLiteral("lblBot") + index, QStringLiteral("Bottom pin %1 size").arg(pin));
        for (QLabel* l : {lblPosition[i], lblTopPins[i], lblTop[i], lblBottomPins[i], lblBot[i]}) {
            l->setAlignment(Qt::AlignCenter);
            l->setMinimumWidth(columnWidth);
        }
        lblTopPins[i]->setFont(large);
        lblBottomPins[i]->setFont(large);
    }

    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdPrint = ui::button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::Pinning); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmPinningChart::printChart);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Back to the main window that asked; with none loaded, OK only
        // closes (opening one would open whichever system is current).
        ui::reopenMainWindow();
        close();
    });
    // printChart checks RunReports again, so the button's state is not the only guard.
    cmdPrint->setEnabled(store::runState().RunReports);

    // Header: the picture, then the key's system and record.
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(10);
    header->setVerticalSpacing(2);
    // The picture spans rows 0 to 3 of column 0; column 1 is a 6-pixel gap, captions sit
    // right-aligned in column 2 and values in column 3, which takes all spare width.
    header->addWidget(picCylinder, 0, 0, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    header->setColumnMinimumWidth(1, 6);
    const QLabel* captions[] = {lblSystemCaption, lblAddressCaption, lblDepartmentCaption,
                                lblDescriptionCaption};
    QLabel* values[] = {lblSystem, lblAddress, lblDepartment, lblDescription};
    for (int r = 0; r < 4; ++r) {
        // The cast only undoes the const of the captions array; addWidget needs a non-const
        // widget.
        header->addWidget(const_cast<QLabel*>(captions[r]), r, 2, Qt::AlignTop | Qt::AlignRight);
        header->addWidget(values[r], r, 3, Qt::AlignTop | Qt::AlignLeft);
    }
    header->setColumnStretch(3, 1);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(lblKeyIDCaption);
    keyRow->addSpacing(10);
    keyRow->addWidget(lblKeyID, 1);

    // The pins: a column per position, numbers in large type, sizes under them.
    auto* pins = new QGridLayout;
    pins->setHorizontalSpacing(4);
    pins->setVerticalSpacing(0);
    // Rows: 0 position numbers, 1 top pins, 2 top sizes, 3 a 12-pixel gap, 4 bottom pins, 5 bottom
    // sizes; column 0 holds the captions and position i sits in column 1 + i.
    pins->addWidget(lblPinCaption, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    pins->addWidget(lblTopPinsCaption, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    pins->addWidget(lblBottomPinsCaption, 4, 0, Qt::AlignRight | Qt::AlignVCenter);
    pins->setRowMinimumHeight(3, 12);
    for (int i = 0; i < PositionCount; ++i) {
        pins->addWidget(lblPosition[i], 0, 1 + i);
        pins->addWidget(lblTopPins[i], 1, 1 + i);
        pins->addWidget(lblTop[i], 2, 1 + i);
        pins->addWidget(lblBottomPins[i], 4, 1 + i);
        pins->addWidget(lblBot[i], 5, 1 + i);
    }
    auto* pinsRow = new QHBoxLayout;
    pinsRow->addLayout(pins);
    // The stretch keeps the pin grid at the left edge instead of spreading its columns.
    pinsRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdHelp, cmdPrint, cmdOK}) {
        b->setMinimumWidth(ui::twips(1000));
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addLayout(keyRow);
    layout->addLayout(pinsRow);
    layout->addStretch();
    layout->addLayout(buttons);

    // Escape is OK too: both go back to the main window.
    ui::keyboardButtons(this, cmdOK, cmdOK);
    cmdOK->setFocus();

    // The size is fixed here, before formLoad hides columns, so hiding them later does not shrink
    // the window.
    setFixedSize(std::max(sizeHint().width(), ui::twips(5400)), sizeHint().height() + ui::twips(120));
}

// The placed flag makes the placing happen on the first show only; later shows keep where the user
// moved it.
void frmPinningChart::showEvent(QShowEvent* event)
{
    // Placed once shown, when the size of its frame is known: centred across,
    // an eighth of the free space from the top.
    if (!placed) {
        placed = true;
        ui::placeWindow(this, 2, 8);
    }
    QWidget::showEvent(event);
}

// Returns true with the labels left empty when pinning rights or a main window are missing;
// returns false only after Cancel on the master warning, when the window has already been closed
// and deleted.
bool frmPinningChart::formLoad()
{
    auto& rs = store::runState();
    if (!rs.ReadPrintPinning)
        return true;
    ui::MainWindowLink* main = ui::navigator().mainWindow();
    if (!main)
        return true;
    // The pin count is clamped to the label arrays, so e.g. a count of -1 gives 0 and a larger
    // count gives PositionCount.
    const int n = std::clamp(rs.PinCount, 0, static_cast<int>(PositionCount));
    const ui::MainWindowLink::SelectedKey key = main->selectedKey();
    // A position without a pattern has no key to pin. The cell's own flag
    // tells: its cut text is also that of the seven-pin key 0000000.
    const bool hasKey = key.holdsPattern && key.cellCuts.size() >= n;
    const QString keyCuts = key.cellCuts.left(n);
    // The master key's cuts come from the master key cell of the page view, cut to the same n
    // characters as the key's.
    const QString masterCuts = main->cellCuts(keying::masterKeyPosition(rs.PinCount)).left(n);

    // OK on the warning goes on to show the pattern; only a key with a pattern is ever checked.
    if (hasKey && keying::sharesMasterCut(keyCuts, masterCuts, n) &&
        ui::message(MasterLevelText, ui::Buttons::OKCancel, ui::Icon::Exclamation) == ui::Answer::Cancel) {
        close();
        return false;
    }

    const ui::MainWindowLink::Header h = main->header();
    lblSystem->setText(h.systemName);
    lblAddress->setText(h.address);
    lblDepartment->setText(key.department);
    lblDescription->setText(key.description);
    lblKeyID->setText(key.keyId);
    // The columns of positions beyond the key's pins are hidden.
    for (int i = 4; i < PositionCount; ++i)
        for (QLabel* l : {lblPosition[i], lblTopPins[i], lblBottomPins[i]})
            l->setVisible(i < n);
    // Without a key, every pin label keeps the empty text given at construction.
    if (hasKey)
        fillPositions(keyCuts, masterCuts, n, h.lockBrand);
    return true;
}

void frmPinningChart::fillPositions(const QString& keyCuts, const QString& masterCuts, int pinCount,
                                    const QString& brand)
{
    keying::PinSizes sizes;
    // The open system's brand, as the main window shows it. The brand last
    // typed in the pin-size window is another brand's until the main window
    // is active again, which it need not have been. Without the store the
    // pins are still shown, without their sizes.
    ui::storeCall([&] {
        if (const auto row = store::pinSizesOfBrand(brand, store::BrandRow::Last)) {
            // The ten entries are indexed by pin number 0 to 9; QList::value gives a default value
            // for a missing index, so a short row does not fail.
            for (int i = 0; i < 10; ++i) {
                sizes.bottom[static_cast<size_t>(i)] = row->bottom.value(i);
                sizes.top[static_cast<size_t>(i)] = row->top.value(i);
            }
        }
    });
    // The loop reads pins[i] for each i below pinCount, so pinning must return at least that many
    // pairs.
    const std::vector<keying::PinPair> pins = keying::pinning(keyCuts, masterCuts, pinCount);
    for (int i = 0; i < pinCount; ++i) {
        const keying::PinPair& pin = pins[static_cast<size_t>(i)];
        lblTopPins[i]->setText(QString::number(pin.top));
        lblBottomPins[i]->setText(QString::number(pin.bottom));
        lblTop[i]->setText(keying::topSize(sizes, pin.top));
        lblBot[i]->setText(keying::bottomSize(sizes, pin.bottom));
    }
}

// ---------------------------------------------------------------- printing

bool frmPinningChart::printImage(QWidget* window, QPagedPaintDevice& printer)
{
    // A printer that cannot be opened for painting fails the whole page.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The window at its size on screen, smaller when the page is narrower.
    const QRect page(0, 0, printer.width(), printer.height());
    // The printed scale is the smaller of the true-size ratio and the fit to the page, e.g. 600/96
    // = 6.25 and min(4800/700, 6400/500) ≈ 6.86 give 6.25, the window at its screen size.
    const qreal physical = qreal(printer.logicalDpiX()) / window->logicalDpiX();
    const qreal fit =
        std::min(qreal(page.width()) / window->width(), qreal(page.height()) / window->height());
    const qreal scale = std::min(physical, fit);
    // Recorded as drawing commands first: rendered straight onto a printer,
    // a widget would go through a bitmap, and the page would carry a picture
    // of the text rather than the text.
    QPicture picture;
    {
        QPainter recorder(&picture);
        window->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // The page is centred across by its unused width and starts at the top edge.
    painter.translate((page.width() - window->width() * scale) / 2, 0);
    // Played back, a picture is already scaled from its resolution to the printer's.
    const qreal played = qreal(printer.logicalDpiX()) / picture.logicalDpiX();
    // Dividing by the playback ratio keeps the scaling from being applied twice, e.g. 6.25 /
    // (600/96) = 1.
    painter.scale(scale / played, scale / played);
    painter.drawPicture(0, 0, picture);
    const bool ended = painter.end();
    // Only a QPrinter has a printer state to check; any other paged device counts as printed when
    // end() succeeds.
    const auto* platform = dynamic_cast<const QPrinter*>(&printer);
    return ended && (!platform || (platform->printerState() != QPrinter::Error &&
                                   platform->printerState() != QPrinter::Aborted));
}

void frmPinningChart::printChart()
{
    if (!store::runState().RunReports)
        return;
    bool printed = false;
    {
        ui::BusyPointer busy;
        // The buttons are hidden so that they do not appear on the page; ShowAgain shows them
        // again on every way out of this block, exceptions included, and is destroyed before the
        // list it refers to.
        const QList<QPushButton*> buttons{cmdHelp, cmdPrint, cmdOK};
        for (QPushButton* b : buttons)
            b->hide();
        struct ShowAgain {
            const QList<QPushButton*>& buttons;
            ~ShowAgain()
            {
                for (QPushButton* b : buttons)
                    b->show();
            }
        } showAgain{buttons};
        const std::unique_ptr<QPrinter> printer = ui::printerForAJob();
        printer->setDocName(QStringLiteral("Pinning Pattern"));
        // A PDF file is written whole or not at all, as the reports are.
        printed = ui::printOnPrinter(*printer, [this](QPagedPaintDevice& p) {
                      ui::ReportPrintResult r;
                      r.ok = printImage(this, p);
                      // A page count of 1 on success and 0 on failure goes back with the result.
                      r.pages = r.ok ? 1 : 0;
                      return r;
                  }).ok;
    }
    // The message comes after the block, so the busy pointer is gone and the buttons are visible
    // again behind it.
    if (!printed)
        ui::message(PrintFailedText, ui::Buttons::OK, ui::Icon::Exclamation);
}
