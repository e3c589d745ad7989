#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// The catalogue of key systems: open one, start a new one, or delete one
// with all its records. Closing it without handing over to another window
// ends the program.
// frmOpenFile is the catalogue (the name is its form's).
class frmOpenFile : public QWidget {
    Q_OBJECT
public:
    frmOpenFile();

    // The window's load: false when it handed over to the creation window
    // (the store holds no system) and closed itself.
    bool formLoad();

    QLabel* lblSelect;
    QListWidget* lstSystemFiles;
    QPushButton* cmdDelete;
    QPushButton* cmdOpen;
    QPushButton* cmdNew;

    // The SystemID of each entry of lstSystemFiles, in the same order.
    const QList<int>& entryIds() const { return systemIds; }

    // Whether the catalogue is closing because another window takes over;
    // closing it otherwise ends the run.
    bool isHandingOver() const { return handingOver; }
    // Closes the catalogue for a window that took over (a system it opened).
    void handOver();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void listSystems();
    void handOverToCreation();
    void open();
    void newSystem();
    void deleteSystem();
    int selectedId() const;

    QList<int> systemIds;
    bool handingOver = false;
};
