#pragma once

#include "store/PinSizes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The pin sizes of the lock brands, one brand at a time: the length of the
// bottom pin for every cut number and of the top pin for every top-pin
// number. Typing a new brand name adds the brand; Save writes the sizes to
// every row of that name and hides the window; Delete asks, then removes the
// brand and closes it. What the user typed is only dropped when they say so.
// frmManufacturer is the pin sizes window (named after the Manufacturer table).
class frmManufacturer : public QWidget {
    Q_OBJECT
public:
    // A child's last signal (the brand box losing the focus) must not reach a window
    // that is half destroyed.
    ~frmManufacturer() override
    {
        for (QObject* child : findChildren<QObject*>())
            child->disconnect(this);
    }
    frmManufacturer();

    // Shown by the navigator: placed, brought forward and filled for
    // CurrentLockBrand; a brand given here becomes CurrentLockBrand first.
    // A window that shows typing keeps it, unless another brand is asked
    // for and the user lets the typing go.
    void openOn(const QString& brand);
    // The brand list; on the first activation after an opening also the
    // brand text and the sizes of CurrentLockBrand (the last row of that
    // name wins).
    void formActivate();

    // Leaving the brand field: the sizes of a stored brand, or a new row for
    // a new one (the boxes keep the sizes shown, ready to be saved under it).
    void leftBrand();
    // Save and Delete, also reached by cmdRecord and Command1.
    void saveSizes();
    void deleteBrand();

    QLabel* lblPinDetails;
    QComboBox* cmbLockBrand;
    QLabel* lblInstructions;
    QLabel* lblBottomPin;
    QLabel* lblTopPin;
    QLabel* lblBottomNumber[10];
    QLabel* lblTopNumber[10];
    QLineEdit* txtBottom[10];
    QLineEdit* txtTop[10];
    QPushButton* cmdRecord;
    QPushButton* Command1; // Delete (the brand and its sizes)
    QPushButton* cmdHelp;

    // The twenty boxes' texts: Bottom0..Bottom9, then Top0..Top9.
    QStringList bottomTexts() const;
    QStringList topTexts() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadBrandList();
    // Fills the boxes from the row of brand (the first or last of that name).
    // The boxes keep their texts when no row has the name or the store
    // failed (which was said).
    enum class Filled { Yes, NoRow, Failed };
    Filled fillSizes(const QString& brand, bool firstRow);
    void chooseBrand(int index);
    void sizeEdited(QLineEdit* box);
    QLineEdit* nextBox(QLineEdit* box) const;
    void backToMain();

    // The brand text and the twenty sizes, as shown.
    QStringList shownTexts() const;
    // What is shown now matches the store: nothing typed to lose.
    void markUntyped();
    bool holdsTyping() const;
    // Asks before typed text goes; true when it may.
    bool mayDropTyping(const QString& question) const;

    // Filled since the last opening: coming back to the window keeps the
    // brand it shows and what was typed, whatever CurrentLockBrand is now
    // (the main window sets it to its system's brand when activated).
    bool filled = false;
    // shownTexts() when the window last matched the store.
    QStringList untypedTexts;
    // Set while the window hides or closes: the brand field then loses the
    // focus without the user leaving it.
    bool leaving = false;
    bool ignoreChoice = false;
    // The sizes the boxes were filled with from the store and the row they
    // came from: Save is refused when the store holds others by then.
    std::optional<store::RecordTexts> shownSizes;
    store::BrandRow shownRow = store::BrandRow::Last;
    // After a refusal: the boxes take the stored sizes, what was typed
    // stays on their Undo.
    void showStoredSizes(const QString& brand);
};
