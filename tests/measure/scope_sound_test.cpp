// Selecting recorded loudspeaker sound in the graph: a press on the sound
// starts the selection, the drag's end snaps back to where the waveform
// repeats the start (a like crossing or a peak), the band is drawn, and
// Save Sound reads the same frames.  Playing recorded sound shades the
// played stretch; the design's sample limit is marked by a black bar.
#include "measure/loudspeaker.h"
#include "measure/probe.h"
#include "measure/scope.h"
#include "measure/sound_recording.h"
#include "measure/sound_system.h"
#include "model/designfile/scope_toolbar.h"
#include "tests/components/passives_bench.h"
#include "tests/model/quiet_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class FakeHost : public CQuietHost, public CScopeHost {
public:
    CSimulationGraph* GetGraph() override { return graph; }
    CSoundSystem* GetSoundSystem() override { return sound; }
    void Invalidate() override {}

    CSimulationGraph* graph = nullptr;
    CSoundSystem* sound = nullptr;
};

// The sound output over a device that plays nothing.
struct SilentOutput {
    CSilentSoundDevice* device = nullptr;
    std::unique_ptr<CSoundSystem> sound;
    SilentOutput()
    {
        auto d = std::make_unique<CSilentSoundDevice>();
        device = d.get();
        sound = std::make_unique<CSoundSystem>(std::move(d));
    }
};

bool HasFill(const std::vector<std::pair<CRect, COLORREF>>& fills, const CRect& rect, COLORREF colour)
{
    for (const auto& [r, c] : fills)
        if (r == rect && c == colour) return true;
    return false;
}

int CountFills(const std::vector<std::pair<CRect, COLORREF>>& fills, COLORREF colour)
{
    int n = 0;
    for (const auto& fill : fills) n += fill.second == colour;
    return n;
}

constexpr COLORREF kPlayedShade = ColourRGB(214, 230, 255);

class FillPainter : public CScopePainter {
public:
    void Line(int, int, int, int, COLORREF, int) override {}
    void FillRect(const CRect& rect, COLORREF colour) override { fills.emplace_back(rect, colour); }
    void InvertRect(const CRect& rect) override { inverts.push_back(rect); }
    void Text(const CRect&, const CString&, Align, bool, COLORREF) override {}
    std::vector<std::pair<CRect, COLORREF>> fills;
    std::vector<CRect> inverts;
};

// A loudspeaker whose sample holds 100 frames of 10000 x sin(2 pi i / 20)
// (raw units), on a graph of 2 pixels a sample (1 ms steps, 20 ms a
// division): frame i stands at x = 80 + 2 i.
struct SoundGraph : PassiveBench {
    SilentOutput output;
    FakeHost host;
    CScopeToolbar settings;
    CScope scope{host, settings};
    CLoudSpeaker* speaker = nullptr;

    SoundGraph()
    {
        d.SetHost(&host);
        host.graph = &scope;
        host.sound = output.sound.get();
        speaker = Add<CLoudSpeaker>(100, 200);
        for (int i = 0; i < 100; ++i) {
            const auto v = static_cast<int16_t>(std::lround(10000.0 * std::sin(2.0 * M_PI * i / 20.0)));
            const uint8_t b[2] = {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)};
            speaker->Sample().Append(b, 2);
        }
        d.SetUpdateRate(1000.0);
        settings.timePerDivision.SetValue(20.0, 3);
        scope.SetDesign(&d);
        scope.OnSize(800, 392);
        // The recording has finished: the design stands paused, the sound
        // kept to be selected.
        d.SetPaused(1);
    }
    ~SoundGraph() { d.SetHost(nullptr); }
    static CPoint At(int frame) { return CPoint(80 + 2 * frame, 100); }
};

} // namespace

TEST(ScopeSound, TheDragSnapsToWhereTheWaveRepeats)
{
    SoundGraph g;
    ASSERT_EQ(g.scope.PixelsPerSample(), 2.0);
    CProbe* probe = g.speaker->SoundProbe();
    const int first = probe->GetFirstSampleNumber();
    // Frame 5 is a crest (10000, falling next).  Dragged to frame 47
    // (8090), the end goes back to frame 45: the crest two frames before,
    // where the signal passes 10000 +- 2 falling and which is the nearest
    // peak between 6660 and 10000.
    g.scope.OnButtonDown(SoundGraph::At(5));
    EXPECT_TRUE(g.scope.IsSelectingSound());
    g.scope.OnMouseMove(SoundGraph::At(30));
    g.scope.OnMouseMove(SoundGraph::At(47));
    g.scope.OnButtonUp(SoundGraph::At(47));
    EXPECT_FALSE(g.scope.IsSelectingSound());
    int a = 0, b = 0;
    ASSERT_TRUE(g.scope.GetSoundSelection(&a, &b));
    EXPECT_EQ(a, first + 5);
    EXPECT_EQ(b, first + 45);
    // Save Sound reads the same frames.
    ASSERT_TRUE(FindSoundRecording(&g.d)->GetSelection(&a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 45);
    EXPECT_TRUE(CSaveSoundChoice::For(*FindSoundRecording(&g.d)).selection);

    // The band inverts frames 5 to 45 over the graph's height, over the
    // traces (it is the last thing drawn); nothing is filled there.
    FillPainter p;
    g.scope.Draw(p);
    ASSERT_EQ(p.inverts.size(), 1u);
    EXPECT_EQ(p.inverts[0], CRect(90, 36, 171, 356));
    for (const auto& [rect, colour] : p.fills) EXPECT_NE(rect, CRect(90, 36, 171, 356));

    // Dragged backward past the start and beyond the recording: clamped.
    g.scope.OnButtonDown(SoundGraph::At(50));
    g.scope.OnMouseMove(CPoint(700, 100));
    g.scope.OnButtonUp(CPoint(700, 100));
    ASSERT_TRUE(g.scope.GetSoundSelection(&a, &b));
    EXPECT_EQ(a, first + 50);
    EXPECT_EQ(b, first + 99);

    // A press beyond the recording selects nothing.
    g.scope.OnButtonDown(CPoint(600, 100));
    EXPECT_FALSE(g.scope.IsSelectingSound());
    EXPECT_FALSE(g.scope.GetSoundSelection(&a, &b));
}

// A press on the sound pauses a running design until the release, so the
// recording cannot go round under the selection being made; a paused
// design stays paused.
TEST(ScopeSound, PressingToSelectPausesTheDesign)
{
    SoundGraph g;
    g.scope.OnButtonDown(SoundGraph::At(5));
    EXPECT_TRUE(g.d.IsPaused());
    g.scope.OnButtonUp(SoundGraph::At(20));
    EXPECT_TRUE(g.d.IsPaused());

    // Running again, the speaker records anew.
    g.d.SetPaused(0);
    for (int i = 0; i < 100; ++i) g.speaker->Sample().AppendVolts(i % 2 ? 3.0 : -3.0);
    g.scope.OnButtonDown(SoundGraph::At(5));
    EXPECT_TRUE(g.scope.IsSelectingSound());
    EXPECT_TRUE(g.d.IsPaused());
    g.scope.OnMouseMove(SoundGraph::At(30));
    EXPECT_TRUE(g.d.IsPaused());
    g.scope.OnButtonUp(SoundGraph::At(30));
    EXPECT_FALSE(g.d.IsPaused());

    // A press where there is no sound to select pauses nothing.
    CScopeToolbar settings;
    FakeHost host;
    CScope bare(host, settings);
    CCircuit d;
    bare.SetDesign(&d);
    bare.OnButtonDown(CPoint(100, 100));
    EXPECT_FALSE(d.IsPaused());
    bare.OnButtonUp(CPoint(100, 100));
}

TEST(ScopeSound, WithoutALoudspeakerNothingIsSelected)
{
    FakeHost host;
    CScopeToolbar settings;
    CScope scope(host, settings);
    CCircuit d;
    scope.SetDesign(&d);
    scope.OnSize(800, 392);
    scope.OnButtonDown(CPoint(200, 100));
    EXPECT_FALSE(scope.IsSelectingSound());
    int a = 0, b = 0;
    EXPECT_FALSE(scope.GetSoundSelection(&a, &b));
}

TEST(ScopeSound, PlayingTheRecordingShadesThePlayedFrames)
{
    SoundGraph g;
    CSoundSample& sample = g.speaker->Sample();
    ASSERT_EQ(sample.GetProbe(), g.speaker->SoundProbe());
    int a = 0, b = 0;
    EXPECT_FALSE(g.scope.GetPlayedRange(&a, &b));

    // Frames 10 to 39 exactly: the band runs from x(10) = 100 up to and
    // including x(39) = 158.
    sample.SetExactRange(true);
    ASSERT_EQ(sample.Play(g.output.sound.get(), 10, 30, false), 1);
    sample.SetExactRange(false);
    ASSERT_EQ(g.output.device->Queue().size(), 1u);
    ASSERT_TRUE(g.scope.GetPlayedRange(&a, &b));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 39);
    FillPainter p;
    g.scope.Draw(p);
    EXPECT_TRUE(HasFill(p.fills, CRect(100, 36, 159, 356), kPlayedShade));

    // A range partly left of the shown samples is cut at the graph's edge.
    g.scope.ShowPlayedRange(-5, 2);
    FillPainter cut;
    g.scope.Draw(cut);
    EXPECT_TRUE(HasFill(cut.fills, CRect(80, 36, 85, 356), kPlayedShade));

    // Resetting the trace range takes the shading away.
    g.scope.ResetTraceRange(false);
    EXPECT_FALSE(g.scope.GetPlayedRange(&a, &b));
    FillPainter after;
    g.scope.Draw(after);
    EXPECT_EQ(CountFills(after.fills, kPlayedShade), 0);
}

TEST(ScopeSound, ThePlayedSelectionIsTheSelectedRange)
{
    SoundGraph g;
    g.scope.OnButtonDown(SoundGraph::At(5));
    g.scope.OnMouseMove(SoundGraph::At(47));
    g.scope.OnButtonUp(SoundGraph::At(47));
    int a = 0, b = 0;
    ASSERT_TRUE(g.scope.GetSelectedRange(&a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 45);

    // "Play selection" loops frames 5 to 45, and the graph shades them
    // while the selection stays.
    g.speaker->OnSimulationEvent(0);
    ASSERT_EQ(g.output.device->Queue().size(), 1u);
    EXPECT_EQ(g.output.device->Queue().front()->bytes.size(), 2u * 41u);
    EXPECT_TRUE(g.output.sound->IsSoundLooping());
    ASSERT_TRUE(g.scope.GetPlayedRange(&a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 45);
    EXPECT_TRUE(g.scope.GetSelectedRange(&a, &b));
}

TEST(ScopeSound, ASoundNoProbeDrawsResetsTheTraceRange)
{
    SoundGraph g;
    g.scope.OnButtonDown(SoundGraph::At(5));
    g.scope.OnButtonUp(SoundGraph::At(20));
    g.scope.ShowPlayedRange(0, 50);
    int a = 0, b = 0;
    ASSERT_TRUE(g.scope.GetSelectedRange(&a, &b));

    // A sample of no design and no probe plays while this design is the
    // active one.
    CSoundSample loose;
    for (int i = 0; i < 50; ++i) loose.AppendVolts(i % 2 ? 3.0 : -3.0);
    loose.SetExactRange(true);
    CCircuit* const active = CCircuit::ActiveCircuit();
    CCircuit::ActiveCircuit() = &g.d;
    const int played = loose.Play(g.output.sound.get(), 0, 0, false);
    CCircuit::ActiveCircuit() = active;
    ASSERT_EQ(played, 1);
    ASSERT_EQ(g.output.device->Queue().size(), 1u);
    EXPECT_FALSE(g.scope.GetPlayedRange(&a, &b));
    EXPECT_FALSE(g.scope.GetSelectedRange(&a, &b));
}

TEST(ScopeSound, WithoutAGraphPlayingShowsNothing)
{
    SoundGraph g;
    g.host.graph = nullptr;
    g.speaker->Sample().SetExactRange(true);
    ASSERT_EQ(g.speaker->Sample().Play(g.output.sound.get(), 0, 20, false), 1);
    int a = 0, b = 0;
    EXPECT_FALSE(g.scope.GetPlayedRange(&a, &b));
}

// The bar stands at the sample limit counted from the first sample:
// x = 80 + limit x pixels per sample, pixels per sample = step / time per
// division x 40, on the graph (80, 36)-(720, 356) of an 800 x 392 pane.
// It covers columns x - 1 and x from the top line to the bottom line.
TEST(ScopeSound, TheSampleLimitBarStandsAtTheLimitsX)
{
    struct Case {
        double rate;   // steps a second
        double perDiv; // mantissa of the time per division
        int prefix;    // its SI code (3: milli, 4: none)
        int limit;
        int x; // 0: no bar
    };
    const Case cases[] = {
        {1000.0, 20.0, 3, 100, 280},     // 2 px a sample: 80 + 200
        {1000.0, 50.0, 3, 250, 280},     // 0.8 px: 80 + 200
        {11025.0, 1.0, 4, 11025, 120},   // 40/11025 px: 80 + 40
        {11025.0, 10.0, 3, 1000, 443},   // 0.3628 px: 80 + 362.8, rounded
        {1000.0, 20.0, 3, 320, 720},     // on the right edge
        {1000.0, 20.0, 3, 321, 0},       // 2 pixels beyond it
        {1000.0, 20.0, 3, 0, 0},         // on the axis
        {11025.0, 1.0, 4, 22050000, 0},  // far beyond
        {11025.0, 1.0, 4, 2147483647, 0}, // a damaged file's limit
    };
    for (const Case& c : cases) {
        FakeHost host;
        CScopeToolbar settings;
        CScope scope(host, settings);
        CCircuit d;
        d.SetUpdateRate(c.rate);
        d.m_nSampleLimit = c.limit;
        settings.timePerDivision.SetValue(c.perDiv, c.prefix);
        scope.SetDesign(&d);
        scope.OnSize(800, 392);
        ASSERT_EQ(scope.GetGraphRect(0), CRect(80, 36, 720, 356));
        CRect bar;
        FillPainter p;
        scope.Draw(p);
        if (c.x == 0) {
            EXPECT_FALSE(scope.GetSampleLimitBar(0, &bar)) << c.limit;
            EXPECT_EQ(CountFills(p.fills, kBlack), 0) << c.limit;
            continue;
        }
        const CRect expected(c.x - 1, 36, c.x + 1, 357);
        ASSERT_TRUE(scope.GetSampleLimitBar(0, &bar)) << c.limit;
        EXPECT_EQ(bar, expected) << c.limit;
        EXPECT_TRUE(HasFill(p.fills, expected, kBlack)) << c.limit;
    }
}

TEST(ScopeSound, TheSampleLimitBarMarksBothGraphs)
{
    FakeHost host;
    CScopeToolbar settings;
    settings.twoGraphs = 1;
    CScope scope(host, settings);
    CCircuit d;
    d.SetUpdateRate(1000.0);
    d.m_nSampleLimit = 100;
    settings.timePerDivision.SetValue(20.0, 3);
    scope.SetDesign(&d);
    scope.OnSize(800, 600);
    ASSERT_EQ(scope.GetGraphCount(), 2);
    for (int g = 0; g < 2; ++g) {
        const CRect r = scope.GetGraphRect(g);
        CRect bar;
        ASSERT_TRUE(scope.GetSampleLimitBar(g, &bar)) << g;
        EXPECT_EQ(bar, CRect(279, r.top, 281, r.bottom + 1)) << g;
    }
}
