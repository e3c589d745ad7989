#pragma once

#include <QComboBox>
#include <QListView>
#include <QListWidget>

namespace assign {

// The lists of these windows may hold thousands of entries (doors, keys,
// people). Every entry is one line in one font, so the views need not
// measure each entry to lay them out or to size the box. Stored texts end
// in blanks that are part of an entry: a long one is cut, not shown with an
// ellipsis, and the list scrolls sideways to its end.
inline void keepQuick(QListWidget* list)
{
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
}

inline void keepQuick(QComboBox* combo, int shownCharacters)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(shownCharacters);
    if (auto* view = qobject_cast<QListView*>(combo->view()))
        view->setUniformItemSizes(true);
}

} // namespace assign
