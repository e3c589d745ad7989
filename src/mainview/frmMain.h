#pragma once

#include "mainview/KeyRecordEditor.h"
#include "mainview/PageCells.h"
#include "mainview/Selection.h"
#include "ui/Navigator.h"

#include <QMainWindow>

#include <array>
#include <functional>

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
class QWheelEvent;

namespace mainview {
class KeyCell;
class MainZoom;
}

namespace mainview {
// The rights that enable the main window's menus and its Pinning button.
struct MenuRights {
    bool addEditProgramUsers = false;
    bool createSystem = false;
    bool readPrintPinning = false;
    bool runReports = false;
};

// The main window's controls. Each member has the control's name, and its
// objectName is the same text.
struct MainControls {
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
    QPushButton* cmdListDoors;
    QPushButton* cmdListUsers;
    QPushButton* cmdKeyList;

    // Page view.
    QGroupBox* frmPage;
    std::array<mainview::KeyCell*, keying::positionsPerPage> ChgKey{};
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
    // The status line: what became of an edit that was not written.
    QLabel* lblStatus;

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
    QAction* mnuPrintKeysPreview; // the Key List Chart in the print preview first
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
    QAction* mnuAssignHistory;
    QAction* mnuPinSizes;
    QAction* mnuFind;
    QMenu* mnuHelp;
    QAction* mnuHelpContents;
    QAction* mnuHelpIndex;
    QAction* mnuLicense;
    QAction* mnuHelpAbout;
};
} // namespace mainview

// The main window: the hub of an open key system. Header, the selected key's
// record, the page view of 109 cells, the panel of the masters above the
// selected key, and the menus that open every other window.
//
// Its parts: the layout (MainLayout.cpp), the zoom (MainZoom.h), the
// selection rules (Selection.h), the page drawing (PageCells.h), the
// key-record editing (KeyRecordEditor.h), the side lists (SideListRules.h)
// and what other windows ask of it (MainLinks.cpp); this class is the glue.
class frmMain : public QMainWindow, public ui::MainWindowLink, private mainview::MainControls {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Loading: reads the open system (CurrentSystemNumber), opens the shared
    // views, draws the page and shows the window. A store failure ends it
    // where it happened: the window says why, unloads itself and returns false.
    bool Load();
    // Runs each time the window becomes active again from another window of
    // the program.
    void ActivateSequence();

    void FillDepartmentBox();
    void ResetCells();
    void DrawPage();
    void PaintCells();
    void SelectCell(int i);
    void ArrangeMasterPanel();
    // False when the record stays in the fields unsaved: its save lost the
    // store's connection and the user chose Cancel over Retry. The caller
    // then stays on the key.
    bool SaveKeyRecord();

    // The help call every window makes (ui::helpCall).
    static void helpCall(int topic);

    // What other windows read from and tell the main window.
    Header header() const override;
    SelectedKey selectedKey() const override;
    void showKey(int page, int position) override;
    void departmentRenamed(const QString& oldName, const QString& newName) override;
    void departmentDeleted(const QString& name) override;
    void setHelpTopic(int topic) override;

    QString cellCuts(int cell) const override;
    bool holdsPattern(int cell) const override;

    // The window's scale and zoom (mainview/MainZoom.h).
    double scale() const;
    double loadScale() const;
    void zoom(int steps);
    void zoomTo(double scale);
    QSize sizeAt(double scale) const;
    double largestScale(double cap) const;

    // The page view's cell data; other windows read it (the selected key,
    // the master key in cell keying::masterKeyPosition(PinCount)).
    const mainview::PageCells& cells() const { return cellData; }
    int selectedCell() const { return shown.cell; }

    // Whether the fields hold an edit not yet written.
    bool keyRecordChanged() const { return KeyRecordChanged; }
    // Whether the window closes to open another system (no exit question).
    bool switchingSystem() const { return SwitchingSystem; }
    // The open system's master key, plain.
    const QString& masterKeyCuts() const { return MasterKeyCuts; }
    int maxPage() const { return MaxPage; }

    // The window's controls, each named as its objectName.
    const mainview::MainControls& controls() const { return *this; }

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
    void applyRights(const mainview::MenuRights& rights);
    void setTabOrders();
    void connectCommands();
    void connectMenus();

    void refreshPictures(double scale);
    void turnPagesByWheel(QWheelEvent* event);

    // Writes the record the fields show when the rules say so, and says in
    // the status line when an edit is not written. False as SaveKeyRecord
    // says: the key is not to be left.
    bool leaveKeyRecord();
    mainview::TypedFields typedFields() const;
    void setStatus(const QString& text);
    QString nameOfKey(int page, int position, const QString& cuts) const;
    QString holderOf(const QString& keyId) const;

    void fieldChanged();
    void pageScrolled(int value);
    void pageChanged(int value);
    void setPageBar(int page);
    void drawPageOf(int page);
    void showMasterLevel(QLabel* id, QLabel* desc, int cell);
    void showPanelEntry(QLabel* id, QLabel* desc, const mainview::selection::PanelEntry& entry);
    void restoreShownCell();
    void followOwnWrites(int systemNumber, store::RecordKinds kinds);
    void showChangedElsewhere(const mainview::TypedFields& typed);
    mainview::PageRequest pageRequest(int page) const;
    void reopenKeyRecordViews();

    void fileNew();
    void fileOpen();
    void pinning();
    void permissions();
    void companyInfo();
    void printerSetup();
    void helpContents();
    void helpIndex();
    void fillSideList(QListWidget* list, const std::function<QStringList()>& entries);
    void listDoors();
    void listUsers();
    void listAllIDs();
    void jumpToKey();

    mainview::PageCells cellData;
    // The key the fields show: its cell, the page it was selected on and its
    // cuts and mark as the page view held them then. A save writes this key
    // even when a search has already moved the current page or position.
    bool KeyRecordChanged = false;
    bool SwitchingSystem = false;
    bool LabelAvailable = false;
    QString MasterKeyCuts;
    int MaxPage = 0;

    mainview::ShownKey shown;
    int drawnPage = 0;
    bool changingPage = false;
    bool activatedSinceLeft = false;
    // The fields hold a record whose save was cancelled after a lost
    // connection: selecting its key again (the window activated again)
    // keeps the typing instead of asking again.
    bool keptUnsaved = false;
    QWidget* legendAnchor = nullptr;
    mainview::MainZoom* zoomer = nullptr;
    int wheelRest = 0;
};
