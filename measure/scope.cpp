/*
 * The scope pane's controller. It maps the probes' sample numbers to pixel columns and their
 * values to rows, follows new samples while the design runs, scrolls, and paints one or two graphs
 * through a CScopePainter. Its methods share m_nStart (the oldest stored sample, pushed to every
 * probe), m_nOrigin (the sample at time zero), m_nLeft (the sample at the left edge), the
 * per-graph scales rebuilt whenever m_bRescale is set, and the current reading. A press in a graph
 * measures the values under the mouse and, when channel 4's probe has a CSoundSample source,
 * starts selecting recorded sound, with the design held paused until the release. Draw rescales
 * and follows a restart before painting; Print lays out for the page and then restores the screen
 * sizes.
 */
#include "measure/scope.h"

#include "measure/probe.h"
#include "measure/scope_advanced.h"
#include "measure/sound_sample.h"
#include "measure/sound_system.h"
#include "model/circuit/simhost.h"
#include "model/circuit/circuit.h"
#include "model/designfile/scope_settings.h"
#include "model/designfile/units.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr COLORREF kGrey = ColourRGB(128, 128, 128);
// The fine 4-pixel grid, drawn on screen only while the traces are readable.
constexpr COLORREF kPaper = ColourRGB(255, 255, 0);
// Division lines on screen; printing uses grey instead.
constexpr COLORREF kDivision = ColourRGB(0, 255, 0);
constexpr COLORREF kCursor = ColourRGB(96, 96, 96);
// The channel after probes 0 to 3. ChannelDrawn draws it on any graph whose quantity its probe
// measures, whatever the toolbar's channel switches say.
constexpr int kSoundChannel = 4;
// The band over the stretch the sound output plays.
constexpr COLORREF kPlayedBand = ColourRGB(214, 230, 255);
// The bar ends at the limit column and spreads left from it: with 2 it covers that column and the
// one before.
constexpr int kLimitBarWidth = 2;
// The notice's second line (36543 is the publishing pane's "Icons").
constexpr uint32_t kSetRateText = 36553;

// The selection end under the mouse (frame indices), moved toward the
// start to where the waveform crosses the start frame's level in the same
// direction, or to a peak between two thirds of that level and the level,
// whichever lies nearer the mouse; the mouse's frame when neither is found.
int SnapSelectionEnd(const CSoundSample& s, int start, int mouse)
{
    // A selection of length zero needs no search.
    if (mouse == start) return mouse;
    // When the mouse lies after the start, the result is the mouse minus the offset found, so
    // offsets are counted from the mouse back toward the start.
    const bool backward = mouse > start;
    const int count = std::abs(mouse - start);
    const double level = s.RawLevel(start);
    // 1 when the waveform rises or stays level from the start frame to the next, 2 when it falls;
    // a crossing counts only if FindCrossing reports the same code.
    const int wanted = s.RawLevel(start + 1) >= s.RawLevel(start) ? 1 : 2;
    int offset = 0;
    // -1 means no crossing was found.
    int best = s.FindCrossing(mouse, count, level, wanted, !backward, &offset) == wanted ? offset : -1;
    const int peak = s.FindPeak(mouse, count, 0.666 * level, level, !backward);
    // The smaller offset lies nearer the mouse, and a crossing wins a tie. Example: start 900,
    // mouse 1000, crossing at offset 30, peak at offset 12: best is 12 and the end becomes 988.
    if (peak >= 0 && (best < 0 || peak < best)) best = peak;
    if (best < 0) return mouse;
    return backward ? mouse - best : mouse + best;
}

// Formats one double into a 64-byte buffer; snprintf cuts longer output to fit.
CString Printf(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The time per division's prefix: the letter and the mantissa the labels
// count in.
struct TimeUnit {
    const char* letter;
    double mantissa;
};

TimeUnit TimeUnitOf(const CNumber& perDivision)
{
    double mantissa = 0.0;
    const int code = perDivision.GetMantissa(&mantissa);
    // Codes 3, 2 and 1 each give a prefix letter with the mantissa; any other code gives no letter
    // and the plain value, so the labels then count in base units.
    switch (code) {
    case 3: return {"m", mantissa};
    case 2: return {"\xB5", mantissa};
    case 1: return {"n", mantissa};
    default: return {"", perDivision.value};
    }
}

// A value with its SI prefix, without the padding of the five-character
// field.
CString ValueText(double value)
{
    CString t = FormatValueWithPrefix(value, false, true, true, false, false);
    // Leading spaces are erased; a string of nothing but spaces becomes empty, because npos makes
    // the erase cover its whole length.
    t.erase(0, t.find_first_not_of(' ') == CString::npos ? t.size() : t.find_first_not_of(' '));
    return t;
}

CString ChannelName(int channel)
{
    // Channel 0 gives "Probe 1". Only one digit is written, so names stay readable for channels 0
    // to 8; Measure names channel 4 "Sound" instead.
    return CString("Probe ") + CString(1, static_cast<char>('1' + channel));
}

CUnitChoices UnitsOf(const CCircuit* design)
{
    CUnitChoices units;
    // Without a design the default unit choices are kept.
    if (design) units = CUnitChoices{design->m_wAngleUnit, design->m_wSpeedUnit, false};
    return units;
}

// At a long time per division a pixel spans more samples than an int
// counts (10 Ms a division at 11025 Hz: 2.8e9 samples a pixel); sample
// numbers worked out in doubles are cut to the int range, and a count of
// samples across the graph to a billion (no ring or recording holds more),
// which keeps the sums of sample numbers with it within the int range.
constexpr double kMaxVisible = 1e9;

int ClampToInt(double v, double limit = 2147483647.0)
{
    // NaN fails v == v and becomes 0; anything else is clamped to [-limit - 1, limit] and then cut
    // to an int. With kMaxVisible the range is about plus or minus a billion.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -limit - 1.0, limit));
}

// Shifts a rectangle by the frame origin, which is zero on screen and the page offset when
// printing.
CRect Offset(CRect r, CPoint o)
{
    r.OffsetRect(o.x, o.y);
    return r;
}

} // namespace

// In monochrome, channels 0 and 1 are black and the others grey, with channels 1 and 3 drawn 2
// pixels wide, so the two channels sharing a shade still differ. In colour, channel 4 and any
// channel outside 0 to 4 are black.
CScopeTrace ScopeTraceOf(int channel, bool monochrome)
{
    CScopeTrace t;
    t.channel = channel;
    if (monochrome) {
        t.colour = channel <= 1 ? kBlack : kGrey;
        t.width = channel == 1 || channel == 3 ? 2 : 1;
        return t;
    }
    static const COLORREF colours[] = {ColourRGB(255, 0, 0), ColourRGB(0, 0, 255), ColourRGB(255, 0, 255),
                                       ColourRGB(0, 128, 128), kBlack};
    t.colour = channel >= 0 && channel <= 4 ? colours[channel] : kBlack;
    return t;
}

// Registers this scope as the settings' owner. The destructor clears that only while the owner is
// still this scope, so a later registration by another scope is not undone.
CScope::CScope(CScopeHost& host, CScopeToolbar& settings) : m_host(host), m_settings(settings)
{
    m_settings.owner = this;
}

CScope::~CScope()
{
    if (m_settings.owner == this) m_settings.owner = nullptr;
}

void CScope::SetDesign(CCircuit* design)
{
    m_pDesign = design;
    m_nStart = 0;
    // Only channels 0 to 3 are asked. The first probe found gives the oldest sample; with none
    // found, the start stays 0.
    if (design)
        for (int c = 0; c < 4; ++c)
            if (CProbe* p = Probe(c)) {
                m_nStart = p->GetFirstSampleNumber();
                break;
            }
    // The view starts at the oldest stored sample, and time zero is put there.
    m_nLeft = m_nOrigin = m_nStart;
    // FollowRestart compares later counts with this one to notice a restart.
    m_nLastCount = design ? design->GetSampleCount() : 0;
    m_reading = CScopeReading();
    m_bPlayed = false;
    m_bRescale = true;
    PushStartToProbes();
    m_host.Invalidate();
}

// ---- layout ----

int CScope::GetGraphCount() const { return m_settings.GetGraphCount(); }

bool CScope::Layout(int cx, int cy)
{
    // Rounded down to whole x divisions, with at least two.
    m_nWidth = std::max((cx - 2 * kLeft) / kPixelsPerXDivision * kPixelsPerXDivision, 2 * kPixelsPerXDivision);
    const int n = GetGraphCount();
    // 72 pixels are kept for one graph and 116 for two, the rest is split evenly and rounded down
    // to whole y divisions. Example: cy 500 with two graphs gives (500 - 116) / 2 = 192 before
    // rounding.
    const int height = (cy - (n == 1 ? 72 : 116)) / n / kPixelsPerYDivision * kPixelsPerYDivision;
    m_nHeight = std::max(height, 2 * kPixelsPerYDivision);
    m_bRescale = true;
    // Reports whether the space was enough before the two-division minimum was applied; the sizes
    // are set either way.
    return height >= 2 * kPixelsPerYDivision;
}

void CScope::OnSize(int cx, int cy)
{
    // Kept so Relayout can lay out again without a new size.
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    Layout(cx, cy);
    m_host.Invalidate();
}

void CScope::Relayout()
{
    Layout(m_nClientWidth, m_nClientHeight);
    // The graph rectangles may move, so the old reading no longer matches its column.
    m_reading.valid = false;
    m_host.Invalidate();
}

void CScope::RedrawAll() { m_host.Invalidate(); }

bool CScope::EditAdvanced(CScopeToolbar& settings)
{
    // The form asks for each channel's quantity mask through this callback; a missing probe
    // reports 0.
    CAdvancedScopeForm form(settings, [this](int channel) -> DWORD {
        const CProbe* p = Probe(channel);
        return p ? p->GetQuantityMask() : 0;
    });
    // The settings change only when the host's dialog accepts the form.
    if (!m_host.EditAdvanced(form)) return false;
    form.ApplyTo(settings);
    return true;
}

CUnitChoices CScope::Units() const { return UnitsOf(m_pDesign); }

void CScope::ResetTraceRange(bool invalidate)
{
    m_bRescale = true;
    m_reading.valid = false;
    m_bPlayed = false;
    // The sound selection is cleared along with the scale, the reading and the played band.
    if (CProbe* sound = Probe(kSoundChannel)) sound->SetSelection(CProbe::kNoSelection, CProbe::kNoSelection);
    if (invalidate) m_host.Invalidate();
}

void CScope::ShowPlayedRange(int start, int end)
{
    m_bPlayed = true;
    // Kept ordered. The values are offsets from the recording's first sample, which GetPlayedBand
    // adds back.
    m_nPlayedStart = std::min(start, end);
    m_nPlayedEnd = std::max(start, end);
    m_host.Invalidate();
}

bool CScope::GetPlayedRange(int* start, int* end) const
{
    if (!m_bPlayed) return false;
    *start = m_nPlayedStart;
    *end = m_nPlayedEnd;
    return true;
}

CRect CScope::GetGraphRect(int graph) const
{
    // Graphs stack downward from kTop, kGraphGap apart, in screen coordinates without the print
    // origin.
    const int top = kTop + graph * (m_nHeight + kGraphGap);
    return CRect(kLeft, top, kLeft + m_nWidth, top + m_nHeight);
}

void CScope::Rescale()
{
    // Both graphs' scales are built, even when only one is shown.
    for (int g = 0; g < 2; ++g) {
        const CScopeGraph& s = m_settings.graph[static_cast<size_t>(g)];
        double maxMantissa = 0.0;
        const int code = s.maximum.GetMantissa(&maxMantissa);
        // The minimum counts in the maximum's prefix, as the toolbar shows
        // one prefix field for both.
        const double minMantissa = s.minimum.value / PrefixFactor(code);
        // The scale ties values to m_nHeight, so it has to be rebuilt after each Layout.
        m_scale[static_cast<size_t>(g)] = ScaleGraph(maxMantissa, minMantissa, code, m_nHeight);
    }
    m_bRescale = false;
}

CString CScope::GetCaption(int graph) const
{
    const DWORD bit = QuantityBit(graph);
    const CUnitChoices units = UnitsOf(m_pDesign);
    // graph & 1 keeps the settings index at 0 or 1.
    const CString name = ScopeQuantityName(static_cast<int>(m_settings.graph[static_cast<size_t>(graph & 1)].quantityIndex));
    return GraphCaption(name, GetScale(graph), GetQuantityUnitText(bit, &units));
}

CString CScope::GetTimeCaption() const
{
    return LoadResString(36527) + " (" + TimeUnitOf(m_settings.timePerDivision).letter + LoadResString(36558) + ")";
}

// ---- samples and positions ----

double CScope::PixelsPerSample() const
{
    const double perDivision = m_settings.timePerDivision.value;
    // With no design, or a time per division that is zero, negative or NaN, one pixel per sample
    // is used.
    if (!m_pDesign || !(perDivision > 0.0)) return 1.0;
    const double step = m_pDesign->GetStepPeriod();
    // The step period over the time per division, times the pixels of a division. Example: 1 ms
    // steps at 10 ms a division give a tenth of a division for each sample.
    const double pps = step / perDivision * kPixelsPerXDivision;
    return std::isfinite(pps) && pps > 0.0 ? pps : 1.0;
}

int CScope::GetNewestSample() const
{
    // With no samples this is m_nStart - 1, which Measure takes as nothing to read.
    int newest = m_nStart + (m_pDesign ? m_pDesign->GetSampleCount() : 0) - 1;
    // Recorded sound that the ring no longer (or not yet) holds is still
    // shown, read and selected.
    if (const CSoundSample* s = SoundSample(); s && s->Length() > 0)
        newest = std::max(newest, FirstSoundSample() + s->Length() - 1);
    return newest;
}

double CScope::XOfSample(int sample) const { return kLeft + (sample - m_nLeft) * PixelsPerSample(); }

// Adds half a sample and truncates, so points right of kLeft round to the nearest sample; the
// result is cut to the int range.
int CScope::SampleAtX(int x) const { return ClampToInt(m_nLeft + std::trunc((x - kLeft) / PixelsPerSample() + 0.5)); }

int CScope::YOfValue(int graph, double value) const
{
    const CGraphScale& s = GetScale(graph);
    const CRect r = GetGraphRect(graph);
    // Rows count up from the graph's bottom.
    double d = (value - s.bottomValue) / s.unitsPerPixel;
    // Values far outside the graph are held to 100 graph heights, which keeps the row an int while
    // DrawSegment can still clip the segment; NaN lands on the bottom row.
    const double limit = 100.0 * m_nHeight;
    if (!(d == d)) d = 0.0;
    d = std::clamp(d, -limit, limit);
    return r.bottom - static_cast<int>(std::lround(d));
}

double CScope::TimeOfSample(int sample) const
{
    // Counted from m_nOrigin, so samples before the origin get negative times.
    return m_pDesign ? (sample - m_nOrigin) * m_pDesign->GetStepPeriod() : 0.0;
}

// At least 1, and never more than a billion, as the comment above kMaxVisible explains.
int CScope::VisibleSamples() const { return std::max(ClampToInt(m_nWidth / PixelsPerSample(), kMaxVisible), 1); }

CProbe* CScope::Probe(int channel) const
{
    // A found part that is not a CProbe gives null.
    return m_pDesign ? dynamic_cast<CProbe*>(m_pDesign->FindProbe(channel)) : nullptr;
}

DWORD CScope::QuantityBit(int graph) const { return m_settings.GetQuantityBit(graph & 1); }

bool CScope::ChannelDrawn(int graph, int channel) const
{
    const CProbe* p = Probe(channel);
    // An unconnected probe, or one that does not measure this graph's quantity, is never drawn.
    if (!p || p->GetQuantityMask() == CProbe::kUnconnected) return false;
    if (!(p->GetQuantityMask() & QuantityBit(graph))) return false;
    if (channel == kSoundChannel) return true;
    // The probes of channels 0 to 3 also need their toolbar switch on for this graph.
    return m_settings.graph[static_cast<size_t>(graph & 1)].channel[static_cast<size_t>(channel)] != 0;
}

bool CScope::DifferenceDrawn(int graph, int pair) const
{
    // Pair 0 is channels 0 and 1, pair 1 is channels 2 and 3; both probes have to measure the
    // graph's quantity.
    if (!m_settings.graph[static_cast<size_t>(graph & 1)].difference[static_cast<size_t>(pair)]) return false;
    const DWORD bit = QuantityBit(graph);
    for (int c : {2 * pair, 2 * pair + 1}) {
        const CProbe* p = Probe(c);
        if (!p || p->GetQuantityMask() == CProbe::kUnconnected || !(p->GetQuantityMask() & bit)) return false;
    }
    return true;
}

std::vector<CScopeTrace> CScope::TracesOf(int graph) const
{
    const bool mono = m_host.IsMonochrome();
    std::vector<CScopeTrace> out;
    for (int pair = 0; pair < 2; ++pair) {
        // A difference trace replaces both channels of its pair.
        if (DifferenceDrawn(graph, pair)) {
            CScopeTrace t = ScopeTraceOf(2 * pair, mono);
            t.minus = 2 * pair + 1;
            out.push_back(t);
            continue;
        }
        // The odd channel goes first, so the even one is painted over it and comes second among
        // the reading's texts.
        for (int c : {2 * pair + 1, 2 * pair})
            if (ChannelDrawn(graph, c)) out.push_back(ScopeTraceOf(c, mono));
    }
    // The sound comes last and is painted on top.
    if (ChannelDrawn(graph, kSoundChannel)) out.push_back(ScopeTraceOf(kSoundChannel, mono));
    return out;
}

double CScope::TraceValue(int graph, const CScopeTrace& trace, int sample) const
{
    const DWORD bit = QuantityBit(graph);
    const CProbe* p = Probe(trace.channel);
    // A missing main probe reads as 0; a missing minus probe leaves the value unchanged.
    double v = p ? p->GetSample(sample, bit) : 0.0;
    if (trace.minus >= 0)
        if (const CProbe* q = Probe(trace.minus)) v -= q->GetSample(sample, bit);
    // The difference is taken on raw samples and converted to the chosen units afterwards.
    return ConvertQuantity(v, bit, UnitsOf(m_pDesign));
}

// ---- the controller's side ----

void CScope::PushStartToProbes()
{
    // The ring's oldest sample for the probes; for the sound, the sample at
    // which the recording (and so the recorded sound) began.
    for (int c = 0; c <= kSoundChannel; ++c)
        if (CProbe* p = Probe(c)) p->SetDisplayPosition(m_nStart, m_nOrigin);
}

void CScope::SetStartSample(int sample)
{
    // Neither m_nLeft nor m_nOrigin moves here.
    m_nStart = sample;
    PushStartToProbes();
}

void CScope::FollowRestart()
{
    const int count = m_pDesign ? m_pDesign->GetSampleCount() : 0;
    // A count that falls, or drops to 0, means the design started again, so the view and time zero
    // go back to the oldest stored sample.
    if (count < m_nLastCount || count == 0) {
        m_nLeft = m_nOrigin = m_nStart;
        m_reading.valid = false;
        PushStartToProbes();
    }
    m_nLastCount = count;
}

bool CScope::WouldOverflow(int count)
{
    // Whether count more samples would pass the graph's right edge at the current scroll.
    return XOfSample(GetNewestSample() + count) > kLeft + m_nWidth;
}

bool CScope::StopsAtEnd() { return m_settings.autoPause != 0; }

int CScope::GetCapacity() { return CProbe::kRingSize; }

bool CScope::DrawNewSamples(int count)
{
    (void)count;
    // The count passed in is not used; the newest sample is read from the design and the sound
    // recording.
    if (!m_pDesign) return false;
    FollowRestart();
    PushStartToProbes();
    if (XOfSample(GetNewestSample()) > kLeft + m_nWidth) {
        // With auto-pause on, false is returned without scrolling, and the caller decides what
        // follows.
        if (StopsAtEnd()) return false;
        // The newest sample goes to 0.9 of the width.
        m_nLeft = std::max(ClampToInt(GetNewestSample() - std::trunc(0.9 * m_nWidth / PixelsPerSample())), m_nStart);
    }
    // A standing reading keeps its pixel column and is measured again at the samples now under it.
    if (m_reading.valid) Measure(CPoint(m_nReadingX, GetGraphRect(m_reading.graph).top));
    m_host.Invalidate();
    return true;
}

void CScope::Invalidate()
{
    FollowRestart();
    m_host.Invalidate();
}

void CScope::ScrollBy(int samples)
{
    // Never further back than what is stored, nor past the newest page.
    const int last = std::max(m_nStart, GetNewestSample() - VisibleSamples() + 1);
    // The clamp's upper bound is never below m_nStart, so std::clamp always gets an ordered range.
    m_nLeft = std::clamp(m_nLeft + samples, m_nStart, last);
    if (m_reading.valid) Measure(CPoint(m_nReadingX, GetGraphRect(m_reading.graph).top));
    m_host.Invalidate();
}

// One step is a tenth of a page, at least one sample.
void CScope::ScrollSteps(int steps) { ScrollBy(steps * std::max(VisibleSamples() / 10, 1)); }

// ---- the mouse ----

int CScope::GraphAt(CPoint point) const
{
    for (int g = 0; g < GetGraphCount(); ++g) {
        const CRect r = GetGraphRect(g);
        // A 2-pixel margin round each graph also counts as inside it.
        if (point.x >= r.left - 2 && point.x <= r.right + 2 && point.y >= r.top - 2 && point.y <= r.bottom + 2)
            return g;
    }
    return -1;
}

void CScope::Measure(CPoint point)
{
    // Cleared first, so any early return leaves no reading.
    m_reading = CScopeReading();
    const int graph = GraphAt(point);
    if (graph < 0 || !m_pDesign) return;
    const int x = std::clamp(point.x, kLeft, kLeft + m_nWidth);
    int sample = SampleAtX(x);
    const int newest = GetNewestSample();
    if (newest < m_nStart) return;
    // Kept between the later of the oldest stored sample and the left edge, and the newest sample.
    sample = std::clamp(sample, std::max(m_nStart, m_nLeft), std::max(newest, m_nStart));
    m_nReadingX = x;
    m_reading.valid = true;
    m_reading.graph = graph;
    m_reading.sample = sample;
    m_reading.time = TimeOfSample(sample);
    m_reading.timeText = "t = " + ValueText(m_reading.time) + "s";
    const DWORD bit = QuantityBit(graph);
    const CUnitChoices units = UnitsOf(m_pDesign);
    for (const CScopeTrace& t : TracesOf(graph)) {
        CScopeReading::Value v;
        v.trace = t;
        v.value = TraceValue(graph, t, sample);
        CString name = t.channel == kSoundChannel ? CString("Sound") : ChannelName(t.channel);
        if (t.minus >= 0) name += " - " + ChannelName(t.minus);
        v.text = name + ": " + ValueText(v.value) + GetQuantityUnitText(bit, &units);
        m_reading.values.push_back(v);
    }
}

void CScope::OnButtonDown(CPoint point)
{
    // With two graphs the toolbar edits the one pressed.
    if (const int g = GraphAt(point); g >= 0 && GetGraphCount() == 2) m_settings.editedGraph = static_cast<DWORD>(g);
    // Called in this order: the edited graph is set before the host shows the graph part, then the
    // reading is taken, then the sound selection begins.
    m_host.ShowGraphPart();
    // Dragging moves the reading only when the press landed in a graph.
    m_bMeasuring = GraphAt(point) >= 0;
    Measure(point);
    BeginSoundSelection(point);
    m_host.Invalidate();
}

CSoundSample* CScope::SoundSample() const
{
    const CProbe* p = Probe(kSoundChannel);
    // The sound channel's source has to be a CSoundSample; any other source gives null.
    return p ? dynamic_cast<CSoundSample*>(p->GetSoundSource()) : nullptr;
}

void CScope::BeginSoundSelection(CPoint point)
{
    CProbe* sound = Probe(kSoundChannel);
    m_bSelecting = false;
    if (!sound || !SoundSample()) return;
    // The design pauses while the button is down (as it stood before, it
    // goes on at the release): a running recording would otherwise go round
    // under the selection being made.
    if (m_pDesign && !m_bHeldPaused) {
        m_bWasPaused = m_pDesign->SetPaused(1) != 0;
        m_bHeldPaused = true;
    }
    const int sample = SampleAtX(std::clamp(point.x, kLeft, kLeft + m_nWidth));
    // A press outside the graphs or on a sample the probe does not hold clears the selection.
    if (GraphAt(point) >= 0 && sound->IsSampleValid(sample)) {
        sound->SetSelection(sample, sample);
        m_bSelecting = true;
    } else {
        sound->SetSelection(CProbe::kNoSelection, CProbe::kNoSelection);
    }
}

void CScope::ExtendSoundSelection(CPoint point)
{
    CProbe* sound = Probe(kSoundChannel);
    const CSoundSample* s = SoundSample();
    if (!sound || !s || s->Length() == 0) return;
    const int first = sound->GetFirstSampleNumber();
    const int start = sound->GetSelectionStart();
    const int sample = SampleAtX(std::clamp(point.x, kLeft, kLeft + m_nWidth));
    int end = 0;
    // Snapping works in offsets from the recording's first sample. Example: first 100, start 150
    // and the mouse on sample 220 call SnapSelectionEnd with 50 and 120; an answer of 110 gives an
    // end of 210.
    if (sound->IsSampleValid(sample)) end = first + SnapSelectionEnd(*s, start - first, sample - first);
    else end = std::clamp(sample, first, first + s->Length() - 1);
    sound->SetSelection(start, end);
}

bool CScope::GetSelectedRange(int* start, int* end) const
{
    int first = 0, last = 0;
    if (!GetSoundSelection(&first, &last)) return false;
    *start = first - FirstSoundSample();
    *end = last - FirstSoundSample();
    return true;
}

int CScope::FirstSoundSample() const
{
    const CProbe* sound = Probe(kSoundChannel);
    // Without a sound probe the oldest stored sample stands in.
    return sound ? sound->GetFirstSampleNumber() : m_nStart;
}

bool CScope::SampleBand(int graph, int first, int last, CRect* band) const
{
    const CRect r = GetGraphRect(graph);
    const double x1 = std::clamp(XOfSample(first), double(r.left), double(r.right));
    // One pixel is added so the last sample's column is covered. Example: at 2 pixels a sample
    // with first at x 100 and last at x 110, the band spans 100 to 111.
    const double x2 = std::clamp(XOfSample(last) + 1.0, double(r.left), double(r.right));
    *band = CRect(static_cast<int>(std::lround(x1)), r.top, static_cast<int>(std::lround(x2)), r.bottom);
    // False when the stretch lies wholly beyond one edge and the clamp leaves it no width.
    return band->right > band->left;
}

bool CScope::GetPlayedBand(int graph, CRect* band) const
{
    const int first = FirstSoundSample();
    // The played offsets are turned back into sample numbers here.
    return m_bPlayed && SampleBand(graph, first + m_nPlayedStart, first + m_nPlayedEnd, band);
}

bool CScope::GetSampleLimitBar(int graph, CRect* bar) const
{
    if (!m_pDesign) return false;
    const CRect r = GetGraphRect(graph);
    // In doubles: a limit read from a damaged file may lie near INT_MAX.
    const double x = kLeft + (double(FirstSoundSample()) + m_pDesign->m_nSampleLimit - m_nLeft) * PixelsPerSample();
    // Written so that NaN fails the test too.
    if (!(x >= r.left && x <= r.right + 1)) return false;
    const int column = static_cast<int>(std::lround(x));
    // A column on the graph's left edge draws no bar.
    if (column <= r.left || column > r.right) return false;
    // The bottom line itself is covered too.
    *bar = CRect(column - kLimitBarWidth + 1, r.top, column + 1, r.bottom + 1);
    return true;
}

bool CScope::GetSoundSelection(int* first, int* last) const
{
    const CProbe* sound = Probe(kSoundChannel);
    if (!sound || sound->GetSelectionStart() == CProbe::kNoSelection) return false;
    *first = std::min(sound->GetSelectionStart(), sound->GetSelectionEnd());
    *last = std::max(sound->GetSelectionStart(), sound->GetSelectionEnd());
    return true;
}

void CScope::OnMouseMove(CPoint point)
{
    // The selection follows the mouse even when no reading is being dragged.
    if (m_bSelecting) ExtendSoundSelection(point);
    if (!m_bMeasuring) return;
    // Held beyond the graph, the reading stays on its edge.
    const CRect r = GetGraphRect(m_reading.valid ? m_reading.graph : 0);
    Measure(CPoint(std::clamp(point.x, r.left, r.right), std::clamp(point.y, r.top, r.bottom)));
    m_host.Invalidate();
}

void CScope::OnButtonUp(CPoint point)
{
    // The release point is applied as a last move before the drag ends.
    OnMouseMove(point);
    m_bMeasuring = false;
    if (m_bSelecting) {
        m_bSelecting = false;
        // The probe's selection is normalised once the drag ends.
        if (CProbe* sound = Probe(kSoundChannel)) sound->NormaliseSelection();
        // What played before the new selection stops.
        CSimulationHost* host = m_pDesign ? m_pDesign->GetHost() : nullptr;
        if (CSoundSystem* output = host ? host->GetSoundSystem() : nullptr) output->Stop(false, true);
        m_host.Invalidate();
        m_host.ShowGraphToolBar();
    }
    if (m_bHeldPaused) {
        m_bHeldPaused = false;
        // The design returns to the paused state saved at the press.
        if (m_pDesign) m_pDesign->SetPaused(m_bWasPaused ? 1 : 0);
    }
}

// ---- drawing ----

void CScope::Draw(CScopePainter& painter)
{
    // Scales are rebuilt lazily, after a Layout or a reset asked for it.
    if (m_bRescale) Rescale();
    // A restart between paints resets the view before drawing.
    FollowRestart();
    Frame f;
    f.monochrome = m_host.IsMonochrome();
    for (int g = 0; g < GetGraphCount(); ++g) DrawGraph(painter, f, g);
    DrawReading(painter, f);
}

bool CScope::Print(CScopePainter& painter, int pageWidth, int pageHeight)
{
    const int width = m_nWidth, height = m_nHeight;
    // 90 pixels at the page's top are left clear for the graphs' offset.
    Layout(pageWidth, pageHeight - 90);
    // A printed graph is never bigger than the one on screen.
    m_nWidth = std::min(m_nWidth, width);
    m_nHeight = std::min(m_nHeight, height);
    // Judged from the page alone: each graph needs at least 40 pixels of height. Only the graphs
    // are printed, not the reading.
    const bool fits = (pageHeight - 90 - (GetGraphCount() == 1 ? 72 : 116)) / GetGraphCount() >= 40;
    if (fits) {
        Rescale();
        Frame f;
        f.printing = true;
        // Centred across the page, 90 pixels below its top.
        f.origin = CPoint((pageWidth - (m_nWidth + 2 * kLeft)) / 2, 90);
        for (int g = 0; g < GetGraphCount(); ++g) DrawGraph(painter, f, g);
    }
    m_nWidth = width;
    m_nHeight = height;
    // Sizes go back to the screen's, and the next Draw builds the scales for them again.
    m_bRescale = true;
    return fits;
}

void CScope::DrawGraph(CScopePainter& p, const Frame& f, int graph)
{
    const CRect r = GetGraphRect(graph);
    const CPoint o = f.origin;
    const CGraphScale& s = GetScale(graph);
    const bool readable = AreTracesReadable();
    const bool last = graph == GetGraphCount() - 1;
    const COLORREF division = f.printing ? kGrey : kDivision;
    // Each layer is painted in order: background, played band, fine grid, notice, divisions and
    // labels, captions, axis, limit bar, traces, and the selection inversion last, so it covers
    // all of them.
    if (!f.printing) p.FillRect(Offset(r, o), kWhite);
    CRect band;
    if (!f.printing && !f.monochrome && GetPlayedBand(graph, &band)) p.FillRect(Offset(band, o), kPlayedBand);
    if (readable && !f.printing) {
        for (int x = r.left + 4; x < r.right; x += 4) p.Line(x + o.x, r.top + o.y, x + o.x, r.bottom + o.y, kPaper, 1);
        for (int y = r.bottom - 4; y > r.top; y -= 4) p.Line(r.left + o.x, y + o.y, r.right + o.x, y + o.y, kPaper, 1);
    }
    // When the traces are not readable, two lines of text replace them, figured from the update
    // rate and the time per division, each scaled by pixels per sample over kReadableLimit.
    if (!readable) {
        const double pps = PixelsPerSample();
        const double rate = m_pDesign ? m_pDesign->GetUpdateRate() : 0.0;
        p.Text(Offset(CRect(r.left + 8, r.top + 4, r.right - 8, r.top + 20), o), LoadResString(36540),
               CScopePainter::kLeftCaption, false, kBlack);
        const CString second = LoadResString(kSetRateText) + " " +
                               FormatValueWithPrefix(rate * pps / kReadableLimit, false, true, true, true, false) +
                               "Hz" + LoadResString(36552) + " " +
                               FormatValueWithPrefix(m_settings.timePerDivision.value * pps / kReadableLimit, false,
                                                     true, true, true, false) +
                               "s.";
        p.Text(Offset(CRect(r.left + 8, r.top + 22, r.right - 8, r.top + 38), o), second, CScopePainter::kLeftCaption,
               false, kBlack);
    }
    // Time divisions.
    const TimeUnit unit = TimeUnitOf(m_settings.timePerDivision);
    const double leftTime = TimeOfSample(m_nLeft);
    for (int i = 0, x = r.left; x <= r.right; ++i, x += kPixelsPerXDivision) {
        // While the traces are unreadable only the first and last division lines are drawn; the
        // labels are drawn either way.
        if (readable || x == r.left || x + kPixelsPerXDivision > r.right)
            p.Line(x + o.x, r.top + o.y, x + o.x, r.bottom + o.y, division, 1);
        // Labels count in the prefix's mantissa: with a mantissa of 5 they read 0, 5, 10 and so
        // on.
        const double v = i * unit.mantissa;
        // Values above 99.99 lose their fraction; smaller ones keep three significant digits.
        p.Text(Offset(CRect(x - 20, r.bottom + 3, x + 20, r.bottom + 17), o),
               Printf(v > 99.99 ? "%.0f" : "%.3g", v), CScopePainter::kCentredBelow, last, kBlack);
    }
    // Value divisions, the zero line black.
    for (int i = 0, y = r.bottom; y >= r.top; ++i, y -= kPixelsPerYDivision) {
        const double v = s.labelBottom + i * s.labelStep;
        // The small tolerance lets a label that should be zero after steps of floating-point
        // arithmetic still get the black line.
        const bool zero = std::fabs(v) < 0.001;
        p.Line(r.left + o.x, y + o.y, r.right + o.x, y + o.y, zero ? kBlack : division, 1);
        p.Text(Offset(CRect(8, y - 7, r.left - 4, y + 7), o), FormatGraphLabel(v, s.decimals),
               CScopePainter::kRightAligned, false, kBlack);
    }
    p.Text(Offset(CRect(8, r.top - 28, r.left + 200, r.top - 12), o), GetCaption(graph), CScopePainter::kLeftCaption,
           true, kBlack);
    p.Text(Offset(CRect(r.left, r.bottom + 18, r.right, r.bottom + 34), o), GetTimeCaption(),
           CScopePainter::kCentredBelow, last, kBlack);
    // Once scrolled off the origin, the left edge's time is shown beside the time caption.
    if (m_nLeft != m_nOrigin) {
        const CString from = LoadResString(36527) + ": " +
                             FormatValueWithPrefix(leftTime, false, true, true, false, false) + LoadResString(36558) +
                             " +";
        p.Text(Offset(CRect(0, r.bottom + 18, r.left + 60, r.bottom + 34), o), from, CScopePainter::kLeftCaption,
               false, kBlack);
    }
    p.Line(r.left + o.x, r.top + o.y, r.left + o.x, r.bottom + o.y, kBlack, 1);
    if (CRect bar; GetSampleLimitBar(graph, &bar)) p.FillRect(Offset(bar, o), kBlack);
    if (readable)
        for (const CScopeTrace& t : TracesOf(graph)) DrawTrace(p, f, graph, t);
    // The selection of recorded sound: the graph inverted over it, traces
    // and grid too, on colour displays only.
    int selFirst = 0, selLast = 0;
    if (!f.printing && !f.monochrome && GetSoundSelection(&selFirst, &selLast) &&
        SampleBand(graph, selFirst, selLast, &band))
        p.InvertRect(Offset(band, o));
}

BYTE CScope::DrawSegment(CScopePainter& p, const Frame& f, int graph, int x1, int y1, int x2, int y2,
                         COLORREF colour, int width)
{
    const CRect r = GetGraphRect(graph);
    const CPoint o = f.origin;
    // One bit for each end that lies above or below the graph.
    const BYTE code = static_cast<BYTE>((y1 < r.top ? kClipStartAbove : 0) | (y1 > r.bottom ? kClipStartBelow : 0) |
                                        (y2 < r.top ? kClipEndAbove : 0) | (y2 > r.bottom ? kClipEndBelow : 0));
    // What lies beyond an edge runs along it, 2 pixels outside the graph,
    // over a white marker line a pixel wider each side, so a trace that
    // left the graph stands out from the pane round it.
    auto alongEdge = [&](int xa, int xb, bool above) {
        if (xa > xb) std::swap(xa, xb);
        const int y = (above ? r.top - 2 : r.bottom + 2) + o.y;
        p.Line(xa + o.x, y, xb + o.x, y, kWhite, width + 2);
        p.Line(xa + o.x, y, xb + o.x, y, colour, width);
    };
    // When the code equals kClipAbove or kClipBelow, the whole segment is drawn as a run along
    // that edge and nothing else.
    if (code == kClipAbove || code == kClipBelow) {
        alongEdge(x1, x2, code == kClipAbove);
        return code;
    }
    // Cut at the edges it crosses; the part cut off becomes a stub along
    // that edge.
    auto cut = [&](int& xa, int& ya, int xb, int yb) {
        // The nearest edge for an end outside the graph; an end inside leaves it unchanged and is
        // not cut.
        const int edge = ya < r.top ? r.top : ya > r.bottom ? r.bottom : ya;
        if (edge == ya) return;
        // Linear interpolation to the edge. Example: from (10, -20) to (30, 20) with the top at 0
        // gives x = 10 + round(20 * 20 / 40) = 20.
        const int x = xa + static_cast<int>(std::lround(double(xb - xa) * (edge - ya) / double(yb - ya)));
        alongEdge(xa, x, ya < r.top);
        xa = x;
        ya = edge;
    };
    // Each end is cut in turn, so a segment that crosses both edges leaves a stub at each.
    cut(x1, y1, x2, y2);
    cut(x2, y2, x1, y1);
    p.Line(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y, colour, width);
    return code;
}

void CScope::DrawTrace(CScopePainter& p, const Frame& f, int graph, const CScopeTrace& trace)
{
    CProbe* probe = Probe(trace.channel);
    if (!probe) return;
    int from = std::max(m_nLeft, m_nStart);
    // Ends at the newest sample or at one page past the left edge, whichever comes first.
    int to = ClampToInt(std::min<double>(GetNewestSample(), double(m_nLeft) + VisibleSamples()));
    // ClampRange narrows the range to the samples the probe holds, and a false return means
    // nothing is drawn.
    if (!probe->ClampRange(&from, &to)) return;
    const double pps = PixelsPerSample();
    const CRect r = GetGraphRect(graph);
    auto xOf = [&](int n) { return static_cast<int>(std::lround(XOfSample(n))); };
    // The probe keeps the clip code of the last segment drawn on each graph.
    auto segment = [&](int xa, int ya, int xb, int yb) {
        probe->SetClipCode(graph, DrawSegment(p, f, graph, xa, ya, xb, yb, trace.colour, trace.width));
    };
    // Above half a pixel a sample, consecutive samples are joined by lines, and a lone sample is
    // drawn as a dot.
    if (pps > 0.5) {
        int px = xOf(from), py = YOfValue(graph, TraceValue(graph, trace, from));
        if (from == to) segment(px, py, px, py);
        for (int n = from + 1; n <= to; ++n) {
            const int x = xOf(n), y = YOfValue(graph, TraceValue(graph, trace, n));
            segment(px, py, x, y);
            px = x;
            py = y;
        }
    } else {
        // Many samples to a pixel column: one span from the column's lowest
        // to its highest value, joined to the next column's.
        int column = xOf(from), lo = YOfValue(graph, TraceValue(graph, trace, from)), hi = lo, lastY = lo;
        bool joined = false;
        int prevColumn = column, prevY = lo;
        auto flush = [&]() {
            segment(column, hi, column, lo);
            // Neighbouring columns are joined only above 0.05 pixels a sample. Rows grow downward,
            // so lo is the largest row and hi the smallest.
            if (joined && pps > 0.05) segment(prevColumn, prevY, column, lo);
            joined = true;
            prevColumn = column;
            // The next column joins from the last value of this one, not from its span.
            prevY = lastY;
        };
        for (int n = from + 1; n <= to; ++n) {
            const int x = xOf(n), y = YOfValue(graph, TraceValue(graph, trace, n));
            if (x != column) {
                flush();
                column = x;
                lo = hi = y;
            } else {
                lo = std::max(lo, y);
                hi = std::min(hi, y);
            }
            lastY = y;
        }
        flush();
    }
    // Above 4 pixels a sample, each sample inside the graph gets a small square.
    if (pps > 4.0)
        for (int n = from; n <= to; ++n) {
            const int x = xOf(n), y = YOfValue(graph, TraceValue(graph, trace, n));
            if (y < r.top || y > r.bottom) continue;
            const CPoint o = f.origin;
            p.Line(x - 1 + o.x, y - 1 + o.y, x + 1 + o.x, y - 1 + o.y, trace.colour, 1);
            p.Line(x + 1 + o.x, y - 1 + o.y, x + 1 + o.x, y + 1 + o.y, trace.colour, 1);
            p.Line(x + 1 + o.x, y + 1 + o.y, x - 1 + o.x, y + 1 + o.y, trace.colour, 1);
            p.Line(x - 1 + o.x, y + 1 + o.y, x - 1 + o.x, y - 1 + o.y, trace.colour, 1);
        }
}

void CScope::DrawReading(CScopePainter& p, const Frame& f)
{
    // Drawn after the graphs, so the cursor and markers sit on top. The texts are not shifted by
    // the frame origin.
    if (!m_reading.valid) return;
    const CRect r = GetGraphRect(m_reading.graph);
    const int x = static_cast<int>(std::lround(XOfSample(m_reading.sample)));
    if (x < r.left || x > r.right) return;
    p.Line(x + f.origin.x, r.top + f.origin.y, x + f.origin.x, r.bottom + f.origin.y, kCursor, 1);
    // The readings stand above the graph, right of its caption.
    int left = r.left + 200;
    p.Text(CRect(left, r.top - 28, left + 110, r.top - 12), m_reading.timeText, CScopePainter::kLeftCaption, true,
           kBlack);
    left += 110;
    for (const CScopeReading::Value& v : m_reading.values) {
        p.Text(CRect(left, r.top - 28, left + 150, r.top - 12), v.text, CScopePainter::kLeftCaption, true,
               v.trace.colour);
        left += 150;
    }
    // A marker on each trace at the cursor.
    for (const CScopeReading::Value& v : m_reading.values) {
        const int y = YOfValue(m_reading.graph, v.value);
        // A marker outside the graph is skipped; inside, it is a 5-pixel square centred on the
        // trace.
        if (y < r.top || y > r.bottom) continue;
        p.FillRect(CRect(x - 2, y - 2, x + 3, y + 3), v.trace.colour);
    }
}
