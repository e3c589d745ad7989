#pragma once

#include "ui/Scale.h"

#include <QLabel>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// Terse builders for controls: each gets its objectName (the name tests find
// it by). What a screen reader reads is what a sighted user reads: a button
// or check box is named by its caption, a label by the text it shows at the
// moment (so a label that shows a value reads that value), an input by the
// caption of the label above it (labelFor).
namespace ui {

// The layout's twips in pixels at the default scale (ui/Scale.h): the scale
// a window is built at before it is fitted to its screen.
int twips(int t);

// A label that shows a value in a box of fixed width: a text too long for it
// ends in "…" and shows whole as its hover text. Trailing blanks (a stored
// column's fill) are not shown. What a screen reader reads is the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // Whether the text does not fit and is shown cut with "…".
    bool isElided() const;
    // The text as painted.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRect() const;
};

QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
// A window's Help button, which F1 presses (ui/HelpKey); captioned "&Help"
// unless caption says otherwise.
QPushButton* helpButton(QWidget* parent, const QString& name, const QString& caption = QStringLiteral("&Help"));
// Whether the button is a window's Help button, the one F1 presses.
bool answersF1(const QObject* button);
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A label that shows a value (a system name, cuts, a page number): read as
// the value it shows, with its caption as the accessible description.
QLabel* valueLabel(QWidget* parent, const QString& name, const QString& caption);
// The same in a box of fixed width: a text too long ends in "…".
ElidedLabel* elidedValueLabel(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength = 32767, const QString& text = {});
// A password box: each character shows as "*".
QLineEdit* passwordBox(QWidget* parent, const QString& name, int maxLength);
// Shows each character of a password box as "*".
void showPasswordAsStars(QLineEdit* box);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, bool sorted);
// A sorted list or combo box keeps its entries in alphabetical order without
// regard to case (A2, b1, C3), however they are added.
QListWidget* listBox(QWidget* parent, const QString& name, bool sorted);
// The order of sorted lists: without regard to case, then upper case first.
bool caseBlindLess(const QString& a, const QString& b);
// Fits a list's entries to its width, never scrolling sideways: an entry too
// long ends in "…" and shows whole as its hover text; trailing blanks (a
// stored column's fill) are not shown. The entries' texts stay as they are.
void fitEntriesToWidth(QListWidget* list);
// Gives a control the label above it as its buddy and accessible name (an
// editable combo box's typing field too).
void labelFor(QLabel* label, QWidget* control);

// Places a window at (screen size - window size) / k; kTop for its top when
// given, else k. A window too large for its screen is first shrunk to fit
// (ui::fitToScreen), and no window is placed off the screen: the place is
// kept inside the screen's available area, also once the window's frame is
// known.
void placeWindow(QWidget* window, int k, int kTop = 0);

} // namespace ui

namespace ui {
// Adds texts to a combo box's list, keeping it in alphabetical order when sorted.
void addItems(QComboBox* combo, const QStringList& texts, bool sorted);
} // namespace ui
