#include "app/movie/movie_window.h"

#include "app/dialogs/hyperlink.h"
#include "app/movie/movie_site.h"
#include "movieplayer/player/local_files.h"
#include "platform/text1252.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

// Key codes 1-19 of the player by Qt key (0: no key gives that code).
struct KeyRow {
    int qtKey;
    int code;
};
const KeyRow kKeys[] = {
    {Qt::Key_Left, movie::kKeyLeft},       {Qt::Key_Right, movie::kKeyRight},   {Qt::Key_Home, movie::kKeyHome},
    {Qt::Key_End, movie::kKeyEnd},         {Qt::Key_Insert, movie::kKeyInsert}, {Qt::Key_Delete, movie::kKeyDelete},
    {Qt::Key_Backspace, movie::kKeyBackspace}, {Qt::Key_Return, movie::kKeyEnter}, {Qt::Key_Enter, movie::kKeyEnter},
    {Qt::Key_Up, movie::kKeyUp},           {Qt::Key_Down, movie::kKeyDown},     {Qt::Key_PageUp, movie::kKeyPageUp},
    {Qt::Key_PageDown, movie::kKeyPageDown}, {Qt::Key_Tab, movie::kKeyTab},     {Qt::Key_Backtab, movie::kKeyTab},
    {Qt::Key_Escape, movie::kKeyEscape},
};

// The edit commands of the standard shortcuts.
int EditCommand(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) return movie::kKeyCopy;
    if (e->matches(QKeySequence::Cut)) return movie::kKeyCut;
    if (e->matches(QKeySequence::Paste)) return movie::kKeyPaste;
    if (e->matches(QKeySequence::SelectAll)) return movie::kKeySelectAll;
    return 0;
}

} // namespace

int MovieKeyCode(int qtKey)
{
    for (const KeyRow& r : kKeys)
        if (r.qtKey == qtKey) return r.code;
    return 0;
}

int MovieModifiers(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? movie::kModShift : 0) |
           (modifiers & Qt::ControlModifier ? movie::kModControl : 0);
}

// ---- The window ------------------------------------------------------------------

CMovieWindow::CMovieWindow(CQtMoviePlayer* player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setGeometry(20, 20, 200, 200);
}

void CMovieWindow::RequestPaint(const QRect& r)
{
    if (r.isEmpty() || m_painting.contains(r)) return;
    update(r);
}

void CMovieWindow::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect().intersected(rect());
    if (r.isEmpty()) return;
    ++m_paints;
    m_lastPaint = r;
    // The off-screen buffer is brought up to date by every change as it
    // happens (frame ticks, input, commands), so a paint draws only what is
    // still pending (a buffer freed by a resize is rebuilt here) and copies
    // pixels.  What it draws inside its own rectangle is not asked for
    // again: update() from inside a paint schedules the next paint, and
    // re-drawing the paint rectangle here made every paint ask for another
    // (a core busy with nothing changing).
    m_painting = r;
    m_player->UpdateScreen();
    m_painting = QRect();
    const movie::NativeBitmap* b = m_player->Buffer().Bitmap();
    QPainter painter(this);
    if (!b || !b->bits) {
        painter.fillRect(r, Qt::white);
        return;
    }
    // The buffer is a bottom-up 32-bit bitmap: rows are copied upright.
    const QRect area = r.intersected(QRect(0, 0, b->width, b->height));
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* row = b->bits + size_t(b->height - 1 - (area.top() + y)) * size_t(b->rowBytes);
        std::memcpy(image.scanLine(y), row + 4 * area.left(), size_t(area.width()) * 4);
    }
    painter.drawImage(area.topLeft(), image);
    if (area != r) painter.fillRect(QRegion(r).subtracted(area).boundingRect(), Qt::white);
}

void CMovieWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_player->MouseMove(p.x(), p.y(), event->buttons() & Qt::LeftButton);
    m_player->SyncTimers();
}

void CMovieWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    m_player->MouseDown(p.x(), p.y());
    m_player->SyncTimers();
}

void CMovieWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    m_player->MouseUp(p.x(), p.y());
    m_player->SyncTimers();
}

void CMovieWindow::keyPressEvent(QKeyEvent* event)
{
    ForwardKey(event);
    m_player->SyncTimers();
}

void CMovieWindow::ForwardKey(QKeyEvent* event)
{
    if (const int command = EditCommand(event)) {
        m_player->HandleKey(command, 0);
        return;
    }
    if (const int code = MovieKeyCode(event->key())) {
        m_player->HandleKey(code, MovieModifiers(event->modifiers()) | (event->key() == Qt::Key_Backtab ? movie::kModShift : 0));
        return;
    }
    // Characters go one by one as Windows-1252 bytes (the movies' text).
    const std::string bytes = ToWindows1252(event->text());
    for (char c : bytes) {
        const int ch = static_cast<unsigned char>(c);
        if (ch >= 32 && ch != 127) m_player->HandleKey(ch, 0);
    }
}

bool CMovieWindow::event(QEvent* event)
{
    // A text field of the movie with the focus takes the keys it edits
    // with before the main window's shortcuts see them: Ctrl+A selects the
    // field's text, not the design's parts, and Delete deletes characters.
    if (event->type() == QEvent::ShortcutOverride && m_player->FocusField()) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool typed = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                           !k->text().isEmpty() && k->text().at(0).isPrint();
        if (EditCommand(k) || MovieKeyCode(k->key()) || typed) {
            k->accept();
            return true;
        }
    }
    // The pointer went off the movie (no button held: a press keeps the
    // pointer's button while it is away).  The window gets no more moves,
    // so the player is told, or the button it left keeps its over look.
    if (event->type() == QEvent::Leave && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_player->MouseLeave();
        m_player->SyncTimers();
    }
    // Tab moves the movie's focus, not the widgets'.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(event);
}

// ---- The player ----------------------------------------------------------------------

CQtMoviePlayer::CQtMoviePlayer()
{
    // The frame timer fires once, when the next frame is due (to the
    // millisecond), rather than ten times a frame to find out whether it
    // is: a tick that comes up to a tenth of a frame late delays every
    // later frame by as much (11 of 12 frames a second were played).
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_frameTimer, &QTimer::timeout, [this] {
        DoPlay(true);
        SyncTimers();
    });
    QObject::connect(&m_blinkTimer, &QTimer::timeout, [this] {
        BlinkCaret();
        SyncTimers();
    });
}

CQtMoviePlayer::~CQtMoviePlayer()
{
    m_frameTimer.stop();
    m_blinkTimer.stop();
    delete m_window.data();
}

int CQtMoviePlayer::CreatePlayerWindow(void* parent)
{
    if (m_window) return movie::kMovieOk;
    m_window = new CMovieWindow(this, static_cast<QWidget*>(parent));
    m_window->hide();
    MoviePlayerEngine::CreatePlayerWindow(parent);
    return movie::kMovieOk;
}

int CQtMoviePlayer::DestroyPlayerWindow()
{
    if (!m_window) return movie::kMovieUnexpected;
    MoviePlayerEngine::DestroyPlayerWindow();
    delete m_window.data();
    return movie::kMovieOk;
}

int CQtMoviePlayer::MovePlayerWindow(int x, int y, int width, int height, bool repaint)
{
    if (!m_window) return movie::kMovieOk;
    (void)repaint;
    // The view places its movie windows after every tick and event: a
    // window that stays where it is is not painted again (a moved or
    // resized one is painted by the move itself).
    m_placed = QRect(x, y, std::max(0, width), std::max(0, height));
    ApplyGeometry();
    return movie::kMovieOk;
}

void CQtMoviePlayer::ApplyGeometry()
{
    if (!m_window) return;
    QWidget* view = m_window->parentWidget();
    const QRect g = m_fullScreen && view ? view->rect() : m_placed;
    if (m_window->geometry() != g) m_window->setGeometry(g);
    MoviePlayerEngine::MovePlayerWindow(g.x(), g.y(), g.width(), g.height(), false);
}

void CQtMoviePlayer::SetFullScreen(bool on)
{
    // A child window cannot take the screen: "fullscreen" fills the design
    // view the movie part stands in, and gives the part's place back when
    // switched off.  The movie is fitted to the new size.
    if (on == m_fullScreen) return;
    m_fullScreen = on;
    ApplyGeometry();
    if (m_window && on) m_window->raise();
    SetCamera(2);
}

void CQtMoviePlayer::OpenLink(const std::string& url, const std::string& window)
{
    MoviePlayerEngine::OpenLink(url, window);
    // Web and mail addresses, and local pages beside the movie, go to the
    // desktop through the hyperlink control's opener; anything else (a
    // program, a file the desktop would run) is refused.
    QUrl u;
    const std::string local = movie::LocalPathOfUrl(url);
    if (!local.empty() && local[0] == '/') {
        u = QUrl::fromLocalFile(QString::fromLocal8Bit(local.c_str()));
        if (const size_t q = url.find('?'); q != std::string::npos)
            u.setQuery(QString::fromLocal8Bit(url.substr(q + 1).c_str()));
    } else {
        u = QUrl(QString::fromLocal8Bit(url.c_str()));
    }
    const QString scheme = u.scheme().toLower();
    bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
    if (!allowed && u.isLocalFile()) {
        const QFileInfo file(u.toLocalFile());
        const QString suffix = file.suffix().toLower();
        allowed = file.isFile() && !file.isExecutable() &&
                  (suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("txt") ||
                   suffix == QLatin1String("pdf"));
    }
    if (!allowed) return;
    openedLinks.push_back(url);
    CHyperLink::UrlOpener()(u.toString());
}

int CQtMoviePlayer::ShowPlayerWindow(bool show)
{
    if (m_window) {
        // A window without a parent would stand on the desktop by itself.
        m_window->setVisible(show && m_window->parentWidget());
        m_window->setEnabled(show);
        if (show) m_window->raise();
    }
    return MoviePlayerEngine::ShowPlayerWindow(show);
}

bool CQtMoviePlayer::StartTimers(int frameIntervalMs, int blinkIntervalMs)
{
    if (!Loaded()) return false;
    (void)frameIntervalMs;
    m_blinkInterval = std::max(1, blinkIntervalMs);
    // The first tick shows the movie's first frame; SyncTimers lets the
    // frame timer sleep once nothing more can change.
    m_frameTimer.start(1);
    return true;
}

void CQtMoviePlayer::SyncTimers()
{
    // A still movie costs nothing: no timer wakes every few milliseconds to
    // find that no frame is due (measured in bench_movie_window).
    const bool running = TimersRunning() && Loaded();
    if (running && NeedsFrameTicks()) {
        if (!m_frameTimer.isActive()) m_frameTimer.start(std::clamp(int(std::min<uint32_t>(MsUntilNextFrame(), 60000)), 1, 60000));
    } else {
        m_frameTimer.stop();
    }
    if (running && FocusField()) {
        if (!m_blinkTimer.isActive()) m_blinkTimer.start(m_blinkInterval);
    } else {
        m_blinkTimer.stop();
    }
}

int CQtMoviePlayer::DoCommand(int code)
{
    const int result = MoviePlayerEngine::DoCommand(code);
    SyncTimers();
    return result;
}

void CQtMoviePlayer::StopTimers()
{
    m_frameTimer.stop();
    m_blinkTimer.stop();
}

void CQtMoviePlayer::InvalidateScreen(const movie::MovieRect& pixels)
{
    if (m_window) m_window->RequestPaint(QRect(pixels.xmin, pixels.ymin, pixels.xmax - pixels.xmin, pixels.ymax - pixels.ymin));
}

void CQtMoviePlayer::ResizeScreen(int width, int height)
{
    if (m_window) m_window->resize(width, height);
    MoviePlayerEngine::ResizeScreen(width, height);
}

void CQtMoviePlayer::SetCursor(int type)
{
    if (!m_window) return;
    switch (type) {
    case movie::kCursorText: m_window->setCursor(Qt::IBeamCursor); break;
    case movie::kCursorButton: m_window->setCursor(Qt::PointingHandCursor); break;
    case movie::kCursorZoomed: m_window->setCursor(Qt::SizeAllCursor); break;
    default: m_window->unsetCursor(); break;
    }
}

std::u16string CQtMoviePlayer::ReadClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    std::u16string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        if (c.unicode() != 10) out.push_back(char16_t(c.unicode()));
    return out;
}

void CQtMoviePlayer::WriteClipboard(const std::u16string& text)
{
    if (text.empty()) return;
    QGuiApplication::clipboard()->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

void CQtMoviePlayer::RunProgram(const std::string& path)
{
    // An argument list of its own and no shell.
    startedProgram = path;
    QProcess::startDetached(QString::fromLocal8Bit(path.c_str()), QStringList());
}

void CQtMoviePlayer::PostQuit()
{
    // The owner drops the player once this call has returned; a player
    // gone by then has nothing to hand over.
    QPointer<CMovieWindow> guard = m_window;
    CQtMoviePlayer* self = this;
    QTimer::singleShot(0, qApp, [guard, self] {
        if (guard) self->DeliverQuit();
    });
}
