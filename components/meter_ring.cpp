/*
 * Gives the ammeter and voltmeter their shared pieces: orientation buttons drawn from the meter's
 * own symbol, an overlay that keeps the unit letters upright, and a ring of samples that yields an
 * RMS in constant time. UpdateMeterReading runs once per step: it resizes the ring to the design's
 * sample count, adds the sample, and pushes the instantaneous or RMS value into the CMeter readout
 * child. CMeterSettings reads the design's options and count, and writes back only what changed.
 */
#include "components/meter_ring.h"

#include "model/circuit/circuit.h"
#include "model/display/visual.h"
#include "model/text/meter.h"

#include <algorithm>
#include <cmath>

int ListMeterOrientationCommands(std::vector<int>& commands)
{
    static const int kCodes[] = {0, 1, 6, 3};
    commands.clear();
    for (int code : kCodes) commands.push_back(kFirstOrientCmd + code);
    return 4;
}

int ListMeterOrientationCommands(std::vector<int>& commands, CVisual* visual, CBitmap* bitmap)
{
    const int count = ListMeterOrientationCommands(commands);
    // Without a bitmap or visual, only the command list is filled and the count is still returned.
    if (!bitmap || !visual) return count;
    QImage sheet(32 * count, 32, QImage::Format_RGB32);
    sheet.fill(0xFFFFFFFFu);
    // The unit letter stays upright as a pupil reads it: the circle's
    // inside (within 8 pixels of the middle) comes from the picture as
    // drawn (code 0), the circle and its pins from the turned one.
    const QImage upright = visual->TurnedRestFrame(0);
    for (int i = 0; i < count; ++i) {
        QImage turned = visual->TurnedRestFrame(commands[static_cast<size_t>(i)] - kFirstOrientCmd);
        // A missing frame, or one larger than a cell, gives -1; the command list stays filled.
        if (turned.isNull() || turned.width() > 32 || turned.height() > 32) return -1;
        // The overlay needs equal sizes so that pixel coordinates match; radius 8 is the 64 below.
        if (turned.size() == upright.size()) {
            const double cx = (turned.width() - 1) / 2.0, cy = (turned.height() - 1) / 2.0;
            for (int y = 0; y < turned.height(); ++y)
                for (int x = 0; x < turned.width(); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 64.0) turned.setPixel(x, y, upright.pixel(x, y));
        }
        // Each frame is centred in its cell: a 24-wide frame in cell 1 starts at x = 32 + 4 = 36.
        const int left = 32 * i + (32 - turned.width()) / 2, top = (32 - turned.height()) / 2;
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                reinterpret_cast<QRgb*>(sheet.scanLine(top + y))[left + x] = turned.pixel(x, y) | 0xFF000000u;
    }
    return bitmap->Attach(sheet) ? count : -1;
}

void DrawMeterLettersUpright(CComponent& meter, CVisual& visual, DWORD drawFlags)
{
    const int orientation = meter.GetOrientation();
    // Orientation codes whose low three bits are 0 are already upright.
    if ((orientation & 7) == 0) return;
    // The state word picks the frame only under flag 0x4; a frame out of range falls back to 0.
    int frame = (drawFlags & 0x4) ? meter.m_wStateWord : 0;
    if (frame >= visual.GetFrameCount()) frame = 0;
    // The letters lie within (5, 6)-(20, 20) of the 24 x 24 picture, inside
    // the circle around (12, 12); a turned frame moves that middle by up
    // to a pixel, so the block follows it.
    const CPoint middle(12, 12);
    const CPoint turned = visual.TurnedPixel(middle, orientation);
    // A turned middle of (13, 12) shifts the 15 x 14 block one pixel right.
    visual.DrawBitmap(meter.m_rect.left + turned.x - middle.x, meter.m_rect.top + turned.y - middle.y, frame,
                      meter.GetDrawVariant(), CPoint(5, 6), CSize(15, 14), 0);
}

void CMeterRing::Resize(int length)
{
    length = std::clamp(length, kMinMeterSamples, kMaxMeterSamples);
    m_ring.assign(static_cast<size_t>(length), 0.0);
    m_wIndex = 0;
    m_dSum = 0.0;
}

double CMeterRing::Add(double x)
{
    // The index advances before writing, so the first Add after Resize fills slot 1, or slot 0 in
    // a ring of length 1.
    if (++m_wIndex >= m_ring.size()) m_wIndex = 0;
    double& slot = m_ring[m_wIndex];
    // Replacing 2 by 3 adds (1)(5) = 5, which is 9 - 4.
    m_dSum += (x - slot) * (x + slot);
    slot = x;
    // Rounding can leave the running sum a hair below 0 when the ring
    // empties to zeros.
    return std::sqrt(std::max(m_dSum, 0.0) / static_cast<double>(m_ring.size()));
}

CMeter* FindMeterText(CComponent* part)
{
    for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* m = dynamic_cast<CMeter*>(c)) return m;
    return nullptr;
}

void CreateMeterText(CComponent* part)
{
    if (FindMeterText(part)) return;
    auto* meter = new CMeter;
    meter->rtf.SetText(" 0.00");
    part->AddChild(meter);
    meter->PlaceLabel(3, part, nullptr);
}

void UpdateMeterReading(CComponent* part, CMeterRing& ring, double x)
{
    CCircuit* design = part->GetDesign();
    const DWORD options = design ? design->GetOptions() : 0;
    // With no design, the count is 20 and the options are 0, so the reading is the RMS.
    const int samples = std::clamp(design ? design->m_nMeterSamples : 20, kMinMeterSamples, kMaxMeterSamples);
    // A new count clears the history, so the reading builds up again.
    if (samples != ring.GetLength()) ring.Resize(samples);
    const double rms = ring.Add(x);
    const double reading = (options & OPT_METER_INSTANT) ? x : rms;
    if (CMeter* text = FindMeterText(part)) {
        if (text->SetReading(reading, &part->m_wStateWord, static_cast<int>(options))) part->Draw(part->GetDrawFlags());
    }
    // The design is marked changed every step, even when the readout stays the same.
    if (design) design->SetChanged();
}

CMeterSettings CMeterSettings::FromDesign(const CCircuit& design)
{
    CMeterSettings s;
    s.autorange = design.TestOptions(OPT_METER_AUTORANGE) ? 1 : 0;
    s.instantaneous = design.TestOptions(OPT_METER_INSTANT) ? 1 : 0;
    // ApplyTo never reads rms; it only mirrors instantaneous.
    s.rms = !s.instantaneous;
    s.samples = design.m_nMeterSamples;
    return s;
}

bool CMeterSettings::ApplyTo(CCircuit& design) const
{
    if (!IsValid()) return false;
    const CMeterSettings now = FromDesign(design);
    // ToggleOptions flips the bit, so it is called only on a difference.
    if ((autorange != 0) != (now.autorange != 0)) design.ToggleOptions(OPT_METER_AUTORANGE);
    if ((instantaneous != 0) != (now.instantaneous != 0)) design.ToggleOptions(OPT_METER_INSTANT);
    design.m_nMeterSamples = samples;
    // The controller is told even when nothing changed.
    design.ControlSimulation(SIM_SENSOR_CHANGED);
    return true;
}
