/*
 * A picture part: a bitmap held in document, with click actions in options and a question link in
 * question, both pointing back at the part. Serialize reads only the picture's name; AfterLoad
 * opens the bitmap and sizes the part to it. A release over the picture runs RunClickActions,
 * which fills the design's m_pageChange and returns a PICTURE_ code for the caller to act on.
 * Answer pictures of one question keep each other in step through OnPartChanged. The value look (0
 * to 3) drives the button frame: its low bit is the hover step set by OnHoverEnter and
 * OnHoverLeave, and 2 is added for a numbered, chosen or paused picture.
 */
#include "app/publish/picture.h"

#include "app/publish/publish_ui.h"
#include "model/circuit/circuit.h"
#include "model/circuit/file_open_warnings.h"
#include "model/designfile/question_range.h"
#include "model/display/bitmap256.h"
#include "model/display/display.h"
#include "model/parts/controlitem.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"

#include <QFileInfo>

WB_IMPLEMENT_SERIAL(CPicture, "CPartCircuit", 1)

namespace {

// Resource id of the warning text used when the picture cannot be found on loading.
constexpr int kStrCannotFindFile = 36630;
// The cursor code ShowInfo returns when a click on the picture would do something.
constexpr int kCursorHand = 20;
// Archives older than this hold only the picture's name; from this version on, the options and the
// question follow it.
constexpr WORD kOptionsVersion = 400;

// COLORREF keeps red in its low byte, so kPicRed's 0x0000FF is pure red.
constexpr COLORREF kPicWhite = 0xFFFFFF;
constexpr COLORREF kPicSilver = 0xC0C0C0;
constexpr COLORREF kPicGrey = 0x808080;
constexpr COLORREF kPicRed = 0x0000FF;

// The third and fourth frame of the button by look: the colour of the top
// and left edges, then of the bottom and right edges.
constexpr COLORREF kEdgePairs[4][2] = {
    {kPicWhite, kPicWhite}, {kPicWhite, kPicGrey}, {kPicGrey, kPicWhite}, {kPicGrey, kPicSilver}};

// Odd looks are the hover step: OnHoverEnter turns 0 into 1 and 2 into 3.
bool IsPressedLook(int look) { return look == 1 || look == 3; }

CCircuit* AsCircuit(CPartTree* design) { return dynamic_cast<CCircuit*>(design); }

// Publish mode: the design's permission bit 1 is clear.
bool InPublishMode(CPartTree* design)
{
    // Null when the tree is not a CCircuit, which counts as not publishing.
    CCircuit* c = AsCircuit(design);
    return c && c->InPublishMode();
}

bool LinkedFileExists(const CString& link, const CString& designPath)
{
    // An empty link never counts as an existing file.
    if (link.IsEmpty()) return false;
    CString full;
    // A link that does not resolve against the design's path is tried as written.
    if (!ResolveRelativePath(link, designPath, full)) full = link;
    // Only a regular file counts; a directory at that path gives false.
    return QFileInfo(QString::fromLocal8Bit(ToNativePath(full).c_str())).isFile();
}

} // namespace

CPicture::CPicture()
{
    // The option and question blocks keep a back-pointer to this part.
    question.owner = this;
    options.owner = this;
}

void CPicture::Serialize(CArchive& ar)
{
    CPartCircuit::Serialize(ar);
    // Stored as name, options, question; loading reads them back in the same order.
    if (ar.IsStoring()) {
        ar << document.GetPathName();
        options.Serialize(ar);
        ar << question;
        return;
    }
    CString name;
    ar >> name;
    if (ar.GetVersion() >= kOptionsVersion) {
        options.Serialize(ar);
        ar >> question;
        // A loaded picture starts in a resting look: 2 for a numbered question, else 0, never a
        // hover step.
        look = question.number ? 2 : 0;
    }
    // An empty name becomes kNoNamePicture, so AfterLoad always has a name to look up.
    if (name.IsEmpty()) name = kNoNamePicture;
    NormalizePathSeparators(name);
    // Only the name and title are set here; the bitmap is opened in AfterLoad.
    document.SetPathName(name);
}

void CPicture::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CPartCircuit::AfterLoad(design, flags, version);
    question.owner = this;
    options.owner = this;
    // A picture that cannot be found becomes one warning line (the resource text, a space, the
    // name) and the part keeps its stored size.
    if (!OpenPicture(design)) {
        CString line = LoadResString(kStrCannotFindFile);
        line += " ";
        line += document.GetPathName();
        line += "\r\n";
        AddFileOpenWarning(line);
    }
    // The link is checked only when the picture opens a file on click; otherwise linkBroken is
    // left alone.
    if (options.openFile) CheckLink(design);
}

bool CPicture::OpenPicture(CPartTree* design)
{
    // On failure the part's rectangle is left as it was.
    if (!document.OpenByName(document.GetPathName(), DesignPathOf(design))) return false;
    FitToPicture();
    return true;
}

// Keeps the top-left corner and sizes the part to the picture plus 4 pixels a side for a button
// frame: a 32 x 24 picture with a frame gives a 40 x 32 part, the same 4 pixels that Draw
// deflates.
void CPicture::FitToPicture()
{
    if (!document.IsLoaded()) return;
    const int grow = options.buttonFrame ? 8 : 0;
    m_rect.right = m_rect.left + document.Width() + grow;
    m_rect.bottom = m_rect.top + document.Height() + grow;
}

void CPicture::CheckLink(CPartTree* design)
{
    // linkBroken is 1 when the link is empty or its file is missing, 0 when it names a file.
    linkBroken = LinkedFileExists(options.linkFile, DesignPathOf(design)) ? 0 : 1;
}

bool CPicture::SetFileName(const CString& name)
{
    CPartTree* design = GetCircuit();
    // The current name picks the chooser (built-in or file); false when nothing changed, leaving
    // the size as it was.
    if (!document.ChoosePicture(name, DesignPathOf(design))) return false;
    FitToPicture();
    return true;
}

int CPicture::RebaseFileName(const CString& folder)
{
    if (folder.size() <= 1 || folder[0] != '.' || folder.back() != '\\') return 0;
    CString file = document.GetPathName();
    const size_t cut = file.find_last_of("\\/:");
    if (cut != CString::npos) file = file.Mid(static_cast<int>(cut) + 1);
    document.SetPathName(folder + file);
    return 1;
}

// ---------------------------------------------------------------- clicks

int CPicture::OnRelease(CPartTree* design, int x, int y)
{
    // A click: released over the picture with nothing carried (a drag
    // brings its drag image along and drops the picture instead).
    if (PtInPart(CPoint(x, y)) && IsDragIdle() && !SharedPressState().dragImage) return RunClickActions(design);
    // A drag, or a release outside the picture, goes to the base part.
    return CPartCircuit::OnRelease(design, x, y);
}

int CPicture::RunClickActions(CPartTree* design)
{
    CCircuit* circuit = AsCircuit(design);
    const bool publish = InPublishMode(design);
    bool fired = false;
    // Every click starts from an empty page change, so an earlier click's target is never opened
    // again.
    if (circuit) circuit->m_pageChange = CPageChange();
    // Links work only in publish mode; a missing file marks the link broken, so Draw crosses the
    // picture out and no page change fires.
    if (options.openFile && publish) {
        if (LinkedFileExists(options.linkFile, DesignPathOf(design))) {
            if (circuit) {
                CPageChange& page = circuit->m_pageChange;
                page.target = options.linkFile;
                page.closeThisFile = options.closeThisFile;
                page.scrollX = options.scrollX;
                page.scrollY = options.scrollY;
                page.picture = this;
                page.opened = false;
            }
            fired = true;
        } else {
            linkBroken = 1;
        }
    }
    if (options.answerPicture) {
        // One choice per question: every answer of this number follows.
        if (design) {
            design->OnPartChanged(this);
            design->DrawTree(design->GetRedrawFlags());
        }
    } else {
        // A plain picture toggles: a numbered one goes from look 2 to 3 on its first click, an
        // unnumbered one from 0 to 1.
        selected = !selected;
        look = (question.number ? 2 : 0) + (selected ? 1 : 0);
        DrawTree(design ? design->GetRedrawFlags() : 0);
    }
    if (options.viewBooks && publish)
        if (CPublishUi* ui = CPublishUi::Current()) ui->ViewBooks(design);
    // Pausing works in any mode; it only needs a CCircuit.
    if (options.pauseSimulation && circuit) circuit->SetPaused(1);
    if (options.closeSameAnswer && publish) {
        CQuestionRange* own = CQuestionRange::RangeOfDesign() ? CQuestionRange::RangeOfDesign()(design) : nullptr;
        CQuestionRange* master = own ? own->GetMasterRange() : nullptr;
        // When no page change fired, null is passed, so this design is not spared from the closing
        // either.
        if (master)
            if (CPublishUi* ui = CPublishUi::Current()) ui->CloseSameAnswer(master, fired ? design : nullptr);
    }
    // Reloading is asked for only in publish mode; when a link also fired, the combined code is
    // returned.
    if (options.reloadFile && publish) return fired ? PICTURE_PAGE_CHANGE_AND_RELOAD : PICTURE_RELOAD;
    return fired ? PICTURE_PAGE_CHANGE : PICTURE_NOTHING;
}

void CPicture::OnPartChanged(CPart* part)
{
    auto* clicked = dynamic_cast<CPicture*>(part);
    // Only answer pictures of the same nonzero question number react; each becomes selected
    // exactly when it is the clicked one.
    if (clicked && options.answerPicture && clicked->options.answerPicture && question.number &&
        clicked->question.number == question.number) {
        selected = clicked == this;
        question.pictureSelected = selected;
        // Every picture of the question records the clicked picture's answer as the user's answer.
        question.userAnswer = clicked->question.correctAnswer;
        // The chosen answer rests at look 2 and the others at 0, dropping any hover step.
        look = selected ? 2 : 0;
    }
    CPartCircuit::OnPartChanged(part);
}

int CPicture::ShowInfo(CPoint, CString&)
{
    // A link counts toward the hand cursor only while it is not marked broken.
    const bool linkExists = options.openFile && !linkBroken;
    return options.HasClickAction(linkExists) ? kCursorHand : 0;
}

int CPicture::BuildInfo(CString& text, UINT, CPoint)
{
    // An answer button shows its answer text as the bubble; any other picture shows its bubble
    // text.
    text = options.buttonFrame && options.answerPicture ? question.correctAnswer : options.bubbleText;
    return 1;
}

const char* CPicture::GetLinkName() { return question.number ? "Question" : nullptr; }

int CPicture::OnHoverEnter()
{
    // Only a button frame at rest (look 0 or 2) takes the hover step; the return says whether the
    // look changed.
    if (!options.buttonFrame || (look != 0 && look != 2)) return 0;
    ++look;
    return 1;
}

int CPicture::OnHoverLeave()
{
    // Leaving undoes only the hover step, 1 to 0 or 3 to 2.
    if (!options.buttonFrame || !IsPressedLook(look)) return 0;
    --look;
    return 1;
}

// ---------------------------------------------------------------- drawing

void CPicture::DrawTreeInRect(DWORD flags, int mode, const CRect& rect, CPart* except)
{
    if (this == except) return;
    CPartCircuit::DrawTreeInRect(flags, mode, rect, except);
}

int CPicture::Draw(DWORD flags)
{
    CRect picture = m_rect;
    if (options.buttonFrame) {
        if (options.pauseSimulation)
            if (CCircuit* c = AsCircuit(GetCircuit())) {
                const bool pressed = IsPressedLook(look);
                // A pausing button follows the design's pause state and keeps its hover step:
                // paused gives 2 or 3, running gives 0 or 1.
                look = c->IsPaused() ? (pressed ? 3 : 2) : (pressed ? 1 : 0);
            }
        // look & 3 keeps the index inside the four edge pairs.
        const COLORREF third[2] = {kEdgePairs[look & 3][0], kEdgePairs[look & 3][1]};
        // Ring 0, next to the picture, is white; ring 1 turns silver once look is not 0; rings 2
        // and 3 take the edge pair; the outer ring turns grey on hover (look 1) and otherwise
        // repeats the pair.
        const COLORREF frames[5][2] = {
            {kPicWhite, kPicWhite},
            {look ? kPicSilver : kPicWhite, look ? kPicSilver : kPicWhite},
            {third[0], third[1]},
            {third[0], third[1]},
            {look == 1 ? kPicGrey : third[0], look == 1 ? kPicGrey : third[1]},
        };
        // Five frames from the picture's edge out to the part's edge.
        for (int k = 0; k < 5; ++k) {
            const int in = 4 - k;
            CDisplay::DrawFrame(CPoint(m_rect.left + in, m_rect.top + in),
                                CPoint(m_rect.right - 1 - in, m_rect.bottom - 1 - in), frames[k][0], 0, 1,
                                frames[k][1]);
        }
        // The picture sits inside the 4-pixel ring that FitToPicture added; looks 2 and 3 shift it
        // one pixel down and right.
        picture.DeflateRect(4, 4);
        if (look >= 2) picture.OffsetRect(1, 1);
    }
    document.DrawInRect(picture, true);
    // A broken link is crossed out with two red 3-pixel diagonals over the whole part.
    if (options.openFile && linkBroken) {
        CDisplay::DrawLine(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1, kPicRed, PS_SOLID, 3);
        CDisplay::DrawLine(m_rect.right - 1, m_rect.top + 1, m_rect.left + 1, m_rect.bottom - 1, kPicRed, PS_SOLID, 3);
    }
    // On a locked page a picture the pupil may not move is a button to
    // click (an answer, a link), not a part to drag: the press selects it,
    // but no dashed frame says so (it stayed round a clicked answer).
    if (CPartTree* design = GetCircuit(); design && design->IsLocked() && !CanMoveWhenLocked(design)) return 0;
    return CPartCircuit::Draw(flags);
}

// ---------------------------------------------------------------- properties

int CPicture::FillProperties(CControlItemList& items)
{
    // Two toolbar buttons, options and question, and no other property items.
    for (int id : {IDC_PICTURE_OPTIONS, IDC_PICTURE_QUESTION})
        items.Add(CControlItem(CI_TOOLBUTTON, CString(), id, DefaultItemWidth(CI_TOOLBUTTON)));
    return 0;
}

int CPicture::GetPropertyBitmap(int id)
{
    // Both buttons take their image from the one strip.
    return id == IDC_PICTURE_OPTIONS || id == IDC_PICTURE_QUESTION ? IDB_PICTURE_PROPERTIES : 0;
}

// The options and question buttons: one strip, a cell per id in order.
int CPicture::GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap)
{
    ids = {IDC_PICTURE_OPTIONS, IDC_PICTURE_QUESTION};
    // With no bitmap, only the ids are given; a strip that fails to attach gives -1.
    if (bitmap && !AttachPicture(bitmap, IDB_PICTURE_PROPERTIES)) return -1;
    return static_cast<int>(ids.size());
}

int CPicture::OnPropertyCommand(int commandId, const CString& text)
{
    switch (commandId) {
    // Bit 0 says whether the dialog changed the picture; 0x20 is set either way.
    case IDC_PICTURE_OPTIONS: return 0x20 | (RunOptionsDialog(GetCircuit()) ? 1 : 0);
    case IDC_PICTURE_QUESTION: return 0x20 | (RunQuestionDialog(GetCircuit()) ? 1 : 0);
    default: return CPartCircuit::OnPropertyCommand(commandId, text);
    }
}
