/*
 * Lays a frameless QTextEdit over the canvas widget so a text part can be edited in place, and
 * makes itself the current editor host and label command host. Open sets up wrapping, background,
 * length limit, number filtering and whether Enter ends the answer, places the editor through the
 * mapping, then shows and focuses it. Close hides it again and parks it at a 2×2 spot. Each text
 * change is first cut to the limit, and once the user has typed it goes to the edit handler, whose
 * answer colours the text red or black. An event filter marks user input and filters keys, while
 * the label commands act on the selection or the typing format.
 */
#include "app/canvas/text_editor.h"

#include "app/dialogs/question_dialog.h"
#include "model/text/rtf_codepage.h"
#include "model/text/rtf_document.h"
#include "model/text/symbols.h"
#include "platform/text1252.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace {

// The colour is packed with red in the low byte, then green, then blue; e.g. 0x0000FF gives red
// 255, and 0x00FF00 gives green 255. ChooseColour packs it back the same way.
QColor ColorOf(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Whether every character of the selection (or the insertion point) has
// the style.
bool SelectionHas(QTextEdit* edit, int commandId)
{
    // Bold means any weight above Medium, so DemiBold counts; any command other than bold or
    // italic is read as underline.
    auto has = [commandId](const QTextCharFormat& f) {
        switch (commandId) {
        case IDC_LABEL_BOLD: return f.fontWeight() > QFont::Medium;
        case IDC_LABEL_ITALIC: return f.fontItalic();
        default: return f.fontUnderline();
        }
    };
    const QTextCursor c = edit->textCursor();
    // With no selection, Qt's cursor format is that of the character just before the insertion
    // point.
    if (!c.hasSelection()) return has(c.charFormat());
    const int from = c.selectionStart(), to = c.selectionEnd();
    // Walks the blocks from the one holding the selection start, and checks only fragments
    // overlapping [from, to); e.g. for a selection of 3..7, a fragment covering 0..3 or one
    // starting at 7 is skipped.
    for (QTextBlock b = edit->document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from || f.position() >= to) continue;
            if (!has(f.charFormat())) return false;
        }
    // Every overlapping fragment had the style, or none was found.
    return true;
}

// Checks characters only, not the shape of a number: "1e-+" passes, and so does empty text.
bool IsNumberKey(const QString& text)
{
    for (QChar ch : text)
        if (!ch.isDigit() && ch != u'.' && ch != u'-' && ch != u'+' && ch != u'e' && ch != u'E') return false;
    return true;
}

}  // namespace

CTextEditWindow::CTextEditWindow(QWidget* parent) : QObject(parent)
{
    // The widget is a child of the canvas widget, not of this object; m_edit is a QPointer, so it
    // turns null if that widget deletes it, which is why every method checks it.
    m_edit = new QTextEdit(parent);
    m_edit->setFrameStyle(0);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no frame and no margin, the text starts at the edge of the part's rectangle.
    m_edit->document()->setDocumentMargin(0);
    m_edit->setGeometry(1, 1, 2, 2);
    m_edit->hide();
    m_edit->installEventFilter(this);
    // Key events reach the editor itself, while mouse and drop events reach its viewport, so both
    // are watched.
    m_edit->viewport()->installEventFilter(this);
    connect(m_edit, &QTextEdit::textChanged, this, [this] { OnTextChanged(); });
    // Cursor and selection signals that arrive while the editor is closed are dropped.
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_open && m_onSelection) m_onSelection();
    });
    connect(m_edit, &QTextEdit::selectionChanged, this, [this] {
        if (m_open && m_onSelection) m_onSelection();
    });
    // The newest window becomes the current host. The destructor clears a host only while it is
    // still this one, so a host installed later by another view survives.
    CTextEditorHost::Install(this);
    CLabelCommandHost::Install(this);
}

CTextEditWindow::~CTextEditWindow()
{
    if (CTextEditorHost::Current() == this) CTextEditorHost::Install(nullptr);
    if (CLabelCommandHost::Current() == this) CLabelCommandHost::Install(nullptr);
}

QTextDocument* CTextEditWindow::Open(CText* part, const CRect& rect, uint32_t background, bool multiLine,
                                     bool numbers, int limit)
{
    if (!m_edit) return nullptr;
    // Only text parts flagged TF_QUESTION end on Enter.
    m_enterFinishes = part && (part->GetTextFlags() & TF_QUESTION);
    m_numbers = numbers;
    m_limit = limit;
    m_edit->setLineWrapMode(multiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Pasted or dropped rich text arrives as plain text.
    m_edit->setAcceptRichText(false);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, ColorOf(background));
    m_edit->setPalette(pal);
    Move(rect);
    // The caller fills the returned document next; with m_userEdits false, that loaded text does
    // not go back to the part.
    m_userEdits = false;
    // Clears the red left from an earlier edit.
    SetTextRed(false);
    m_open = true;
    m_edit->show();
    m_edit->setFocus();
    NotifyEditing();
    return m_edit->document();
}

// Clears the state and notifies even if the widget is already gone.
void CTextEditWindow::Close()
{
    m_open = false;
    m_userEdits = false;
    NotifyEditing();
    if (!m_edit) return;
    m_edit->hide();
    m_edit->setGeometry(1, 1, 2, 2);
}

void CTextEditWindow::Move(const CRect& rect)
{
    if (!m_edit) return;
    // Without a mapping the rect is used as it is; e.g. (10,20)-(110,45) becomes
    // QRect(10,20,100,25).
    m_edit->setGeometry(m_map ? m_map(rect) : QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CTextEditWindow::NotifyEditing()
{
    // The model marks the part as edited only after the editor opened.
    if (m_onEditing) QMetaObject::invokeMethod(this, [this] { if (m_onEditing) m_onEditing(); }, Qt::QueuedConnection);
}

void CTextEditWindow::OnTextChanged()
{
    // Runs before the other checks, so loaded text is cut too. The removal emits textChanged
    // again, and that second call finds the text within the limit.
    EnforceLimit();
    // The part takes the text the user typed; a value that it shows again
    // in the editor does not come back to it.
    if (!m_open || !m_userEdits || m_inEdit || !m_onEdit || !m_edit) return;
    // Guards against re-entry if the handler changes the editor's text.
    m_inEdit = true;
    SetTextRed(m_onEdit(m_edit->toPlainText()));
    m_inEdit = false;
}

void CTextEditWindow::SetTextRed(bool red)
{
    if (!m_edit) return;
    QPalette pal = m_edit->palette();
    const QColor colour = red ? QColor(255, 0, 0) : QColor(0, 0, 0);
    // Skips the palette change when the colour already matches.
    if (pal.color(QPalette::Text) == colour) return;
    pal.setColor(QPalette::Text, colour);
    m_edit->setPalette(pal);
}

void CTextEditWindow::EnforceLimit()
{
    if (!m_edit || m_limit <= 0) return;
    QTextDocument* doc = m_edit->document();
    // characterCount includes the final paragraph separator, hence the -1. For a limit of 5 and
    // "abcdefg", the count is 8, 7 exceeds 5, and everything from position 5 on ("fg") is removed.
    // A limit of 0 or less means no limit.
    if (doc->characterCount() - 1 <= m_limit) return;
    QTextCursor c(doc);
    c.setPosition(m_limit);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

bool CTextEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit || (m_edit && watched == m_edit->viewport())) {
        // Typing, composing or dropping: the user edits from here on.
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::InputMethod || t == QEvent::Drop) m_userEdits = true;
    }
    if (watched == m_edit) {
        // Accepting the override makes Qt deliver the key to the editor as a key press instead of
        // firing a shortcut.
        if (event->type() == QEvent::ShortcutOverride) {
            // Backspace and Delete belong to the editor, not to the view's
            // accelerators (Delete would delete the part).
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && m_enterFinishes && m_open) {
            // An answer is one line: Enter hands it in (a line break in it
            // would never match the answer looked for).
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_onFinish) m_onFinish();
                // Returning true keeps the editor from seeing Enter, so no line break is inserted.
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && m_numbers) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys with empty or non-printable text (arrows, Backspace) still pass; only printable
            // non-number characters are swallowed.
            if (!key->text().isEmpty() && key->text().at(0).isPrint() && !IsNumberKey(key->text())) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool CTextEditWindow::ChooseColour(uint32_t* colour)
{
    const QColor c = QColorDialog::getColor(ColorOf(*colour), m_edit ? m_edit->parentWidget() : nullptr);
    // Cancel gives an invalid colour: false is returned and *colour is left unchanged.
    if (!c.isValid()) return false;
    *colour = uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
    // While editing, the background follows the new colour at once.
    if (m_edit && m_open) {
        QPalette pal = m_edit->palette();
        pal.setColor(QPalette::Base, c);
        m_edit->setPalette(pal);
    }
    return true;
}

bool CTextEditWindow::ToggleStyle(int commandId)
{
    if (!m_edit) return false;
    // A selection wholly in the style loses it; a mixed or plain one gets it.
    const bool on = !SelectionHas(m_edit, commandId);
    QTextCharFormat f;
    switch (commandId) {
    case IDC_LABEL_BOLD: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case IDC_LABEL_ITALIC: f.setFontItalic(on); break;
    case IDC_LABEL_UNDERLINE: f.setFontUnderline(on); break;
    // An unknown command changes nothing.
    default: return false;
    }
    // Applies to the selection or, with none, to the characters typed next.
    m_edit->mergeCurrentCharFormat(f);
    // The selection kept its place, so the buttons follow the new format.
    if (m_onSelection) m_onSelection();
    return true;
}

bool CTextEditWindow::ChooseFont()
{
    if (!m_edit || !m_open) return false;
    bool ok = false;
    // The dialog starts from the current font, and the whole chosen font is merged in.
    const QFont font = QFontDialog::getFont(&ok, m_edit->currentFont(), m_edit->parentWidget());
    if (!ok) return false;
    QTextCharFormat f;
    f.setFont(font);
    m_edit->mergeCurrentCharFormat(f);
    return true;
}

// Changes an RtfCharFormat, not the editor, so it also works while the editor is closed.
bool CTextEditWindow::ChooseTextFont(RtfCharFormat* format)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ToQtFormat(*format).font(), m_edit ? m_edit->parentWidget() : nullptr);
    if (!ok) return false;
    const CString face = ToWindows1252(font.family());
    // The charset changes only with the face; choosing the same face keeps the charset it had.
    if (face != format->face) {
        // A face of its own encoding (Symbol) or the text's.
        format->charset = face == "Symbol" ? kCharsetSymbol : kCharsetAnsi;
        format->face = face;
    }
    // Stored in half points, so 10.5 pt becomes 21. A font with no point size (≤ 0) leaves the
    // size as it was.
    if (font.pointSizeF() > 0) format->halfPoints = static_cast<int>(std::lround(font.pointSizeF() * 2));
    // Uses the same bold threshold as SelectionHas.
    format->bold = font.weight() > QFont::Medium;
    format->italic = font.italic();
    format->underline = font.underline();
    format->strike = font.strikeOut();
    return true;
}

bool CTextEditWindow::IsStyleChecked(int commandId)
{
    // Nothing shows as checked while the editor is closed.
    return m_edit && m_open && SelectionHas(m_edit, commandId);
}

void CTextEditWindow::InsertSymbol(int code)
{
    if (!m_edit || !m_open) return;
    QTextCursor c = m_edit->textCursor();
    const QTextCharFormat current = c.charFormat();
    const RtfCharFormat now = FromQtFormat(current, RtfCharFormat{});
    // The plan picks a font and a byte code: a Symbol byte goes through SymbolToUnicode, an Arial
    // byte is decoded as Windows-1252, and Keep decodes the byte in the current charset.
    const SymbolInsert plan = PlanSymbolInsert(code, now.charset, now.face);
    RtfCharFormat use = now;
    QChar ch;
    switch (plan.font) {
    case SymbolInsert::Symbol:
        use.face = "Symbol";
        use.charset = kCharsetSymbol;
        ch = QChar(SymbolToUnicode(static_cast<unsigned char>(plan.code)));
        break;
    case SymbolInsert::Arial:
        use.face = "Arial";
        use.charset = kCharsetAnsi;
        ch = FromWindows1252(std::string(1, static_cast<char>(plan.code))).at(0);
        break;
    case SymbolInsert::Keep:
        ch = DecodeCharset(now.charset, std::string(1, static_cast<char>(plan.code))).at(0);
        break;
    }
    // The edit block makes the insertion a single undo step.
    c.beginEditBlock();
    c.insertText(QString(ch), ToQtFormat(use));
    c.endEditBlock();
    // The font changed for the one character only.
    c.setCharFormat(current);
    m_edit->setTextCursor(c);
}

bool CTextEditWindow::EditQuestion(CTextLabel* label)
{
    auto* owner = qobject_cast<QWidget*>(parent());
    // The dialog's parent is the canvas widget's top-level window, or none if the parent is not a
    // widget.
    return RunQuestionDialog(label, owner ? owner->window() : nullptr);
}
