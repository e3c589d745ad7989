#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace ui {
namespace {
QString plainCaption(QString caption) { return caption.remove(QLatin1Char('&')); }
} // namespace

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(plainCaption(caption));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAccessibleName(plainCaption(text));
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength, const QString& text)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setMaxLength(maxLength);
    t->setText(text);
    t->setAccessibleName(name);
    return t;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setAccessibleName(plainCaption(caption));
    return c;
}

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, bool sorted)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setAccessibleName(name);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    if (sorted)
        c->setProperty("sorted", true);
    return c;
}

QListWidget* listBox(QWidget* parent, const QString& name, bool sorted)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSortingEnabled(sorted);
    l->setAccessibleName(name);
    return l;
}

void labelFor(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(plainCaption(label->text()));
}

void placeWindow(QWidget* window, int k, int kTop)
{
    if (kTop == 0)
        kTop = k;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    window->move(area.left() + (area.width() - size.width()) / k, area.top() + (area.height() - size.height()) / kTop);
}

} // namespace ui

namespace ui {
void addItems(QComboBox* combo, const QStringList& texts, bool sorted)
{
    combo->addItems(texts);
    if (sorted)
        combo->model()->sort(0);
}
} // namespace ui
