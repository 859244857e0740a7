// Help/Contents: the guide shipped with the program (resources/help), in a
// window of its own beside the main window.  Its links lead only within the
// guide; nothing is fetched from anywhere.  The table of keyboard shortcuts
// at its end is made from the menus' own actions, so it always gives the
// keys the program answers to.
#pragma once

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QMenuBar;
class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // One row of the shortcut table: the command as its menu names it
    // ("File/Close") and its keys ("Ctrl+W, Ctrl+F4").
    using ShortcutRow = std::pair<QString, QString>;

    explicit CHelpWindow(const std::vector<ShortcutRow>& shortcuts, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }

    // The shortcut rows of every menu command of a menu bar, in menu order.
    static std::vector<ShortcutRow> MenuShortcuts(const QMenuBar& menus);
    // The guide's HTML with the shortcut table filled in.
    static QString GuideHtml(const std::vector<ShortcutRow>& shortcuts);

private:
    QTextBrowser* m_browser;
};
