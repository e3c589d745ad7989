/*
 * Shows the program's terms of use from licenseText() in a read-only, fixed-width text box with a
 * single OK button that closes and destroys the window. The box is sized so the text's lines fit
 * without sideways scrolling.
 */
#include "access/frmLicense.h"

#include "access/About.h"
#include "ui/Controls.h"
#include "ui/WindowKeys.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLicense::frmLicense()
{
    setObjectName(QStringLiteral("frmLicense"));
    setWindowTitle(QStringLiteral("License Agreement"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtLicense = new QPlainTextEdit(this);
    txtLicense->setObjectName(QStringLiteral("txtLicense"));
    txtLicense->setReadOnly(true);
    // Selectable for copying, but Tab leaves the text for the button.
    txtLicense->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtLicense->setTabChangesFocus(true);
    txtLicense->setPlainText(licenseText());
    txtLicense->setAccessibleName(QStringLiteral("Terms of use"));
    // Sections 0 to 2 are the first three lines, with runs of whitespace collapsed to single
    // spaces; for "A\nB\n\nC" this gives "A B".
    txtLicense->setAccessibleDescription(licenseText().section(QLatin1Char('\n'), 0, 2).simplified());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtLicense->setFont(mono);
    const QFontMetrics fm(mono);
    // Room for the text's 80-column lines without a sideways scroll.
    txtLicense->setMinimumWidth(fm.horizontalAdvance(QString(81, QLatin1Char('M'))) + 24);
    // At least 23 lines tall.
    txtLicense->setMinimumHeight(fm.lineSpacing() * 23);
    txtLicense->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    // Enter and Escape both press OK.
    ui::keyboardButtons(this, cmdOK, cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtLicense, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    layout->addLayout(row);
    // Tab from OK goes to the text, and Tab in the text returns to OK. Focus starts on OK, so
    // Enter closes the window at once.
    setTabOrder(cmdOK, txtLicense);
    cmdOK->setFocus();
    adjustSize();
    ui::placeWindow(this, 2);
}
