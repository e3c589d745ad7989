#pragma once

#include <QLabel>

namespace mainview {

// One cell of the page view: a picture that reports a click. Cells never
// take the keyboard focus, so a click leaves the focus where it was.
class KeyCell : public QLabel {
    Q_OBJECT
public:
    KeyCell(int index, QWidget* parent);
    int index() const { return cellIndex; }

signals:
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int cellIndex;
    bool pressed = false;
};

} // namespace mainview
