#pragma once

#include <QString>
#include <QStringList>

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

// The UI scale: the layout's twips to pixels (2 px per 15 twips).
constexpr int twips(int t) { return (t * 2 + 7) / 15; }

QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A label that shows a value (a system name, cuts, a page number): read as
// the value it shows, with its caption as the accessible description.
QLabel* valueLabel(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength = 32767, const QString& text = {});
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, bool sorted);
QListWidget* listBox(QWidget* parent, const QString& name, bool sorted);
// Gives a control the label above it as its buddy and accessible name (an
// editable combo box's typing field too).
void labelFor(QLabel* label, QWidget* control);

// Places a window at (screen size - window size) / k; kTop for its top when
// given, else k.
void placeWindow(QWidget* window, int k, int kTop = 0);

} // namespace ui

namespace ui {
// Adds texts to a combo box's list, keeping it in alphabetical order when sorted.
void addItems(QComboBox* combo, const QStringList& texts, bool sorted);
} // namespace ui
