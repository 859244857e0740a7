/*
 * Finds a design's recorded sound and writes it, whole or its selection, to a WAVE file. One
 * finder, held in a function-local static and swapped in and out by CSoundRecordingFinderScope,
 * answers when set; otherwise the source of the design's sound-channel probe is used.
 */
#include "measure/sound_recording.h"

#include "measure/probe.h"
#include "model/circuit/circuit.h"

#include <utility>

namespace {
SoundRecordingFinder& Finder()
{
    static SoundRecordingFinder finder;
    return finder;
}
} // namespace

// std::exchange installs the new finder and keeps the old one, which the destructor restores.
CSoundRecordingFinderScope::CSoundRecordingFinderScope(SoundRecordingFinder finder)
    : m_previous(std::exchange(Finder(), std::move(finder)))
{
}

CSoundRecordingFinderScope::~CSoundRecordingFinderScope() { Finder() = std::move(m_previous); }

CSoundRecording* FindSoundRecording(CCircuit* design)
{
    if (!design) return nullptr;
    if (Finder()) return Finder()(design);
    // The loudspeaker's sample, through the design's sound probe.
    const auto* probe = dynamic_cast<const CProbe*>(design->FindProbe(CProbe::kSoundChannel));
    return probe ? dynamic_cast<CSoundRecording*>(probe->GetSoundSource()) : nullptr;
}

CSaveSoundChoice CSaveSoundChoice::For(const CSoundRecording& recording)
{
    int first = 0, last = -1;
    CSaveSoundChoice c;
    // A selection whose first frame comes after its last is not offered.
    c.selectionOffered = recording.GetSelection(&first, &last) && first <= last;
    c.selection = c.selectionOffered;
    return c;
}

bool SaveRecording(const CSoundRecording& recording, bool selection, const std::string& path)
{
    int first = 0, last = -1;
    const bool has = recording.GetSelection(&first, &last);
    // The selection counts only when asked for and the recording reports one; otherwise
    // FramesToSave gets the whole length.
    const CFrameRange range = FramesToSave(recording.Length(), selection && has, first, last);
    std::vector<int16_t> frames;
    frames.reserve(static_cast<size_t>(range.count));
    for (int i = 0; i < range.count; ++i) frames.push_back(recording.Frame(range.first + i));
    return WriteWaveFile(path, CWaveFormat::Mono16(recording.Rate()), Frames16(frames, {0, range.count}));
}
