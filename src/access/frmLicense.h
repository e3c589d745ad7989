#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The program's terms of use, read-only, with OK.
class frmLicense : public QWidget {
    Q_OBJECT
public:
    frmLicense();

    QPlainTextEdit* txtLicense;
    QPushButton* cmdOK;
};
