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
// A caption as read: a doubled ampersand shows as one, a single one marks the
// shortcut and is not shown.
QString plainCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QChar(1));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(1), QLatin1Char('&'));
    return caption;
}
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
    // No accessible name of its own: the label is read as the text it shows.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* valueLabel(QWidget* parent, const QString& name, const QString& caption)
{
    QLabel* l = label(parent, name, QString());
    l->setAccessibleDescription(plainCaption(caption));
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength, const QString& text)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setMaxLength(maxLength);
    t->setText(text);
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
    return l;
}

void labelFor(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    const QString name = plainCaption(label->text());
    control->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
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
