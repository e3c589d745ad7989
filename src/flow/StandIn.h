#pragma once

#include <QWidget>

// A plain window that holds the place of one not built yet.
class StandIn : public QWidget {
    Q_OBJECT
public:
    static void show(const QString& formName, const QString& what);
};
