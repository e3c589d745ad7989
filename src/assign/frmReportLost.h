#pragma once

#include "keying/LostKey.h"
#include "ui/SystemWindow.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class WindowKeys;
}

// What losing a unit puts at risk, before it is recorded: the doors its key
// opens, the cylinders to re-pin, the key's other units and their holders,
// and a replacement key with its pins. Report Lost records the loss (with
// the note); Cancel writes nothing. The account prints as shown.
class frmReportLost : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmReportLost();

    // Shows the account of a unit of a system's key (read from the store).
    void showUnit(int systemNumber, const QString& keyCaption, const QString& unitId);

    QLabel* lblUnitCaption;
    QLabel* lblUnit;
    QLabel* lblHeldByCaption;
    QLabel* lblHeldBy;
    QLabel* lblDoors;
    QListWidget* lstDoors;
    QLabel* lblRepin;
    QLabel* lblOtherUnits;
    QListWidget* lstOtherUnits;
    QLabel* lblReplacementCaption;
    QLabel* lblReplacement;
    QLabel* lblReplacementPins;
    QLabel* lblNote;
    QLineEdit* txtNote;
    QPushButton* cmdReportLost;
    QPushButton* cmdCancel;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdSavePdf;
    QPushButton* cmdHelp;

    const keying::LostKey& account() const { return lost; }
    ui::WindowKeys* keys() const { return formKeys; }

    int boundSystem() const override { return system; }
    bool holdsTypedText() const override;

private:
    void confirm();
    void printTo(int to);

    int system = 0;
    QString caption;
    keying::LostKey lost;
    ui::WindowKeys* formKeys;
};
