#pragma once

#include "mainview/PageCells.h"

#include <QMainWindow>

#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace mainview {
class KeyCell;
}

// The main window: the hub of an open key system. Header, the selected key's
// record, the page view of 109 cells, the panel of the masters above the
// selected key, and the menus that open every other window.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Loading: reads the open system (CurrentSystemNumber), opens the shared
    // views, draws the page and shows the window. A store failure ends it
    // where it happened, without a message, and unloads the window.
    void Load();
    // Runs each time the window becomes active again from another window of
    // the program.
    void ActivateSequence();

    void FillDepartmentBox();
    void ResetCells();
    void DrawPage();
    void PaintCells();
    void SelectCell(int i);
    void ArrangeMasterPanel();
    void SaveKeyRecord();
    void ReserveKeyID();
    void ReleaseKeyID();

    // The help call every window makes: the help file with the force-file
    // command, and the caller's topic recorded on the main window's Help
    // button when the main window is loaded.
    static void helpCall(int topic);

    // The page view's cell data; other windows read it (the selected key,
    // the master key in cell 101 + PinCount).
    const mainview::PageCells& cells() const { return cellData; }
    int selectedCell() const { return shownCell; }

    bool KeyRecordChanged = false;
    bool SwitchingSystem = false;
    bool LabelAvailable = false;
    QString MasterKeyCuts;
    int MaxPage = 0;

    // Header.
    QLabel* lblSystem;
    QLabel* lblAddress;
    QLabel* lblBrand;
    QLabel* lblNumofPins;
    QLabel* lblIncrement;
    QLabel* lblSafety;

    // The selected key.
    QLineEdit* txtKeyID;
    QLabel* lblCuts;
    QComboBox* cmbDepartment;
    QPlainTextEdit* txtDescription;

    // Side lists.
    QListWidget* lstActiveDoors;
    QListWidget* lstKeyUsers;
    QListWidget* lstAllIDs;
    QListWidget* lstSubs;
    QPushButton* cmdListDoors;
    QPushButton* cmdListUsers;
    QPushButton* cmdKeyList;

    // Page view.
    QGroupBox* frmPage;
    std::array<mainview::KeyCell*, mainview::CellCount> ChgKey{};
    QScrollBar* scrlPage;
    QLabel* lblCurrentPage;
    QLabel* lblMaxPage;
    QGroupBox* frmLegend;

    // Master panel: caption, ID and description of each level.
    QLabel *lblGrandMaster, *lblGrandMasterID, *lblGrandMasterDesc;
    QLabel *lblSystemMaster, *lblSystemMasterID, *lblSystemMasterDesc;
    QLabel *lblGroupMaster, *lblGroupMasterID, *lblGroupMasterDesc;
    QLabel *lblBaseMaster, *lblBaseMasterID, *lblBaseMasterDesc;
    QLabel *lblPageMaster, *lblPageMasterID, *lblPageMasterDesc;
    QLabel *lblAreaMaster, *lblAreaMasterID, *lblAreaMasterDesc;
    QLabel *lblColumnMaster, *lblColumnMasterID, *lblColumnMasterDesc;
    QLabel *lblLineMaster, *lblLineMasterID, *lblLineMasterDesc;
    QLabel *lblBlockMaster, *lblBlockMasterID, *lblBlockMasterDesc;

    QPushButton* cmdPinning;
    QPushButton* cmdLegend;
    QPushButton* cmdHelp;
    QPushButton* cmdExit;

    QTimer* Timer1;

    // Menus.
    QMenu* mnuFile;
    QAction* mnuFileNew;
    QAction* mnuFileOpen;
    QMenu* mnuFilePrint;
    QAction* mnuPrintDoors;
    QAction* mnuKeysByUsers;
    QAction* mnuPrintKeyChart;
    QAction* mnuPrintKeys;
    QAction* mnuPrintChart;
    QAction* mnuFilePrinter;
    QAction* mnuFileExit;
    QMenu* mnuUsers;
    QAction* mnuCompanyInfo;
    QAction* mnuEditDepartment;
    QAction* mnuUsersAdd;
    QMenu* mnuAssign;
    QAction* mnuAssignDoors;
    QAction* mnuAssignUsers;
    QAction* mnuPinSizes;
    QAction* mnuFind;
    QMenu* mnuHelp;
    QAction* mnuHelpContents;
    QAction* mnuHelpIndex;
    QAction* mnuLicense;
    QAction* mnuHelpAbout;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QWidget* surface);
    void buildKeyFields(QWidget* surface);
    void buildSideLists(QWidget* surface);
    void buildPageView(QWidget* surface);
    void buildLegend(QWidget* surface);
    void buildMasterPanel(QWidget* surface);
    void buildButtons(QWidget* surface);
    void buildMenus();
    void applyRights();
    void setFixedWindowSize();

    void fieldChanged();
    void pageScrolled(int value);
    void pageChanged(int value);
    void setPageBar(int page);
    void showMasterLevel(QLabel* id, QLabel* desc, int cell);
    void showNotApplicable(QLabel* id, QLabel* desc);
    bool cutsMatchKey(const QString& storedCuts) const;
    void writeKeyRecord();
    void restoreShownCell();

    void fileNew();
    void fileOpen();
    void pinning();
    void permissions();
    void companyInfo();
    void printerSetup();
    void helpContents();
    void helpIndex();
    void listDoors();
    void listUsers();
    void listAllIDs();
    void jumpToKey();

    mainview::PageCells cellData;
    // The key the fields show: its cell, the page it was selected on and its
    // cuts and mark as the page view held them then. A save writes this key
    // even when a search has already moved the current page or position.
    int shownCell = 0;
    int shownPage = 0;
    QString shownCuts;
    int drawnPage = 0;
    bool changingPage = false;
    bool activatedSinceLeft = false;
    QWidget* legendAnchor = nullptr;
};

// The text a cell shows in the cuts field: the cuts and mark for a user who
// may read them, asterisks for anyone else.
QString cutsFieldText(const QString& cellCuts, bool readPrintPinning);
