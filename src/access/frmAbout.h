#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The About box: the program's name and version and what a support call
// needs to know (system, library versions, the store), with a button that
// copies all of it to the clipboard.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    frmAbout();

    // The facts as the box shows them and the clipboard gets them.
    QString report() const;

    QLabel* picAbout;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblOS;
    QLabel* lblQt;
    QLabel* lblSQLite;
    QLabel* lblSodium;
    QLabel* lblStorePath;
    QLabel* lblStoreSize;
    QLabel* lblChangeLogHead;
    QLabel* lblCopied;
    QPushButton* cmdCopy;
    QPushButton* cmdOK;

private:
    void refresh();
    void copy();
    QString text;

protected:
    void showEvent(QShowEvent* event) override;
};
