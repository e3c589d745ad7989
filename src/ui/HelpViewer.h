#pragma once

#include <QWidget>

class QTextBrowser;

namespace ui {

// The help viewer: one window showing the program's help document, opened on
// the page of a topic number (anchor "topicN"); 0 shows the first page.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Does nothing when the file cannot be read.
    static void open(const QString& file, int topic);
    static HelpViewer* instance();
    QTextBrowser* browser() const { return view; }

private:
    HelpViewer();
    QTextBrowser* view;
};

} // namespace ui
