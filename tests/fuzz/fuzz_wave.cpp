// fuzz-links: wb_measure
// Reads arbitrary bytes as a WAVE file into a sound sample that already
// holds a recording.  A refused file must leave the recording byte for byte
// as it was; an accepted one is written again, and the written file must
// read back to the same format and frames.  Either way the recording goes
// on (one frame more), and the frames are read as the graph and the
// player read them: values, levels, the loop segment and the searches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "measure/sound_sample.h"
#include "measure/wave_file.h"

namespace {

bool SameFormat(const CWaveFormat& a, const CWaveFormat& b)
{
    return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
           a.averageBytesPerSecond == b.averageBytesPerSecond && a.blockAlign == b.blockAlign &&
           a.bitsPerSample == b.bitsPerSample;
}

void ReadTheFrames(CSoundSample& s)
{
    const int n = s.Length();
    // A long file is sampled, not walked frame by frame.
    const int step = n > 512 ? n / 512 : 1;
    for (int i = -1; i <= n; i += step) {
        (void)s.Value(i);
        (void)s.RawLevel(i);
    }
    int first = 0, count = 0;
    (void)s.ChooseSegment(&first, &count);
    int offset = 0;
    (void)s.FindCrossing(0, n, 0.0, 1, true, &offset);
    (void)s.FindCrossing(n - 1, n, 3.0, 0, false, &offset);
    (void)s.FindPeak(0, n, 10.0, 30000.0, true);
    (void)s.FindPeak(n - 1, n, -10.0, -30000.0, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CWaveFormat parsed;
    std::string frames;
    const bool parsedOk = ParseWaveBytes(bytes, &parsed, &frames) == EWaveRead::kOk;
    if (parsedOk && (parsed.blockAlign == 0 || frames.size() % parsed.blockAlign != 0)) std::abort();

    CSoundSample s;
    for (double v : {1.0, -3.0, 7.5}) s.AppendVolts(v);
    std::string before;
    if (!s.WriteWave(&before)) std::abort();

    const bool read = s.ReadWave(bytes);
    if (read != parsedOk) std::abort();
    if (!read) {
        std::string after;
        if (!s.WriteWave(&after) || after != before || s.Length() != 3) std::abort();
    } else {
        if (!SameFormat(s.GetFormat(), parsed)) std::abort();
        if (size_t(s.Length()) != frames.size() / parsed.blockAlign) std::abort();
        std::string written;
        if (!s.WriteWave(&written)) std::abort();
        CSoundSample again;
        if (!again.ReadWave(written) || !SameFormat(again.GetFormat(), parsed) || again.Length() != s.Length())
            std::abort();
        std::string rewritten;
        if (!again.WriteWave(&rewritten) || rewritten != written) std::abort();
    }
    const int length = s.Length();
    if (s.AppendVolts(2.0) && s.Length() != length + 1) std::abort();
    ReadTheFrames(s);
    return 0;
}
