#pragma once

#include "keying/Parameters.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The creation window: the parameters and the master key of a new key
// system. Create checks them and writes the system with all its patterns.
class frmCreateFile : public QWidget {
    Q_OBJECT
public:
    frmCreateFile();

    // The window's fields as the keying library takes them.
    keying::CreationFields fields() const;

    // Refills the brand list from the Manufacturer table.
    void loadBrands();

    QLabel* lblSystemName;
    QLineEdit* txtSystemName;
    QLabel* lblSystemAddress;
    QLineEdit* txtSystemAddress;
    QLabel* lblLockBrand;
    QComboBox* txtLockBrand;
    QLabel* lblPinSizes;
    QLabel* lblMinMax;
    QLineEdit* txtMinimumPin;
    QLineEdit* txtMaximumPin;
    QLabel* lblSafetyFactor;
    QLineEdit* txtSafetyFactor;
    QLabel* lblNumberofPins;
    QLineEdit* txtNumberofPins;
    QLabel* lblIncrement;
    QLineEdit* txtIncrement;
    QLabel* lblMasterKey;
    QLineEdit* txtMasterKey;
    QPushButton* cmdRandomMaster;
    QPushButton* cmdCreate;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keepInRange(QLineEdit* box, keying::FieldKind kind);
    void enteredMinimumPin();
    void leftBrand();
    void randomMaster();
    void create();
    void cancel();
    // Cancel's hand-over: the catalogue, or the end when no system exists.
    bool leave();

    bool handedOver = false;
};
