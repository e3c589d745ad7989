#include "assign/frmManufacturer.h"

#include "store/PinSizeRows.h"
#include "store/PinSizes.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/SystemRows.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int SizeWidth = 4;

} // namespace

frmManufacturer::frmManufacturer()
{
    setObjectName(QStringLiteral("frmManufacturer"));
    // Over this window its Save button counts too.
    inactivity::watchWindow(this, [](const QWidget* w) { return w->objectName() == QLatin1String("cmdRecord"); });
    setWindowTitle(QStringLiteral("Cylindra - Pin Sizes"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblPinDetails = ui::label(this, QStringLiteral("lblPinDetails"), QStringLiteral("Pin Details for"));
    cmbLockBrand = ui::comboBox(this, QStringLiteral("cmbLockBrand"), true, false);
    // A brand is kept as typed: "schlage" must not turn into a listed "Schlage".
    cmbLockBrand->setCompleter(nullptr);
    cmbLockBrand->setMinimumContentsLength(18);
    ui::labelFor(lblPinDetails, cmbLockBrand);
    lblInstructions = ui::label(this, QStringLiteral("lblInstructions"),
                                QStringLiteral("Enter the pin size for each pin. ie  .145 (Tab to Advance)"));
    lblInstructions->setWordWrap(true);
    lblBottomPin = ui::label(this, QStringLiteral("lblBottomPin"), QStringLiteral("Bottom Pin"));
    lblTopPin = ui::label(this, QStringLiteral("lblTopPin"), QStringLiteral("Top Pin"));
    for (QLabel* heading : {lblBottomPin, lblTopPin}) {
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        heading->setAlignment(Qt::AlignCenter);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(lblBottomPin, 0, 0, 1, 2);
    grid->addWidget(lblTopPin, 0, 3, 1, 2);
    grid->setColumnMinimumWidth(2, ui::twips(600));
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14;
    auto makeRow = [&](QLabel*& number, QLineEdit*& box, const QString& side, int i, int column) {
        const QString index = QStringLiteral("(%1)").arg(i);
        number = ui::label(this, QStringLiteral("lbl%1Number").arg(side) + index, QString::number(i));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box = ui::textBox(this, QStringLiteral("txt%1").arg(side) + index, SizeWidth);
        box->setFixedWidth(boxWidth);
        box->setAccessibleName(QStringLiteral("%1 Pin %2").arg(side).arg(i));
        number->setBuddy(box);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] { sizeEdited(box); });
        grid->addWidget(number, 1 + i, column);
        grid->addWidget(box, 1 + i, column + 1);
    };
    for (int i = 0; i < 10; ++i) {
        makeRow(lblBottomNumber[i], txtBottom[i], QStringLiteral("Bottom"), i, 0);
        makeRow(lblTopNumber[i], txtTop[i], QStringLiteral("Top"), i, 3);
    }
    // Top pin 0 goes with a key cut equal to the master's; it is not edited here.
    txtTop[0]->hide();
    lblTopNumber[0]->hide();

    cmdRecord = ui::button(this, QStringLiteral("cmdRecord"), QStringLiteral("&Save"));
    Command1 = ui::button(this, QStringLiteral("Command1"), QStringLiteral("&Delete"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    connect(cmdRecord, &QPushButton::clicked, this, &frmManufacturer::saveSizes);
    connect(Command1, &QPushButton::clicked, this, &frmManufacturer::deleteBrand);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::PinSizes); });
    connect(cmbLockBrand, &QComboBox::activated, this, &frmManufacturer::chooseBrand);

    auto* brandRow = new QHBoxLayout;
    brandRow->addWidget(lblPinDetails);
    brandRow->addWidget(cmbLockBrand, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdRecord, Command1, cmdHelp}) {
        b->setMinimumWidth(ui::twips(1000));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* table = new QHBoxLayout;
    table->addStretch();
    table->addLayout(grid);
    table->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(brandRow);
    layout->addWidget(lblInstructions);
    layout->addLayout(table);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Tab goes down the bottom pins, then down the top pins, as a period does.
    QWidget* previous = cmbLockBrand;
    for (QLineEdit* box : txtBottom) {
        setTabOrder(previous, box);
        previous = box;
    }
    for (int i = 1; i < 10; ++i) {
        setTabOrder(previous, txtTop[i]);
        previous = txtTop[i];
    }
    for (QPushButton* b : {cmdRecord, Command1, cmdHelp}) {
        setTabOrder(previous, b);
        previous = b;
    }

    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Enter saves (a button with the focus is pressed instead); Escape leaves
    // as the window's frame does, asking first about sizes typed.
    new ui::WindowKeys(this, cmdRecord, [this] {
        if (close())
            backToMain();
    });

    const int w = std::max(sizeHint().width(), ui::twips(4200));
    setFixedSize(w, layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : sizeHint().height());
    formActivate();
}

// ---------------------------------------------------------------- filling

void frmManufacturer::loadBrandList()
{
    const QString typed = cmbLockBrand->currentText();
    cmbLockBrand->clear();
    ui::storeCall([&] { cmbLockBrand->addItems(store::manufacturerNames()); });
    // Filling the list must not put its first brand into the field.
    cmbLockBrand->setCurrentIndex(-1);
    cmbLockBrand->setEditText(typed);
}

frmManufacturer::Filled frmManufacturer::fillSizes(const QString& brand, bool firstRow)
{
    std::optional<store::PinSizeRow> row;
    const store::BrandRow which = firstRow ? store::BrandRow::First : store::BrandRow::Last;
    shownSizes.reset();
    if (!ui::storeCall([&] { row = store::pinSizesOfBrand(brand, which); }))
        return Filled::Failed;
    shownSizes = store::shownSizes(row);
    shownRow = which;
    if (!row)
        return Filled::NoRow;
    for (int i = 0; i < 10; ++i) {
        txtBottom[i]->setText(row->bottom.value(i));
        txtTop[i]->setText(row->top.value(i));
    }
    return Filled::Yes;
}

void frmManufacturer::formActivate()
{
    if (filled) {
        loadBrandList();
        return;
    }
    const QString brand = store::runState().CurrentLockBrand;
    cmbLockBrand->setEditText(QString());
    loadBrandList();
    cmbLockBrand->setEditText(brand);
    fillSizes(brand, false);
    filled = true;
    markUntyped();
}

void frmManufacturer::openOn(const QString& brand)
{
    const bool wasShown = isVisible();
    const bool otherBrand = !brand.isEmpty() && brand.compare(cmbLockBrand->currentText(), Qt::CaseInsensitive) != 0;
    const bool keepTyping =
        wasShown && holdsTyping() &&
        (!otherBrand || !mayDropTyping(QStringLiteral("Show the pin sizes of %1 without saving the pin sizes you typed?")
                                           .arg(brand)));
    if (!keepTyping) {
        if (!brand.isEmpty())
            store::runState().CurrentLockBrand = brand;
        // Each opening starts from the stored sizes.
        filled = false;
    }
    formActivate();
    show();
    // Placed once shown, when the size of its frame is known.
    if (!wasShown)
        ui::placeWindow(this, 4);
    raise();
    activateWindow();
}

QStringList frmManufacturer::shownTexts() const
{
    return QStringList{cmbLockBrand->currentText()} + bottomTexts() + topTexts();
}

void frmManufacturer::markUntyped()
{
    untypedTexts = shownTexts();
}

bool frmManufacturer::holdsTyping() const
{
    return shownTexts() != untypedTexts;
}

bool frmManufacturer::mayDropTyping(const QString& question) const
{
    // Without the right to save there is nothing the user could keep.
    if (!store::runState().CreateSystem || !holdsTyping())
        return true;
    return ui::mayDropTyping(question);
}

bool frmManufacturer::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isVisible())
        formActivate();
    return QWidget::event(event);
}

// ---------------------------------------------------------------- editing

void frmManufacturer::chooseBrand(int index)
{
    if (index < 0 || ignoreChoice)
        return;
    // The first row of the name chosen, when there are several.
    if (fillSizes(cmbLockBrand->itemText(index), true) == Filled::Yes)
        markUntyped();
}

void frmManufacturer::leftBrand()
{
    const QString brand = cmbLockBrand->currentText();
    store::runState().CurrentLockBrand = brand;
    // The brand the boxes were filled for, left unchanged: what was typed
    // into them stays.
    if (!untypedTexts.isEmpty() && brand == untypedTexts[0])
        return;
    const Filled sizes = fillSizes(brand, false);
    if (sizes == Filled::Yes)
        markUntyped();
    // A blank name is no brand, and only whoever may save sizes adds one.
    if (sizes != Filled::NoRow || store::isBlankBrand(brand) || !store::runState().CreateSystem)
        return;
    // A new brand: its row is added now, and the boxes keep the sizes shown,
    // so saving right away gives it those.
    bool added = false;
    if (!ui::storeWrite([&] { added = store::addBrandIfNew(brand); }))
        return;
    // The row added holds blanks; a row another program added meanwhile was
    // never shown.
    if (added)
        shownSizes = store::RecordTexts(QStringList(20, QStringLiteral(" ")));
    loadBrandList();
    // The name is stored now; the sizes shown are still to be saved for it
    // when they were typed.
    if (!untypedTexts.isEmpty())
        untypedTexts[0] = brand;
    txtBottom[0]->setFocus(Qt::OtherFocusReason);
}

QLineEdit* frmManufacturer::nextBox(QLineEdit* box) const
{
    for (int i = 0; i < 10; ++i) {
        if (box == txtBottom[i])
            return i < 9 ? txtBottom[i + 1] : txtTop[1];
        if (box == txtTop[i])
            return i < 9 ? txtTop[i + 1] : txtBottom[0];
    }
    return nullptr;
}

void frmManufacturer::sizeEdited(QLineEdit* box)
{
    // A period after two or more characters ends the size and moves on.
    const QString text = box->text();
    if (text.size() <= 2 || !text.endsWith(QLatin1Char('.')))
        return;
    box->setText(text.chopped(1));
    if (QLineEdit* next = nextBox(box))
        next->setFocus(Qt::TabFocusReason);
}

QStringList frmManufacturer::bottomTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : txtBottom)
        texts << box->text().left(SizeWidth);
    return texts;
}

QStringList frmManufacturer::topTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : txtTop)
        texts << box->text().left(SizeWidth);
    return texts;
}

void frmManufacturer::saveSizes()
{
    auto& rs = store::runState();
    if (!rs.CreateSystem)
        return;
    // Enter pressed in the brand field leaves it for the button, as a click
    // does; leaving it applies the new-brand rule.
    if (cmbLockBrand->hasFocus())
        cmdRecord->setFocus(Qt::OtherFocusReason);
    // The brand shown: CurrentLockBrand may have become another window's since.
    const QString brand = cmbLockBrand->currentText();
    if (store::isBlankBrand(brand)) {
        ui::message(QStringLiteral("Type the name of the brand these pin sizes are for."));
        cmbLockBrand->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::writeShown(
            [&] { store::savePinSizes(brand, bottomTexts(), topTexts(), shownSizes, shownRow); },
            {{QStringLiteral("bottom pins"), bottomTexts().join(QStringLiteral(", "))},
             {QStringLiteral("top pins"), topTexts().join(QStringLiteral(", "))}},
            [&] { showStoredSizes(brand); }))
        return;
    cmbLockBrand->setEditText(brand);
    fillSizes(brand, false);
    loadBrandList();
    markUntyped();
    leaving = true;
    hide();
    leaving = false;
    backToMain();
}

void frmManufacturer::showStoredSizes(const QString& brand)
{
    std::optional<store::PinSizeRow> row;
    if (!ui::storeCall([&] { row = store::pinSizesOfBrand(brand, shownRow); }))
        return;
    shownSizes = store::shownSizes(row);
    for (int i = 0; i < 10; ++i) {
        ui::replaceUndoably(txtBottom[i], row ? row->bottom.value(i) : QString());
        ui::replaceUndoably(txtTop[i], row ? row->top.value(i) : QString());
    }
    markUntyped();
}

void frmManufacturer::backToMain()
{
    // The main window, when loaded, takes the keyboard again (and the open
    // system's brand with it).
    ui::reopenMainWindow();
}

void frmManufacturer::deleteBrand()
{
    if (!store::runState().CreateSystem)
        return;
    // The brand shown, as for Save; a click on Delete has left the field.
    const QString brand = cmbLockBrand->currentText();
    if (store::isBlankBrand(brand)) {
        ui::message(QStringLiteral("Choose the brand whose pin sizes are to be deleted."));
        return;
    }
    QStringList systems;
    if (!ui::storeCall([&] { systems = store::systemsOfBrand(brand); }))
        return;
    QString question = QStringLiteral("Delete the pin sizes of %1?").arg(brand);
    if (!systems.isEmpty())
        question += QStringLiteral("\n\nThese key systems use this brand and will show no pin sizes: ") +
                    systems.join(QStringLiteral(", "));
    if (ui::message(question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    if (!ui::storeWrite([&] { store::deletePinSizes(brand); }))
        return;
    leaving = true;
    close();
    backToMain();
}

// ---------------------------------------------------------------- events

bool frmManufacturer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && box != cmbLockBrand->lineEdit()) {
            // After the click that brought the focus, which would place the cursor.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, SizeWidth); });
        }
        break;
    case QEvent::FocusOut:
        if (watched == cmbLockBrand) {
            // On losing the focus the combo box reports a text that equals a
            // list entry as that entry chosen; the brand was left, not chosen.
            ignoreChoice = true;
            QTimer::singleShot(0, this, [this] { ignoreChoice = false; });
            // Opening the list, or turning to another window, is not leaving the field.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* now = QApplication::focusWidget();
            const bool stillInField = now == cmbLockBrand || now == cmbLockBrand->lineEdit();
            if (!leaving && isVisible() && !stillInField && reason != Qt::PopupFocusReason &&
                reason != Qt::ActiveWindowFocusReason)
                leftBrand();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmManufacturer::closeEvent(QCloseEvent* event)
{
    // Closing by the frame or Escape saves nothing, so typed sizes go only
    // when the user says so. Delete has asked already.
    if (!leaving && !mayDropTyping(QStringLiteral("Close without saving the pin sizes you typed?"))) {
        event->ignore();
        return;
    }
    leaving = true;
    event->accept();
}
