/*
 * Makes a label act as a link. Refresh recomputes its look (underline, text colour through the
 * palette, tooltip and size) after every setter and on hover enter and leave, so the state fields
 * alone decide how it is drawn. A left-button release inside the label hands the address to a
 * replaceable static opener, which by default is QDesktopServices. Success marks the link visited;
 * failure beeps and shows a message built by HyperlinkErrorText.
 */
#include "app/dialogs/hyperlink.h"

#include "platform/messagebox.h"
#include "platform/text1252.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

// Looks the code up in a fixed table. Any code not in the table gives its number instead, e.g. 4
// gives "Unknown Error (4) occurred.". Every result starts with the "Unable to open hyperlink:"
// heading and a blank line.
QString HyperlinkErrorText(int code)
{
    static const struct {
        int code;
        const char* text;
    } texts[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
    };
    QString reason = QStringLiteral("Unknown Error (%1) occurred.").arg(code);
    for (const auto& t : texts)
        if (t.code == code) reason = QString::fromLatin1(t.text);
    return QStringLiteral("Unable to open hyperlink:\n\n") + reason;
}

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    Refresh();
}

CHyperLink::Opener& CHyperLink::UrlOpener()
{
    // The opener is a function-local static, made on first use and shared by every link. Assigning
    // through the returned reference changes it for all of them. fromUserInput turns an address
    // typed without a scheme into a full URL.
    static Opener opener = [](const QString& url) { return QDesktopServices::openUrl(QUrl::fromUserInput(url)); };
    return opener;
}

void CHyperLink::SetURL(const QString& url)
{
    m_url = url;
    // Only an empty label takes the URL as its text; a label that already has text keeps it.
    if (text().isEmpty()) setText(url);
    Refresh();
}

void CHyperLink::SetColours(const QColor& link, const QColor& visited, const QColor& hover)
{
    m_link = link;
    m_visited = visited;
    m_hover = hover;
    Refresh();
}

QColor CHyperLink::GetHoverColour() const
{
    // An invalid hover colour is resolved against the application palette each time it is asked
    // for.
    return m_hover.isValid() ? m_hover : QApplication::palette().color(QPalette::Highlight);
}

void CHyperLink::SetVisited(bool on)
{
    m_isVisited = on;
    Refresh();
}

void CHyperLink::SetUnderline(bool on)
{
    m_underline = on;
    Refresh();
}

void CHyperLink::SetAutoSize(bool on)
{
    m_autoSize = on;
    Refresh();
}

QColor CHyperLink::CurrentColour() const
{
    // Hovering outranks visited, and visited outranks the plain link colour.
    if (m_hovering) return GetHoverColour();
    return m_isVisited ? m_visited : m_link;
}

void CHyperLink::Refresh()
{
    QFont f = font();
    f.setUnderline(m_underline);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, CurrentColour());
    setPalette(pal);
    setToolTip(GetURL());
    // With auto-size on, the label grows or shrinks to its text after every change.
    if (m_autoSize) adjustSize();
    update();
}

// An empty opener counts as a failure instead of being called, since calling an empty
// std::function throws.
bool CHyperLink::GotoURL(const QString& url) { return UrlOpener() && UrlOpener()(url); }

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The base class handles the event first. A release with another button, or outside the label
    // after dragging off it, opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (GotoURL(GetURL())) {
        SetVisited(true);
        return;
    }
    QApplication::beep();
    // The desktop has no program for the address.
    WbMessageBox(ToWindows1252(HyperlinkErrorText(31)), MB_ICONEXCLAMATION);
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // The flag is set before Refresh so that the new colour is the hover colour.
    m_hovering = true;
    Refresh();
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_hovering = false;
    Refresh();
}
