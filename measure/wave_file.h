// PCM WAVE files of recorded sound: the 16-byte format record as a "fmt "
// chunk holds it, volts to samples and back at a full scale, and the file
// as Save Sound writes it (RIFF header, "fmt " chunk, "data" chunk; all
// numbers little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CWaveFormat {
    uint16_t formatTag = 1; // PCM
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 11025;
    uint32_t averageBytesPerSecond = 22050;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;

    // Mono 16-bit at a rate (the average byte rate follows).
    static CWaveFormat Mono16(uint32_t rate);
};

// A voltage as a 16-bit sample: limited to +-fullScale, then scaled by
// 32767 / fullScale above 0 and 32768 / fullScale otherwise, truncated
// toward zero (so +fullScale is 32767 and -fullScale -32768).  A full
// scale of 0 gives 0.
int16_t VoltsToSample16(double volts, double fullScale);
// The inverse: s / 32768 x fullScale for s <= 0, s / 32767 x fullScale above.
double Sample16ToVolts(int16_t sample, double fullScale);

// The frames to save: the whole sample, or the selection first..last
// (inclusive at both ends, clipped to the sample).  first > last after
// clipping: nothing.
struct CFrameRange {
    int first = 0;
    int count = 0;
};
CFrameRange FramesToSave(int length, bool selection, int selFirst, int selLast);

// The file's bytes: a 44-byte header and the frames' bytes.
std::string BuildWaveBytes(const CWaveFormat& format, const std::string& frames);
// 16-bit mono frames as bytes.
std::string Frames16(const std::vector<int16_t>& samples, CFrameRange range);
// Writes the file; false when it cannot be written completely.
bool WriteWaveFile(const std::string& path, const CWaveFormat& format, const std::string& frames);

// A voltage as an unsigned 8-bit sample: limited to +-fullScale; exactly
// +fullScale is 255, otherwise value x (128 / fullScale) + 128, truncated
// (so -fullScale is 0 and 0 V is 128).  A full scale of 0 gives 0.
uint8_t VoltsToSample8(double volts, double fullScale);
// The inverse: (byte - 128) / 128 x fullScale.
double Sample8ToVolts(uint8_t sample, double fullScale);

// Reading a file: "RIFF", its size, "WAVE", then a scan of the chunks for
// "fmt " and "data".  A chunk's id and 32-bit size are followed by its
// bytes and, after an odd size, a pad byte; the scan ends when fewer than 8
// bytes remain of the RIFF payload.  Writing pads an odd data chunk too.
enum class EWaveRead {
    kOk,
    // No RIFF/WAVE header.
    kNotWave,
    // A RIFF/WAVE file this program cannot use: cut short (the RIFF size,
    // the "fmt " or the "data" chunk runs past the end of the file), a
    // format chunk under 16 bytes, not PCM, fewer than 8 bits, no "fmt " or
    // "data" chunk, or a format record that describes no frame (no
    // channels, a block of 0 bytes or one too small for its samples).
    kUnusable,
};
// On kOk the format and the frames' bytes (whole frames of the data chunk);
// on kUnusable the format when a whole one was read (else untouched).
EWaveRead ParseWaveBytes(const std::string& bytes, CWaveFormat* format, std::string* frames);
// Whether the bytes begin as a RIFF/WAVE file does ("RIFF", a size,
// "WAVE"), usable or not: a sound file, whatever else a reader makes of it.
bool HasWaveHeader(const char* bytes, size_t size);
