#pragma once

#include <QPointer>

namespace ui {

// One loaded instance per window class, as the program's windows are: load()
// creates the window the first time it is needed, and closing a window with
// Qt::WA_DeleteOnClose unloads it.
template <class T>
class FormSlot {
public:
    static T* loaded() { return instance.data(); }
    static T* load()
    {
        if (!instance)
            instance = new T;
        return instance.data();
    }

private:
    static inline QPointer<T> instance;
};

} // namespace ui
