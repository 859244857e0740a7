/*
 * Loads the pictures that picture parts show, either from a BMP file found by a search around the
 * design's path or from a built-in picture made out of the registered picture sources. Built-in
 * pictures are named by a prefix, a set folder and a code; the icon set is the source image's
 * frame as it stands, while the controls set puts the same symbols on a blue plate. Each built-in
 * bitmap is made once and cached, and a CBitmapDocument only points at it, whereas a file is read
 * into the document's own bitmap. Bitmap() gives null until OpenFile or OpenByName succeeds, and
 * DrawInRect then draws a placeholder instead.
 */
#include "app/publish/bitmap_document.h"

#include "app/publish/publish_ui.h"
#include "model/display/bmp.h"
#include "model/display/display.h"
#include "model/display/picture_source.h"
#include "platform/messagebox.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"

#include <QFileInfo>
#include <QPainter>

#include <map>

namespace {

constexpr int kStrIcons = 36543;
constexpr int kStrControls = 36542;
constexpr int kStrPictures = 36578;
constexpr int kStrTooLarge = 36579;

// Display names (string ids) and the codes of the built-in pictures.
const struct {
    int stringId;
    const char* code;
} kBuiltIns[] = {
    {36647, "COPYRIGHT"},       {36648, "LINE:BOTTOM-100"}, {36649, "LINE:BOTTOM-LEFT"}, {36650, "LINE:BOTTOM-RIGHT"},
    {36651, "LINE:SIDE"},       {36652, "LINE:TOP-10"},     {36653, "LINE:TOP-LEFT"},    {36654, "LINE:TOP-RIGHT"},
    {36655, "LOGO:OLVANDI"},    {36656, "LOGO:KESTRANE"},   {36544, "ANSWER:A"},         {36546, "ANSWER:B"},
    {36584, "ANSWER:C"},        {36635, "ANSWER:D"},        {36636, "ANSWER:E"},         {36637, "BUTTON:BOOKS"},
    {36638, "BUTTON:DOWN"},     {36639, "BUTTON:HAND"},     {36640, "BUTTON:LEFT"},      {36641, "BUTTON:RELOAD"},
    {36643, "BUTTON:UP"},       {36644, "BUTTON:UP_ONE_LEVEL"}, {36658, "PAUSE"},        {36646, "TICK"},
};

constexpr const char* kIconsFolder = "ICONS\\";
constexpr const char* kControlsFolder = "CONTROLS\\BLUE\\";

bool StartsWithNoCase(const CString& s, const char* prefix)
{
    // Both sides are upper-cased before comparing, so a prefix in any letter case matches.
    CString head = s.Left(static_cast<int>(std::strlen(prefix)));
    CString p(prefix);
    return head.MakeUpper() == p.MakeUpper();
}

// The built-in pictures are drawn as the icon set; the "Controls" set shows
// the same symbols on a blue plate.
QImage BuiltInImage(const CString& name)
{
    // The prefix is cut off without being checked, so callers pass only names that start with it,
    // and the rest is upper-cased so that the folder tests and code search ignore case.
    CString rest = name.Mid(static_cast<int>(std::strlen(kBuiltInPrefix)));
    rest.MakeUpper();
    bool controls = false;
    CString code;
    if (StartsWithNoCase(rest, kControlsFolder)) {
        controls = true;
        code = rest.Mid(static_cast<int>(std::strlen(kControlsFolder)));
    } else if (StartsWithNoCase(rest, kIconsFolder)) {
        code = rest.Mid(static_cast<int>(std::strlen(kIconsFolder)));
    } else {
        return {};
    }
    for (int id : RegisteredPictureIds()) {
        const PictureSource* pic = FindPicture(id);
        if (!pic || pic->name.compare(QString::fromLatin1(code.c_str()), Qt::CaseInsensitive) != 0) continue;
        // Only the picture's own frame is cut out of its source image, which may hold more than
        // one frame.
        QImage image = pic->image.copy(pic->frameOffset.x, pic->frameOffset.y, pic->frameSize.cx, pic->frameSize.cy);
        if (!controls) return image;
        QImage plate(image.size(), QImage::Format_RGB32);
        plate.fill(QColor(0x20, 0x50, 0xB0));
        // Every pixel that is not pure white is copied onto the plate, so white becomes the blue
        // background: 0xFFFFFF stays plate-coloured, while 0x000000 is kept.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) plate.setPixel(x, y, image.pixel(x, y));
        return plate;
    }
    return {};
}

} // namespace

bool IsBuiltInPictureName(const CString& name)
{
    return name.size() >= 9 && StartsWithNoCase(name, kBuiltInPrefix);
}

CString MakeBuiltInPictureName(const CString& pictureSet, const CString& displayName)
{
    CString name(kBuiltInPrefix);
    // Any set name other than the controls string gets the icons folder.
    name += pictureSet == LoadResString(kStrControls) ? kControlsFolder : kIconsFolder;
    // The first entry whose display string equals the chosen name supplies the code.
    for (const auto& b : kBuiltIns)
        if (LoadResString(b.stringId) == displayName) {
            name += b.code;
            break;
        }
    return name;
}

std::vector<CString> BuiltInDisplayNames()
{
    std::vector<CString> names;
    for (const auto& b : kBuiltIns) names.push_back(LoadResString(b.stringId));
    return names;
}

std::vector<CString> BuiltInPictureSets() { return {LoadResString(kStrIcons), LoadResString(kStrControls)}; }

std::vector<CString> BuiltInDisplayNames(const CString& pictureSet)
{
    // The "Controls" set holds what a pupil clicks (answers, buttons, pause
    // and tick); the icons are the page's decoration (copyright, lines,
    // logos).
    const bool controls = pictureSet == LoadResString(kStrControls);
    std::vector<CString> names;
    for (const auto& b : kBuiltIns) {
        const CString code(b.code);
        // An entry counts as a control by its code alone, so each entry falls in exactly one of
        // the two sets.
        const bool control = code.Left(7) == "ANSWER:" || code.Left(7) == "BUTTON:" || code == "PAUSE" || code == "TICK";
        if (control == controls) names.push_back(LoadResString(b.stringId));
    }
    return names;
}

const CBitmap* FindBuiltInPicture(const CString& name)
{
    // Made on first use and kept for the program's run.
    static std::map<CString, std::unique_ptr<CBitmap>> cache;
    // Only pictures that were found are cached, so a name with no picture is searched again on
    // every call. Pointers that are handed out stay valid because entries are never removed.
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    const QImage image = BuiltInImage(name);
    if (image.isNull()) return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(image);
    return cache.emplace(name, std::move(bitmap)).first->second.get();
}

void CBitmapDocument::SetPathName(const CString& path)
{
    m_path = path;
    CString title = path;
    if (!IsBuiltInPictureName(path)) {
        CString native = ToNativePath(path);
        // A file's title is its base name without the last suffix, so "a.b.bmp" gives "A.B"; a
        // built-in name is kept whole as its own title.
        title = CString(QFileInfo(QString::fromLocal8Bit(native.c_str())).completeBaseName().toLocal8Bit().constData());
    }
    m_title = title.MakeUpper();
}

const CBitmap* CBitmapDocument::Bitmap() const
{
    if (!m_loaded) return nullptr;
    // A built-in picture points into the shared cache; a file picture uses the document's own
    // copy.
    return m_builtIn ? m_builtIn : &m_bitmap;
}

bool CBitmapDocument::TryFile(const CString& path)
{
    CString native = ToNativePath(path);
    // An empty path or one that is not an existing regular file fails before any read is tried.
    if (path.IsEmpty() || !QFileInfo(QString::fromLocal8Bit(native.c_str())).isFile()) return false;
    return OpenFile(path);
}

bool CBitmapDocument::OpenFile(const CString& path)
{
    CBitmap read;
    BITMAPINFOHEADER header{};
    // The file is read into a local bitmap first, so a failed read leaves the loaded picture, its
    // size and its path unchanged.
    if (!ReadBmp(std::string(ToNativePath(path).c_str()), read, &header, nullptr)) return false;
    m_bitmap.Attach(read.Image());
    // Clearing the built-in pointer makes Bitmap() return the newly read bitmap.
    m_builtIn = nullptr;
    m_loaded = true;
    m_width = read.GetSize().cx;
    m_height = read.GetSize().cy;
    SetPathName(path);
    return true;
}

bool CBitmapDocument::OpenByName(const CString& name, const CString& basePath)
{
    if (IsBuiltInPictureName(name)) {
        const CBitmap* b = FindBuiltInPicture(name);
        if (!b) return false;
        // The path is set before the pointer so that the title is taken from the built-in name.
        SetPathName(name);
        m_builtIn = b;
        m_loaded = true;
        m_width = b->GetSize().cx;
        m_height = b->GetSize().cy;
        return true;
    }
    // a. A relative name, resolved against the design's path.
    CString resolved = name;
    if (!name.IsEmpty() && name[0] == '.') {
        CString full;
        if (ResolveRelativePath(name, basePath, full)) resolved = full;
        // A successful try here keeps the full resolved path set by OpenFile; the later steps
        // store the name as it was given instead.
        if (TryFile(resolved)) return true;
    }
    // b. The file name beside the design, then in its Pictures folder.
    CString file = resolved;
    // Only the file name is kept, cut at the last backslash, slash or colon, so that it can be
    // looked for in other folders.
    const size_t cut = file.find_last_of("\\/:");
    if (cut != CString::npos) file = file.Mid(static_cast<int>(cut) + 1);
    CString folder = basePath;
    const size_t baseCut = folder.find_last_of("\\/");
    // A base path with no separator, or a name ending in a separator, skips this step.
    if (baseCut != CString::npos && !file.IsEmpty()) {
        folder = folder.Left(static_cast<int>(baseCut) + 1);
        CString ext = file.Right(4);
        // ".BMP" is added unless the name already ends in it in any case: "Tick" becomes
        // "Tick.BMP", while "tick.bmp" stays as it is.
        if (ext.MakeUpper() != ".BMP") file += ".BMP";
        for (const CString candidate : {folder + file, folder + LoadResString(kStrPictures) + "\\" + file}) {
            if (TryFile(candidate)) {
                // The stored path is the name as given, so the design keeps its own (possibly
                // relative) form rather than the path of the file that was found.
                SetPathName(name);
                return true;
            }
            // This file system tells case apart: the usual ".bmp" too.
            CString lower = candidate.Left(static_cast<int>(candidate.size()) - 4) + ".bmp";
            if (TryFile(lower)) {
                SetPathName(name);
                return true;
            }
        }
    }
    // c. The name itself.
    const bool ok = TryFile(resolved);
    if (ok) SetPathName(name);
    return ok;
}

bool CBitmapDocument::ChoosePicture(const CString& currentName, const CString& basePath)
{
    CPublishUi* ui = CPublishUi::Current();
    if (!ui) return false;
    // Unlike IsBuiltInPictureName, this test needs only more than seven characters.
    if (currentName.size() > 7 && StartsWithNoCase(currentName, kBuiltInPrefix)) {
        // The set and name chosen last, for the program's run.
        static CString lastSet, lastName;
        CString set = lastSet, display = lastName;
        if (!ui->ChooseBuiltInPicture(&set, &display)) return false;
        lastSet = set;
        lastName = display;
        return OpenByName(MakeBuiltInPictureName(set, display), basePath);
    }
    CString chosen;
    if (!ui->ChoosePictureFile(currentName.IsEmpty() ? basePath : currentName, &chosen)) return false;
    // Checked before anything is replaced: a refused picture leaves the old
    // one and its path as they were.
    CBitmap probe;
    BITMAPINFOHEADER header{};
    // The file is read here only to check it and is read again by OpenFile; a picture that is too
    // large or unreadable is refused before anything is replaced.
    if (!ReadBmp(std::string(ToNativePath(chosen).c_str()), probe, &header, nullptr)) return false;
    if (probe.GetSize().cx > kMaxPictureSide || probe.GetSize().cy > kMaxPictureSide) {
        WbMessageBox(kStrTooLarge, MB_OK);
        return false;
    }
    return OpenFile(chosen);
}

void CBitmapDocument::DrawInRect(const CRect& rect, bool frame) const
{
    if (m_loaded) {
        if (frame) {
            // The frame is a white line along the bottom edge and the right edge, each one pixel
            // inside the rectangle.
            CDisplay::DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, 0xFFFFFF, PS_SOLID, 1);
            CDisplay::DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom, 0xFFFFFF, PS_SOLID, 1);
        }
        CDisplay::BlitMemoryBitmap(const_cast<CBitmap*>(Bitmap()), rect, nullptr);
        return;
    }
    // With no picture, the stored name is written in the rectangle and a black border is drawn one
    // pixel inside it, so a missing file still shows where it belongs.
    if (!m_path.IsEmpty()) CDisplay::DrawText(m_path, rect, rect.left + 2, rect.top + 2, 2, nullptr, 0, 0x000000, -1);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    CDisplay::DrawRect(CPoint(inner.left, inner.top), CPoint(inner.right, inner.bottom), 0x000000);
}
