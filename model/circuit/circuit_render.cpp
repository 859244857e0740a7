/*
 * Renders a design to an image and reads and writes design files. DesignExtent joins the part
 * rectangles; RenderDesign falls back to that extent when no area is given, then draws the tree
 * into an off-screen view. LoadDesignFile deserializes a CCircuit from the file's bytes and runs
 * its after-load and run reset. SaveDesignFile writes the archive buffer to the file.
 */
#include "model/circuit/circuit_render.h"

#include <QFile>

#include "model/circuit/file_open_warnings.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "model/parts/part_records.h"

CRect DesignExtent(CCircuit& design)
{
    CRect extent;
    CPartIterator it(&design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) {
        const CRect r = p->GetUnionRect();
        // Empty rectangles are skipped and the first non-empty one seeds the extent, so a design
        // whose parts all have empty rectangles yields an empty extent.
        if (r.IsRectEmpty()) continue;
        if (extent.IsRectEmpty())
            extent = r;
        else
            extent.UnionRect(extent, r);
    }
    return extent;
}

QImage RenderDesign(CCircuit& design, const CDesignRenderOptions& options)
{
    // Any zoom other than 2 draws at 1.
    const int zoom = options.zoom == 2 ? 2 : 1;
    CRect area = options.area;
    if (area.IsRectEmpty()) {
        area = DesignExtent(design);
        // The margin is added only to an area found here. Example: extent 10,10–110,60 with margin
        // 8 becomes 2,2–118,68, a 116×66 image at zoom 1.
        if (area.IsRectEmpty()) area.SetRect(0, 0, 64, 64);
        area.InflateRect(options.margin, options.margin);
    }
    CImageView view(area.Width() * zoom, area.Height() * zoom);
    view.m_zoom = zoom;
    view.m_scroll = area.TopLeft();
    const std::uint16_t oldZoom = CDisplay::GetZoomWord();
    // The display's shared zoom word is 1 for double zoom and 0 otherwise, and is put back after
    // drawing.
    CDisplay::SetZoomWord(zoom == 2 ? 1 : 0);
    {
        CDisplay display(&view);
        design.DrawTree(design.GetRedrawFlags());
    }
    CDisplay::SetZoomWord(oldZoom);
    // The copy gives the caller image data of its own, since the view goes out of scope on return.
    return view.Image().copy();
}

std::unique_ptr<CCircuit> LoadDesignFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1").arg(path);
        return nullptr;
    }
    const QByteArray data = f.readAll();
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    // The warnings its after-load shows are this file's own.
    FileOpenWarnings().Empty();
    try {
        CArchive ar(bytes);
        ar.SetVersion(kCurrentVersion);
        std::unique_ptr<CObject> o(ar.ReadNewObject(RUNTIME_CLASS(CCircuit)));
        auto* design = dynamic_cast<CCircuit*>(o.get());
        // A readable object of another class goes to the same catch as any other read failure.
        if (!design) throw CArchiveException(CArchiveException::badClass);
        o.release();
        std::unique_ptr<CCircuit> owned(design);
        // With flags 0, after-load recounts the component groups and shows this file's warnings.
        owned->AfterLoad(owned.get(), 0, ar.GetVersion());
        owned->ResetRun(0);
        return owned;
    } catch (const CException&) {
        if (error) *error = QStringLiteral("%1 is not a design file this program reads").arg(path);
        return nullptr;
    }
}

bool SaveDesignFile(CCircuit& design, const QString& path)
{
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    ar.WriteObject(&design);
    const std::vector<uint8_t>& bytes = ar.GetBuffer();
    QFile f(path);
    // The write succeeds only if every byte is written.
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}
