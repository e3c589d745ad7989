#include "access/frmCompanyInfo.h"

#include "store/CompanyInfo.h"
#include "store/RunState.h"
#include "store/TextRules.h"
#include "store/Store.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct CompanyField {
    QString store::CompanyInfo::*text;
    QLineEdit* frmCompanyInfo::*box;
};
const CompanyField companyFields[] = {
    {&store::CompanyInfo::CompanyName, &frmCompanyInfo::txtCompanyName},
    {&store::CompanyInfo::CompanyAddress, &frmCompanyInfo::txtCompanyAddress},
    {&store::CompanyInfo::CompanySlogan, &frmCompanyInfo::txtCompanySlogan},
    {&store::CompanyInfo::CompanyMemo, &frmCompanyInfo::txtCompanyMemo},
};

} // namespace

frmCompanyInfo::frmCompanyInfo()
{
    setObjectName(QStringLiteral("frmCompanyInfo"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - Your Company Info"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(3);
    auto field = [&](QLabel*& lbl, const QString& lblName, const QString& caption, QLineEdit*& box,
                     const QString& boxName) {
        lbl = ui::label(this, lblName, caption);
        box = ui::textBox(this, boxName, 50, QStringLiteral(" "));
        box->setAlignment(Qt::AlignCenter);
        // The blank a box holds until filled is selected on entry, so typing replaces it.
        box->installEventFilter(this);
        ui::labelFor(lbl, box);
        layout->addWidget(lbl);
        layout->addWidget(box);
        layout->addSpacing(8);
    };
    field(lblCompanyName, QStringLiteral("lblCompanyName"), QStringLiteral("Company Name"), txtCompanyName,
          QStringLiteral("txtCompanyName"));
    field(lblCompanyAddress, QStringLiteral("lblCompanyAddress"), QStringLiteral("Company Address"),
          txtCompanyAddress, QStringLiteral("txtCompanyAddress"));
    field(lblCompanySlogan, QStringLiteral("lblCompanySlogan"), QStringLiteral("Phones or Slogan"), txtCompanySlogan,
          QStringLiteral("txtCompanySlogan"));
    field(lblCompanyMemo, QStringLiteral("lblCompanyMemo"), QStringLiteral("Memo"), txtCompanyMemo,
          QStringLiteral("txtCompanyMemo"));

    cmdSave = ui::button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save Info"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    connect(cmdSave, &QPushButton::clicked, this, &frmCompanyInfo::saveInfo);
    // The window has no topic number: the help opens at its own section.
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::CompanyInfo); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(ui::twips(4800), sizeHint().height());
    // Enter saves; Escape closes the window as its frame does.
    ui::keyboardButtons(this, cmdSave, nullptr);

    ui::placeWindow(this, 4);

    loadStored();
    loadedTexts = boxTexts();
}

void frmCompanyInfo::loadStored()
{
    if (store::runState().FirstRun)
        return;
    try {
        if (const auto info = store::loadCompanyInfo())
            for (const auto& f : companyFields)
                (this->*f.box)->setText((*info).*f.text);
    } catch (const store::StoreError& e) {
        ui::message(e.description());
    }
}

QStringList frmCompanyInfo::boxTexts() const
{
    QStringList texts;
    for (const auto& f : companyFields)
        texts << (this->*f.box)->text();
    return texts;
}

bool frmCompanyInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            ui::selectAllOnFocus(box);
    return QWidget::eventFilter(watched, event);
}

void frmCompanyInfo::saveInfo()
{
    store::CompanyInfo info;
    for (const auto& f : companyFields)
        info.*f.text = (this->*f.box)->text();
    if (!ui::storeWrite([&] { store::saveCompanyInfo(info); }))
        return;
    store::runState().ProgramTitle = store::programTitle(txtCompanyName->text());
    handedOver = true;
    ui::navigator().open(openedFrom == ui::CompanyInfoFrom::MainWindow ? ui::Window::frmMain : ui::Window::frmLogon);
    close();
}

void frmCompanyInfo::closeEvent(QCloseEvent* event)
{
    // Typed text is only dropped when the user says so. The end of the run
    // (the log-off among others) closes nothing through here, and a question
    // it cut short leaves the window to go with the rest.
    if (!handedOver && boxTexts() != loadedTexts &&
        !ui::mayDropTyping(QStringLiteral("Close without saving the company information you typed?"))) {
        event->ignore();
        return;
    }
    // Closed by its frame during the first set-up: the company data is
    // optional, so the run goes on to the log-on without saving.
    if (!handedOver && openedFrom == ui::CompanyInfoFrom::FirstRun && !ui::programHasEnded()) {
        handedOver = true;
        ui::navigator().open(ui::Window::frmLogon);
    }
    event->accept();
}

