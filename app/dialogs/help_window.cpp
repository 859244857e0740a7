/*
 * Shows the guide HTML from the Qt resource file in a separate top-level window, with the shortcut
 * table spliced into it. MenuShortcuts walks a menu bar recursively and turns each action that has
 * keys into a "Menu/Sub/Command" row. GuideHtml reads the resource and replaces a marker comment
 * with an escaped HTML table of those rows. The constructor loads that HTML into a text browser
 * and takes the window title from the document's title.
 */
#include "app/dialogs/help_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Every ampersand is removed, so a literal "&&" vanishes entirely. Only a trailing "..." is cut.
QString MenuText(QString text)
{
    // "Save &As..." reads "Save As" in the guide.
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("..."))) text.chop(3);
    return text;
}

void CollectShortcuts(const QMenu& menu, const QString& path, std::vector<CHelpWindow::ShortcutRow>& rows)
{
    // Submenus recurse with the longer path and add no row of their own. Separators and actions
    // without shortcuts add nothing.
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        const QString name = path + QLatin1Char('/') + MenuText(a->text());
        if (a->menu()) {
            CollectShortcuts(*a->menu(), name, rows);
            continue;
        }
        QStringList keys;
        // Each key sequence is written in the platform's native text, and several are joined by ",
        // ".
        for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::NativeText);
        if (!keys.isEmpty()) rows.emplace_back(name, keys.join(QStringLiteral(", ")));
    }
}

} // namespace

CHelpWindow::CHelpWindow(const std::vector<ShortcutRow>& shortcuts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing the window frees the widget, so a caller must not keep the pointer after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the guide's own anchors are followed.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setHtml(GuideHtml(shortcuts));
    setWindowTitle(m_browser->documentTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 720);
}

std::vector<CHelpWindow::ShortcutRow> CHelpWindow::MenuShortcuts(const QMenuBar& menus)
{
    std::vector<ShortcutRow> rows;
    for (QAction* a : menus.actions())
        if (a->menu()) CollectShortcuts(*a->menu(), MenuText(a->text()), rows);
    return rows;
}

QString CHelpWindow::GuideHtml(const std::vector<ShortcutRow>& shortcuts)
{
    QFile file(QStringLiteral(":/help/guide.html"));
    // A resource that cannot be opened gives an empty string. The replace below then finds no
    // marker, and the result is empty, table included.
    QString html = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    QString table = QStringLiteral("<table cellpadding=\"3\">\n");
    for (const ShortcutRow& row : shortcuts)
        table += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>\n")
                     .arg(row.first.toHtmlEscaped(), row.second.toHtmlEscaped());
    table += QStringLiteral("</table>\n");
    // Every occurrence of the marker is replaced. A guide without the marker shows no table.
    html.replace(QStringLiteral("<!--shortcuts-->"), table);
    return html;
}
