/*
 * Builds the program's standard widgets with object names and accessible names, and gives some of
 * them extra behaviour through helper objects parented to the widget. Lists and combo boxes can be
 * kept in case-blind order, reacting to the model's rowsInserted. Text can be drawn without
 * trailing blanks and cut with an ellipsis, with a tool tip showing the whole text only when it is
 * cut. Password boxes are drawn with stars. placeWindow moves a window into place and keeps it on
 * the screen, checking again a few times after it is first shown.
 */
#include "ui/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace ui {
namespace {
// A caption as read: a doubled ampersand shows as one, a single one marks the
// shortcut and is not shown.
QString plainCaption(QString caption)
{
    // A character 1 holds each doubled ampersand while the single ones are removed, so "Save &&
    // &Close" becomes "Save & Close".
    caption.replace(QStringLiteral("&&"), QChar(1));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(1), QLatin1Char('&'));
    return caption;
}

// A value stored in a column of fixed width carries blanks after it.
QString withoutTrailingBlanks(const QString& text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Shows each character of a password box as "*", whatever the style would draw.
class StarPasswordStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Keeps a list widget in case-blind order: entries added anywhere are moved
// to their place as they arrive.
class CaseBlindList final : public QObject {
public:
    explicit CaseBlindList(QListWidget* list) : QObject(list), list(list)
    {
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, &CaseBlindList::placeRows);
    }

private:
    void placeRows(const QModelIndex& parent, int first, int last)
    {
        // The insertItem calls below raise rowsInserted again, and the flag turns those calls
        // away; rows inserted under a parent are not handled.
        if (moving || parent.isValid())
            return;
        moving = true;
        QList<QListWidgetItem*> added;
        // Rows are taken from the last one back so the earlier indices stay valid, and prepend
        // keeps their original order.
        for (int row = last; row >= first; --row)
            added.prepend(list->takeItem(row));
        std::stable_sort(added.begin(), added.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
            return caseBlindLess(a->text(), b->text());
        });
        // The sorted new entries are merged in one at a time. Each binary search finds the first
        // entry that sorts after the new one, so an equal text goes after the ones already there.
        // Given [apple, Cherry] and new entries banana and Apple, Apple goes to 0, then banana is
        // searched from 1 and goes to 2, giving [Apple, apple, banana, Cherry].
        int from = 0;
        for (QListWidgetItem* item : added) {
            // The first entry after which the new one belongs, searched from
            // where the one before it went.
            int lo = from, hi = list->count();
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (caseBlindLess(item->text(), list->item(mid)->text()))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            list->insertItem(lo, item);
            from = lo + 1;
        }
        moving = false;
    }

    QListWidget* list;
    bool moving = false;
};

// The same for the list of a combo box.
class CaseBlindCombo final : public QObject {
public:
    explicit CaseBlindCombo(QComboBox* combo) : QObject(combo), combo(combo)
    {
        connect(combo->model(), &QAbstractItemModel::rowsInserted, this, &CaseBlindCombo::placeRows);
    }

private:
    void placeRows(const QModelIndex& parent, int first, int last)
    {
        // Only a QStandardItemModel lets rows be taken out and put back; with any other model the
        // rows stay where they were added.
        auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        if (moving || parent.isValid() || !model)
            return;
        moving = true;
        // The shown text is kept so that an editable combo whose current row gets moved can have
        // it restored afterwards.
        const QString shown = combo->currentText();
        const int current = combo->currentIndex();
        const bool currentMoves = current >= first && current <= last;
        QList<QList<QStandardItem*>> added;
        for (int row = last; row >= first; --row)
            added.prepend(model->takeRow(row));
        std::stable_sort(added.begin(), added.end(), [](const QList<QStandardItem*>& a, const QList<QStandardItem*>& b) {
            // A row with no item in column 0 sorts as an empty text.
            return caseBlindLess(a.value(0) ? a[0]->text() : QString(), b.value(0) ? b[0]->text() : QString());
        });
        int from = 0;
        for (const QList<QStandardItem*>& row : added) {
            const QString text = row.value(0) ? row[0]->text() : QString();
            int lo = from, hi = model->rowCount();
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                const QStandardItem* at = model->item(mid);
                if (caseBlindLess(text, at ? at->text() : QString()))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            model->insertRow(lo, row);
            from = lo + 1;
        }
        if (currentMoves && combo->isEditable())
            combo->setEditText(shown);
        moving = false;
    }

    QComboBox* combo;
    bool moving = false;
};

// Draws a list's entries without their trailing blanks, cut with "…" to the
// list's width.
class FittedEntries final : public QStyledItemDelegate {
public:
    explicit FittedEntries(QListWidget* list) : QStyledItemDelegate(list), list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        // The width asked for never exceeds the viewport's width and is at least 1 pixel, so no
        // entry pushes the list sideways.
        hint.setWidth(std::min(hint.width(), std::max(1, list->viewport()->width())));
        return hint;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Only tool tips for valid entries are handled here; every other help event goes to the
        // base delegate.
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString whole = withoutTrailingBlanks(index.data(Qt::DisplayRole).toString());
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The room is the entry's width less the focus frame margin on each side. The whole text
        // appears as a tool tip only when it is wider than that room, and returning true marks the
        // event as handled.
        const int room = view->visualRect(index).width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
        if (opt.fontMetrics.horizontalAdvance(whole) > room)
            QToolTip::showText(event->globalPos(), whole, view);
        else
            QToolTip::hideText();
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Trailing blanks are removed before eliding, so a blank-filled column does not end in "…"
        // just because of its blanks.
        option->text = withoutTrailingBlanks(option->text);
        option->textElideMode = Qt::ElideRight;
    }

private:
    QListWidget* list;
};

// Once the window is shown it is kept on the screen. A window manager puts
// its frame around the window some time after it is shown, and only then is
// the frame's real size known: the window is checked again when it settles.
class FirstShowWatch final : public QObject {
public:
    explicit FirstShowWatch(QWidget* window) : QObject(window), window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts only to the first Show: the filter is removed and the window is checked after 0,
        // 150 and 600 ms. The QPointer skips a window deleted in the meantime, and the timers,
        // which use the window as context, stop with it.
        if (watched == window && event->type() == QEvent::Show) {
            window->removeEventFilter(this);
            QPointer<QWidget> w = window;
            for (int ms : {0, 150, 600})
                QTimer::singleShot(ms, window, [w] {
                    if (w && w->isVisible())
                        keepOnScreen(w);
                });
            deleteLater();
        }
        // The event is never swallowed, so the window is shown as usual.
        return false;
    }

private:
    QWidget* window;
};

} // namespace

int twips(int t) { return toPixels(defaultScale(), t); }

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QRect ElidedLabel::textRect() const
{
    // Follows the text area that QLabel uses: the contents less the margin on every side, then the
    // indent on the aligned side.
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int ind = indent();
    // A negative indent means half the width of 'x' when the label has a frame, and no indent
    // otherwise.
    if (ind < 0)
        ind = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // visualAlignment turns left into right in a right-to-left layout, so the indent goes on the
    // side the text starts from.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignLeft)
        r.setLeft(r.left() + ind);
    else if (align & Qt::AlignRight)
        r.setRight(r.right() - ind);
    return r;
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(withoutTrailingBlanks(text())) > textRect().width();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(withoutTrailingBlanks(text()), Qt::ElideRight, textRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // QFrame's paint draws only the frame, so QLabel's own text drawing is skipped and the cut
    // text is drawn here instead.
    QFrame::paintEvent(event);
    QPainter p(this);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&p, textRect(), int(align), palette(), isEnabled(), shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    // A tool tip set on the label comes first; otherwise the whole text is shown only while the
    // shown text is cut.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), withoutTrailingBlanks(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The accessible name is the caption without its shortcut marks.
    b->setAccessibleName(plainCaption(caption));
    // With autoDefault off, a focused button does not become the dialog's default button for
    // Enter.
    b->setAutoDefault(false);
    return b;
}

namespace {
const char* const helpButtonProperty = "cylindraHelpButton";
}

QPushButton* helpButton(QWidget* parent, const QString& name, const QString& caption)
{
    QPushButton* b = button(parent, name, caption);
    // The property marks the button for answersF1, which reads it back; a null object, or one
    // without the property, gives false.
    b->setProperty(helpButtonProperty, true);
    return b;
}

bool answersF1(const QObject* button)
{
    return button && button->property(helpButtonProperty).toBool();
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
    // A value is shown as it is, never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAccessibleDescription(plainCaption(caption));
    return l;
}

ElidedLabel* elidedValueLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new ElidedLabel(parent);
    l->setObjectName(name);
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

void showPasswordAsStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // One style serves every password box of the run; the application owns it.
    static QPointer<StarPasswordStyle> stars;
    if (!stars) {
        // Wraps a new style with the same name as the application's, so the boxes look like the
        // rest apart from the password character.
        stars = new StarPasswordStyle(QApplication::style()->name());
        stars->setParent(qApp);
    }
    box->setStyle(stars);
}

QLineEdit* passwordBox(QWidget* parent, const QString& name, int maxLength)
{
    QLineEdit* box = textBox(parent, name, maxLength);
    showPasswordAsStars(box);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setAccessibleName(plainCaption(caption));
    return c;
}

bool caseBlindLess(const QString& a, const QString& b)
{
    const int blind = QString::compare(a, b, Qt::CaseInsensitive);
    // Case-blind order comes first, and ties are broken case-sensitively so the order is strict:
    // "Apple" comes before "apple", and only identical texts compare as neither.
    return blind != 0 ? blind < 0 : a < b;
}

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, bool sorted)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // NoInsert keeps Enter from adding the typed text as a new entry.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    if (sorted) {
        // The property tells addItems that this combo keeps its own order; the helper that does so
        // is owned by the combo.
        c->setProperty("sorted", true);
        new CaseBlindCombo(c);
    }
    return c;
}

QListWidget* listBox(QWidget* parent, const QString& name, bool sorted)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    if (sorted) {
        l->setProperty("sorted", true);
        new CaseBlindList(l);
    }
    return l;
}

void fitEntriesToWidth(QListWidget* list)
{
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setTextElideMode(Qt::ElideRight);
    list->setItemDelegate(new FittedEntries(list));
}

void labelFor(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    const QString name = plainCaption(label->text());
    control->setAccessibleName(name);
    // An editable combo's line edit gets the same accessible name as well.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

void placeWindow(QWidget* window, int k, int kTop)
{
    // A kTop of 0 means the same value as k.
    if (kTop == 0)
        kTop = k;
    fitToScreen(window);
    const QRect area = availableArea(window);
    // The frame's size is known once the window is shown; before that the
    // usual frame of the platform is added to the window's own size.
    const QSize size = window->frameGeometry().size() + frameToCome(window);
    window->move(placement(area, size, k, kTop));
    // A hidden window is checked again after it is shown, once its frame is known; a visible one
    // is checked at once.
    if (!window->isVisible())
        new FirstShowWatch(window);
    else
        keepOnScreen(window);
}

} // namespace ui

namespace ui {
void addItems(QComboBox* combo, const QStringList& texts, bool sorted)
{
    // A combo box built sorted keeps its order itself.
    if (sorted && !combo->property("sorted").toBool()) {
        QStringList ordered = texts;
        std::stable_sort(ordered.begin(), ordered.end(), caseBlindLess);
        for (const QString& text : ordered) {
            int at = 0;
            // The new texts are sorted first, then each goes before the first entry that sorts
            // after it, found by a linear scan. Adding [b, A] to [a, c] gives [A, a, b, c].
            while (at < combo->count() && !caseBlindLess(text, combo->itemText(at)))
                ++at;
            combo->insertItem(at, text);
        }
        return;
    }
    combo->addItems(texts);
}
} // namespace ui
