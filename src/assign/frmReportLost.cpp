/*
 * Builds the window that shows what losing one unit of a key puts at risk, and records or prints
 * that account. The constructor creates the labels, two fixed-pitch lists, the note box and the
 * buttons, stacks them in one column and sets the tab order. showUnit must come first: it stores
 * the system, key caption and unit id that confirm and printTo later hand to the store. confirm
 * writes the loss with the note and closes only when the write succeeds. printTo reads the report
 * input again and hands a printing callback to printOut.
 */
#include "assign/frmReportLost.h"

#include "assign/Placement.h"
#include "assign/PrintOut.h"
#include "reports/LostKeyReport.h"
#include "store/Ledger.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/HelpTopics.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmReportLost::frmReportLost()
{
    setObjectName(QStringLiteral("frmReportLost"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - Report Lost"));
    // Closing destroys the window object, so the shown account and the note go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Every character of this font has the same width, so the text columns in the lists and the
    // replacement lines stay aligned.
    const QFont fixed = ui::fixedPitchFont(this);
    lblUnitCaption = ui::label(this, QStringLiteral("lblUnitCaption"), QStringLiteral("Lost unit"));
    lblUnit = ui::valueLabel(this, QStringLiteral("lblUnit"), QStringLiteral("Lost unit"));
    lblHeldByCaption = ui::label(this, QStringLiteral("lblHeldByCaption"), QStringLiteral("Held by"));
    lblHeldBy = ui::valueLabel(this, QStringLiteral("lblHeldBy"), QStringLiteral("Held by"));
    lblDoors = ui::label(this, QStringLiteral("lblDoors"), QStringLiteral("Doors it opens"));
    lstDoors = ui::listBox(this, QStringLiteral("lstDoors"), false);
    ui::labelFor(lblDoors, lstDoors);
    lstDoors->setFont(fixed);
    lblRepin = ui::valueLabel(this, QStringLiteral("lblRepin"), QStringLiteral("Cylinders to re-pin"));
    lblOtherUnits = ui::label(this, QStringLiteral("lblOtherUnits"), QStringLiteral("Other units of the Key ID"));
    lstOtherUnits = ui::listBox(this, QStringLiteral("lstOtherUnits"), false);
    ui::labelFor(lblOtherUnits, lstOtherUnits);
    lstOtherUnits->setFont(fixed);
    lblReplacementCaption =
        ui::label(this, QStringLiteral("lblReplacementCaption"), QStringLiteral("Replacement key"));
    lblReplacement = ui::valueLabel(this, QStringLiteral("lblReplacement"), QStringLiteral("Replacement key"));
    lblReplacementPins =
        ui::valueLabel(this, QStringLiteral("lblReplacementPins"), QStringLiteral("Pins of the replacement"));
    lblReplacement->setFont(fixed);
    lblReplacementPins->setFont(fixed);
    lblNote = ui::label(this, QStringLiteral("lblNote"), QStringLiteral("&Note"));
    txtNote = ui::textBox(this, QStringLiteral("txtNote"), 200);
    ui::labelFor(lblNote, txtNote);

    cmdReportLost = ui::button(this, QStringLiteral("cmdReportLost"), QStringLiteral("Report &Lost"));
    cmdCancel = ui::button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    cmdPrint = ui::button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdPreview = ui::button(this, QStringLiteral("cmdPreview"), QStringLiteral("Pre&view"));
    cmdSavePdf = ui::button(this, QStringLiteral("cmdSavePdf"), QStringLiteral("Save as P&DF"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));

    connect(cmdReportLost, &QPushButton::clicked, this, &frmReportLost::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // The destination enum is passed to printTo as an int and cast back there.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printTo(int(assign::PrintTo::Printer)); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { printTo(int(assign::PrintTo::Preview)); });
    connect(cmdSavePdf, &QPushButton::clicked, this, [this] { printTo(int(assign::PrintTo::PdfFile)); });
    // Topic 0: the help opens the section named after this window.
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(0); });

    // Captions sit in column 0 and values in column 1; only column 1 stretches, so long values
    // take the extra width.
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    facts->setVerticalSpacing(4);
    facts->addWidget(lblUnitCaption, 0, 0);
    facts->addWidget(lblUnit, 0, 1);
    facts->addWidget(lblHeldByCaption, 1, 0);
    facts->addWidget(lblHeldBy, 1, 1);
    facts->setColumnStretch(1, 1);

    auto* replacement = new QGridLayout;
    replacement->setHorizontalSpacing(10);
    replacement->addWidget(lblReplacementCaption, 0, 0);
    replacement->addWidget(lblReplacement, 0, 1);
    replacement->addWidget(lblReplacementPins, 1, 1);
    replacement->setColumnStretch(1, 1);

    auto* note = new QHBoxLayout;
    note->addWidget(lblNote);
    note->addWidget(txtNote, 1);

    auto* printing = new QHBoxLayout;
    printing->addWidget(cmdPrint);
    printing->addWidget(cmdPreview);
    printing->addWidget(cmdSavePdf);
    printing->addStretch(1);
    printing->addWidget(cmdHelp);
    auto* decision = new QHBoxLayout;
    decision->addStretch(1);
    decision->addWidget(cmdReportLost);
    decision->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addLayout(facts);
    layout->addWidget(lblDoors);
    // The stretch factors 3 and 1 give the doors list three parts of any extra height for each
    // part given to the other units list.
    layout->addWidget(lstDoors, 3);
    layout->addWidget(lblRepin);
    layout->addWidget(lblOtherUnits);
    layout->addWidget(lstOtherUnits, 1);
    layout->addLayout(replacement);
    layout->addLayout(note);
    layout->addLayout(printing);
    layout->addLayout(decision);
    lstDoors->setMinimumWidth(ui::twips(7000));
    lstDoors->setMinimumHeight(ui::twips(1500));
    lstOtherUnits->setMinimumHeight(ui::twips(700));

    // Each neighbouring pair is chained, so Tab runs from the lists to the note, then the printing
    // buttons, and ends at Report Lost and Cancel.
    const QList<QWidget*> order{lstDoors, lstOtherUnits, txtNote,       cmdPrint, cmdPreview,
                                cmdSavePdf, cmdHelp,      cmdReportLost, cmdCancel};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Enter cancels unless Report Lost has the focus: recording a loss is
    // never the default.
    formKeys = new ui::WindowKeys(this, cmdCancel);
    assign::placeAtQuarter(this);
}

// Fills every field from one read of the store, so calling it again on a loaded window replaces
// the previous unit's account.
void frmReportLost::showUnit(int systemNumber, const QString& keyCaption, const QString& unitId)
{
    system = systemNumber;
    caption = keyCaption;
    // The account and both lists are emptied before reading, so a failed read shows none of the
    // previous unit's doors or other units.
    lost = {};
    lstDoors->clear();
    lstOtherUnits->clear();
    // The busy pointer lives only inside the lambda, so it shows just while lostKeyOf runs;
    // storeCall returns false when the read fails.
    const bool read = ui::storeCall([&] {
        ui::BusyPointer busy;
        lost = keying::lostKeyOf(systemNumber, keyCaption, unitId);
    });
    // The unit id is set even after a failed read, so the unit line names the requested unit and
    // confirm and printTo pass it on.
    lost.unitId = unitId;
    lblUnit->setText(reports::lostUnitText(lost));
    // Report Lost is enabled only after a successful read; otherwise the method stops with just
    // the unit line filled.
    cmdReportLost->setEnabled(read);
    if (!read)
        return;
    lblHeldBy->setText(reports::holdersText(lost.holders));
    for (const store::DoorRow& d : lost.doors)
        lstDoors->addItem(reports::lostDoorText(d));
    lblRepin->setText(reports::repinText(lost.cylinders));
    for (const keying::OtherUnit& u : lost.otherUnits)
        lstOtherUnits->addItem(reports::otherUnitText(u));
    lblReplacement->setText(reports::replacementText(lost));
    lblReplacementPins->setText(reports::replacementPinsText(lost));
    lstDoors->setFocus();
}

bool frmReportLost::holdsTypedText() const
{
    // A note of spaces only counts as nothing typed, so leaving the system does not ask about it.
    return !txtNote->text().trimmed().isEmpty();
}

// Writes the unit id, system and caption kept by showUnit; the note goes to the store untrimmed,
// as typed.
void frmReportLost::confirm()
{
    // A refusal leaves the window as it is, the note included.
    if (ui::storeWrite([&] { store::reportUnitLost(system, caption, lost.unitId, txtNote->text()); }))
        close();
}

void frmReportLost::printTo(int to)
{
    reports::LostKeyReportInput in;
    // The report input is read again at print time, dated today by the services clock, and does
    // not reuse the shown account; a failed read prints nothing.
    if (!ui::storeCall([&] { in = reports::lostKeyReportInput(system, caption, lost.unitId, ui::services().clock->now().date()); }))
        return;
    // The lambda captures the input by value, so the printing callback keeps its own copy after
    // printTo returns.
    assign::printOut({QStringLiteral("Lost Key Report"), static_cast<assign::PrintTo>(to),
                      [in](reports::ReportPrinter& p) { reports::printLostKeyReport(p, in); }},
                     this);
}
