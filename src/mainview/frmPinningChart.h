#pragma once

#include "ui/SystemWindow.h"

#include <QWidget>

class QLabel;
class QPagedPaintDevice;
class QPushButton;

// The pinning of the key selected in the main window: for every pin
// position the bottom and top pin a cylinder needs so that both the key and
// the system's master key turn it, by number and by the sizes of the
// system's lock brand. A snapshot taken when the window opens; it does not
// follow the main window afterwards.
class frmPinningChart : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmPinningChart();

    // Takes the snapshot from the main window. Returns false when the user
    // answers Cancel to the master-level question: the window is then
    // closed without being shown.
    bool formLoad();
    // Prints the window's image, without its buttons, as one page on the
    // run's printer. Does nothing without the right to run reports.
    void printChart();

    static constexpr int PositionCount = 7;

    int boundSystem() const override { return system; }
    bool holdsTypedText() const override { return false; }

    QWidget* picCylinder;
    QLabel* lblSystem;
    QLabel* lblAddress;
    QLabel* lblDepartment;
    QLabel* lblDescription;
    QLabel* lblKeyID;
    QLabel* lblTopPins[PositionCount];
    QLabel* lblTop[PositionCount];
    QLabel* lblBottomPins[PositionCount];
    QLabel* lblBot[PositionCount];
    // Captions
    QLabel* lblSystemCaption;
    QLabel* lblAddressCaption;
    QLabel* lblDepartmentCaption;
    QLabel* lblDescriptionCaption;
    QLabel* lblKeyIDCaption;
    QLabel* lblPinCaption;
    QLabel* lblPosition[PositionCount];
    QLabel* lblTopPinsCaption;
    QLabel* lblBottomPinsCaption;
    QPushButton* cmdHelp;
    QPushButton* cmdPrint;
    QPushButton* cmdOK;

    // Draws the window as it shows now onto one page of printer, at its size
    // on screen or smaller to fit. False when the printer refused or failed.
    static bool printImage(QWidget* window, QPagedPaintDevice& printer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillPositions(const QString& keyCuts, const QString& masterCuts, int pinCount, const QString& brand);
    bool placed = false;

    // The system of the key the window shows.
    const int system;
};
