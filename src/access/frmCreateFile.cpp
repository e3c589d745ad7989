/*
 * Collects the parameters of a new key system, starting from the defaults of
 * keying::CreationFields. Each keying parameter box is passed through keepInRange on every change.
 * An event filter does three things: it selects a box's text on entry, reloads the brand list when
 * the minimum pin box is entered, and handles leaving the brand field. Leaving that field records
 * the brand and may add it, which opens the pin sizes window. create() runs keying::checkCreate,
 * shows its failure, notice and warnings, then creates the system and hands over to frmOpenFile
 * with the new system number. Cancel and the frame both go through leave(), which returns to
 * frmOpenFile or, with no system stored, ends the run.
 */
#include "access/frmCreateFile.h"

#include "keying/Checks.h"
#include "keying/RandomMaster.h"
#include "keying/SystemWriter.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/SystemRows.h"
#include "store/Systems.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A centred box fixed at twips(400) wide, so the parameters fit in one row. The range of its value
// is kept by keepInRange, connected in the constructor.
QLineEdit* numberBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = ui::textBox(parent, name, 32767, text);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(ui::twips(400));
    return box;
}

} // namespace

frmCreateFile::frmCreateFile()
{
    setObjectName(QStringLiteral("frmCreateFile"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - Create Master Key "));
    setAttribute(Qt::WA_DeleteOnClose);
    // Neither maximised nor minimised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // One default-built CreationFields fills every box, so fields() on an untouched window returns
    // exactly these defaults.
    const keying::CreationFields defaults;
    lblSystemName = ui::label(this, QStringLiteral("lblSystemName"), QStringLiteral("Name of Key System"));
    txtSystemName = ui::textBox(this, QStringLiteral("txtSystemName"), 50, defaults.systemName);
    ui::labelFor(lblSystemName, txtSystemName);
    lblSystemAddress = ui::label(this, QStringLiteral("lblSystemAddress"), QStringLiteral("System Address"));
    txtSystemAddress = ui::textBox(this, QStringLiteral("txtSystemAddress"), 50, defaults.systemAddress);
    ui::labelFor(lblSystemAddress, txtSystemAddress);
    lblLockBrand = ui::label(this, QStringLiteral("lblLockBrand"), QStringLiteral("Lock Manufacturer"));
    txtLockBrand = ui::comboBox(this, QStringLiteral("txtLockBrand"), true, true);
    // A brand is kept as typed: "Sch" must not grow into a listed "Schlage".
    txtLockBrand->setCompleter(nullptr);
    ui::labelFor(lblLockBrand, txtLockBrand);

    lblPinSizes = ui::label(this, QStringLiteral("lblPinSizes"), QStringLiteral("Pin Sizes (0-9)"));
    lblMinMax = ui::label(this, QStringLiteral("lblMinMax"), QStringLiteral("Min.         Max."));
    txtMinimumPin = numberBox(this, QStringLiteral("txtMinimumPin"), defaults.minimumPin);
    txtMaximumPin = numberBox(this, QStringLiteral("txtMaximumPin"), defaults.maximumPin);
    txtMinimumPin->setAccessibleName(QStringLiteral("Minimum pin size"));
    txtMaximumPin->setAccessibleName(QStringLiteral("Maximum pin size"));
    lblSafetyFactor = ui::label(this, QStringLiteral("lblSafetyFactor"), QStringLiteral("Safety Factor"));
    txtSafetyFactor = numberBox(this, QStringLiteral("txtSafetyFactor"), defaults.safetyFactor);
    ui::labelFor(lblSafetyFactor, txtSafetyFactor);
    lblNumberofPins = ui::label(this, QStringLiteral("lblNumberofPins"), QStringLiteral("Number of Pins (5-6-7)"));
    txtNumberofPins = numberBox(this, QStringLiteral("txtNumberofPins"), defaults.numberOfPins);
    ui::labelFor(lblNumberofPins, txtNumberofPins);
    lblIncrement = ui::label(this, QStringLiteral("lblIncrement"), QStringLiteral("Increment (2-3-4)"));
    txtIncrement = numberBox(this, QStringLiteral("txtIncrement"), defaults.increment);
    ui::labelFor(lblIncrement, txtIncrement);
    lblMasterKey = ui::label(this, QStringLiteral("lblMasterKey"), QStringLiteral("Master Key"));
    // A bold monospace font gives every character of the master key the same width, so the
    // positions of the key line up.
    txtMasterKey = ui::textBox(this, QStringLiteral("txtMasterKey"), 12, defaults.masterKey);
    txtMasterKey->setAlignment(Qt::AlignCenter);
    QFont mono = txtMasterKey->font();
    mono.setFamily(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(mono.pointSize() + 2);
    mono.setBold(true);
    txtMasterKey->setFont(mono);
    ui::labelFor(lblMasterKey, txtMasterKey);

    cmdRandomMaster = ui::button(this, QStringLiteral("cmdRandomMaster"), QStringLiteral("Random Master"));
    cmdCreate = ui::button(this, QStringLiteral("cmdCreate"), QStringLiteral("C&reate"));
    cmdCancel = ui::button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));

    // Layout: the system on top, the keying parameters in one row of
    // labelled boxes, the master key, then the commands.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(3);
    // Each system field is a label above its box, with a gap before the next field.
    for (auto [lbl, box] : {std::pair<QLabel*, QWidget*>{lblSystemName, txtSystemName},
                            {lblSystemAddress, txtSystemAddress},
                            {lblLockBrand, txtLockBrand}}) {
        layout->addWidget(lbl);
        layout->addWidget(box);
        layout->addSpacing(8);
    }

    auto* parameters = new QHBoxLayout;
    parameters->setSpacing(12);
    auto* pinSizes = new QVBoxLayout;
    pinSizes->setSpacing(3);
    pinSizes->addWidget(lblPinSizes);
    pinSizes->addWidget(lblMinMax);
    auto* minMax = new QHBoxLayout;
    minMax->setSpacing(4);
    minMax->addWidget(txtMinimumPin);
    minMax->addWidget(txtMaximumPin);
    minMax->addStretch();
    pinSizes->addLayout(minMax);
    parameters->addLayout(pinSizes);
    // A stretch before each column spreads the columns across the row. The stretch at the top of
    // each column pushes its label and box down, so its box lines up with the minimum and maximum
    // boxes under the two-line pin sizes heading.
    for (auto [lbl, box] : {std::pair<QLabel*, QLineEdit*>{lblSafetyFactor, txtSafetyFactor},
                            {lblNumberofPins, txtNumberofPins},
                            {lblIncrement, txtIncrement}}) {
        parameters->addStretch(1);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        column->addStretch();
        column->addWidget(lbl, 0, Qt::AlignHCenter);
        column->addWidget(box, 0, Qt::AlignHCenter);
        parameters->addLayout(column);
    }
    layout->addLayout(parameters);
    layout->addSpacing(14);

    layout->addWidget(lblMasterKey);
    auto* master = new QHBoxLayout;
    master->addWidget(txtMasterKey, 1);
    master->addWidget(cmdRandomMaster);
    layout->addLayout(master);
    layout->addSpacing(18);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    // The width is at least twips(5400) and the size is fixed, so the layout above is never
    // squeezed.
    setFixedSize(std::max(sizeHint().width(), ui::twips(5400)), sizeHint().height());

    // The tab order is the order the controls were made in.

    const std::pair<QLineEdit*, keying::FieldKind> ranged[] = {
        {txtMinimumPin, keying::FieldKind::MinimumPin},     {txtMaximumPin, keying::FieldKind::MaximumPin},
        {txtSafetyFactor, keying::FieldKind::SafetyFactor}, {txtNumberofPins, keying::FieldKind::NumberOfPins},
        {txtIncrement, keying::FieldKind::Increment},
    };
    // setText inside keepInRange fires textChanged again, so a corrected value passes through the
    // check once more. The structured bindings are copied into the capture because C++17 lambdas
    // cannot capture structured bindings directly.
    for (const auto& [box, kind] : ranged)
        connect(box, &QLineEdit::textChanged, this, [this, box = box, kind = kind] { keepInRange(box, kind); });
    // The filter is on the line edits themselves; the brand combo gets it on the combo, where the
    // filter both finds its line edit and watches it lose focus.
    for (QLineEdit* box : {txtSystemName, txtSystemAddress, txtMinimumPin, txtMaximumPin, txtSafetyFactor,
                           txtNumberofPins, txtIncrement, txtMasterKey})
        box->installEventFilter(this);
    txtLockBrand->installEventFilter(this);

    connect(cmdRandomMaster, &QPushButton::clicked, this, &frmCreateFile::randomMaster);
    connect(cmdCreate, &QPushButton::clicked, this, &frmCreateFile::create);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCreateFile::cancel);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::CreateFile); });
    ui::keyboardButtons(this, cmdCreate, cmdCancel);

    ui::placeWindow(this, 4);
    // Without the right to create systems the window can still be filled in, but Create stays
    // disabled; create() checks the same flag again.
    cmdCreate->setEnabled(store::runState().CreateSystem);
    loadBrands();
}

keying::CreationFields frmCreateFile::fields() const
{
    keying::CreationFields f;
    f.systemName = txtSystemName->text();
    f.systemAddress = txtSystemAddress->text();
    f.lockBrand = txtLockBrand->currentText();
    f.minimumPin = txtMinimumPin->text();
    f.maximumPin = txtMaximumPin->text();
    f.safetyFactor = txtSafetyFactor->text();
    f.numberOfPins = txtNumberofPins->text();
    f.increment = txtIncrement->text();
    f.masterKey = txtMasterKey->text();
    return f;
}

void frmCreateFile::loadBrands()
{
    // clear() also empties the edit text, so the typed brand is saved first and put back. If the
    // store call fails, the list stays empty but the typed brand is still restored.
    const QString typed = txtLockBrand->currentText();
    txtLockBrand->clear();
    ui::storeCall([&] { ui::addItems(txtLockBrand, store::manufacturerNames(), true); });
    // Filling the list must not put its first brand into the field.
    txtLockBrand->setCurrentIndex(-1);
    txtLockBrand->setEditText(typed);
}

bool frmCreateFile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering the minimum pin box is the step after the brand field, and there the list is
        // refreshed.
        if (watched == txtMinimumPin)
            enteredMinimumPin();
        // The whole text is selected on entry so the next key replaces it; after
        // the click that brought the focus, which would place the cursor.
        QLineEdit* box = watched == txtLockBrand ? txtLockBrand->lineEdit() : qobject_cast<QLineEdit*>(watched);
        if (box)
            ui::selectAllOnFocus(box);
    } else if (event->type() == QEvent::FocusOut && watched == txtLockBrand) {
        // Opening the list or leaving the program for another is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Any other reason counts as leaving the field. That includes Tab, a click elsewhere, and
        // the OtherFocusReason move that create() makes.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leftBrand();
    }
    return QWidget::eventFilter(watched, event);
}

void frmCreateFile::keepInRange(QLineEdit* box, keying::FieldKind kind)
{
    // keepInRange reports whether the text had to change, the text to use and whether to select
    // it, for example so the next key replaces a corrected value.
    const keying::RangeKept kept = keying::keepInRange(kind, box->text());
    if (kept.changed)
        box->setText(kept.text); // comes back here in range
    if (kept.selectAll)
        box->selectAll();
}

void frmCreateFile::enteredMinimumPin()
{
    // A brand added a moment ago joins the list.
    loadBrands();
    // The text put back by loadBrands is replaced by the brand recorded when the field was last
    // left; leftBrand keeps the two the same.
    txtLockBrand->setEditText(store::runState().CurrentLockBrand);
}

void frmCreateFile::leftBrand()
{
    const QString brand = txtLockBrand->currentText();
    // The brand is recorded even for a user without creation rights, so it is restored on the next
    // entry to the minimum pin box.
    store::runState().CurrentLockBrand = brand;
    // Adding a brand is a write of whoever may create systems.
    if (!store::runState().CreateSystem)
        return;
    bool added = false;
    // applyBrandRule reports whether a new brand was stored. A failed write returns here, so the
    // pin sizes window opens only for a brand that was actually added.
    if (!ui::storeWrite([&] { added = keying::applyBrandRule(brand); }))
        return;
    if (added)
        ui::navigator().openPinSizes(brand);
}

void frmCreateFile::randomMaster()
{
    // The pin count and pin sizes are read as whole values and the safety factor as a numeric
    // value, matching the types of RandomMasterRules. The callback writes the master that is drawn
    // into the master key box.
    keying::RandomMasterRules rules;
    rules.pinCount = keying::wholeValue(txtNumberofPins->text());
    rules.minimumPin = keying::wholeValue(txtMinimumPin->text());
    rules.maximumPin = keying::wholeValue(txtMaximumPin->text());
    rules.safetyFactor = keying::numericValue(txtSafetyFactor->text());
    const auto result = keying::drawRandomMaster(*ui::services().random, rules,
                                                 [this](const QString& candidate) { txtMasterKey->setText(candidate); });
    // Some settings allow no master at all (5 pins, 0 to 9, safety factor 2);
    // say so rather than draw for ever.
    if (!result.found)
        ui::message(QStringLiteral("No Master Key can be drawn with these Pin Sizes and this Safety Factor."));
}

void frmCreateFile::create()
{
    // Enter in the brand field leaves it as a click on Create does, so a new
    // brand is added and its pin sizes asked for either way.
    if (txtLockBrand->hasFocus())
        cmdCreate->setFocus(Qt::OtherFocusReason);
    if (!store::runState().CreateSystem)
        return;
    const keying::CreationFields f = fields();
    const keying::CreateChecks checks = keying::checkCreate(f);
    // Only SystemName and MasterKey move the focus; any other Focus value leaves it where it is.
    auto focusOn = [this](keying::Focus focus) {
        if (focus == keying::Focus::SystemName)
            txtSystemName->setFocus();
        else if (focus == keying::Focus::MasterKey)
            txtMasterKey->setFocus();
    };
    // A failure stops the creation; a notice is shown and the creation goes on.
    if (checks.failure) {
        ui::message(checks.failure->text);
        focusOn(checks.failure->focus);
        return;
    }
    if (checks.notice) {
        ui::message(checks.notice->text);
        focusOn(checks.notice->focus);
    }
    bool cancelled = false;
    // Every warning is shown even after one was cancelled, and any Cancel stops the creation. With
    // two warnings, Cancel on the first and OK on the second still returns here.
    for (const QString& warning : checks.warnings)
        if (ui::message(warning, ui::Buttons::OKCancel) == ui::Answer::Cancel)
            cancelled = true;
    if (cancelled)
        return;

    keying::CreateResult result;
    {
        ui::BusyPointer busy;
        result = keying::createSystem(f);
    }
    if (!result.ok) {
        // Nothing of the system stays in the store; the fields stay for another try.
        ui::message(QString::fromLatin1(keying::creationErrorText));
        return;
    }
    // The flag is set first, so the close below passes closeEvent without calling leave(). The
    // window is hidden before frmOpenFile opens, and the new system number is in place before it
    // opens.
    handedOver = true;
    hide();
    store::runState().CurrentSystemNumber = result.systemNumber;
    ui::navigator().open(ui::Window::frmOpenFile);
    close();
}

void frmCreateFile::cancel()
{
    // If leave() fails, the window stays open.
    if (leave())
        close();
}

bool frmCreateFile::leave()
{
    bool systemsExist = true;
    // A failed store call returns false, so Cancel leaves the window open and closeEvent ignores
    // the close.
    if (!ui::storeCall([&] { systemsExist = store::hasSystems(); }))
        return false;
    // The flag is set before the hand-over, so the close that follows does not run leave() a
    // second time.
    handedOver = true;
    // Without any system there is nothing to go back to.
    if (systemsExist)
        ui::navigator().open(ui::Window::frmOpenFile);
    else
        ui::endProgram();
    return true;
}

void frmCreateFile::closeEvent(QCloseEvent* event)
{
    // Closed by its frame: taken as Cancel, so the run never goes on without a window.
    if (!handedOver && !ui::programHasEnded() && !leave()) {
        event->ignore();
        return;
    }
    event->accept();
}

