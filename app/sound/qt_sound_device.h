// CQtSoundDevice: the sound device on the computer's default audio output,
// through QAudioSink.  The sink pulls its bytes from a CSoundFeed, which
// walks the queued buffers: the playing buffer repeats until its loop is
// broken, then the next one follows; a buffer whose last byte has gone to
// the sink has ended and goes back to the owner through the event loop.
// With the queue empty the feed gives silence, so the sink never runs dry
// and a new buffer starts without restarting the output.
//
// MakeSoundDevice chooses the device for the run: this one when there is
// a default audio output, the silent device otherwise (no sound card,
// build machines, offscreen tests).
#pragma once

#include "measure/sound_device.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QIODevice>

#include <deque>
#include <functional>
#include <memory>

class QAudioSink;

// What the sink has been given, counted as it reads: whether the sound was
// continuous.  A repeated pass is a gap in the music: the playing buffer
// looped because nothing had been queued behind it in time (auto-play
// buffers are stretches of a running recording).  A refill gap longer than
// the sink's buffer lasts means the sink ran dry while the program was busy.
struct CFeedCounts {
    qint64 reads = 0;
    qint64 bytes = 0;
    // Bytes of silence given with the queue empty.
    qint64 silentBytes = 0;
    // Passes of a buffer completed, and of them those that began again.
    qint64 passes = 0;
    qint64 repeatedPasses = 0;
    // The longest time between two reads, in nanoseconds.
    qint64 longestReadGapNs = 0;
    // Buffers dropped unplayed because the backlog was full.
    qint64 droppedBuffers = 0;
};

// The byte source the sink reads.  Everything runs on the thread that owns
// the sink (the user-interface thread): the sink pulls from its own timer.
class CSoundFeed : public QIODevice {
public:
    // ended is told of every buffer whose last pass has been read.
    explicit CSoundFeed(std::function<void(CSoundBuffer*)> ended);

    // The byte that sounds as silence: 0x80 for unsigned 8-bit frames, 0
    // for signed 16-bit ones.
    void SetSilence(char byte) { m_silence = byte; }
    // The most bytes that may wait behind the playing buffer (0: no limit).
    void SetBacklogLimit(qint64 bytes) { m_backlogLimit = bytes; }
    // Queues a buffer behind the others; when the waiting ones (not the
    // playing one) would hold more than the limit, the oldest waiting ones
    // end unplayed.
    void Queue(CSoundBuffer* buffer);
    // The playing buffer ends after the bytes of its pass still unread; a
    // break while the playing one's is pending ends the next one's loop.
    void BreakLoop();
    // Every buffer ends now, the playing one first.
    void Reset();
    const std::deque<CSoundBuffer*>& Buffers() const { return m_queue; }
    const CFeedCounts& Counts() const { return m_counts; }
    void ResetCounts();
    // Read position in the playing buffer.
    qint64 Position() const { return m_pos; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::function<void(CSoundBuffer*)> m_ended;
    std::deque<CSoundBuffer*> m_queue;
    qint64 m_pos = 0;
    // Loops broken and not yet ended: the first this many buffers of the
    // queue end after their pass.
    size_t m_breaks = 0;
    char m_silence = 0;
    qint64 m_backlogLimit = 0;
    CFeedCounts m_counts;
    QElapsedTimer m_sinceRead;
};

class CQtSoundDevice : public CSoundDevice {
public:
    // The sound waiting behind the playing buffer, at most: what a design
    // running faster than real time may be heard late by, beside the
    // sink's own buffer.
    static constexpr int kBacklogMs = 500;

    explicit CQtSoundDevice(const QAudioDevice& output);
    ~CQtSoundDevice() override;

    bool GetFormats(uint32_t* formats) override;
    bool IsOpen() const override { return m_sink != nullptr; }
    bool Open(const CWaveFormat& format) override;
    void Close() override;
    bool Write(CSoundBuffer* buffer) override;
    bool Reset() override;
    bool BreakLoop() override;

    const CSoundFeed& Feed() const { return *m_feed; }
    QAudioSink* Sink() const { return m_sink.get(); }
    // Sinks opened since the counts were reset, and the times a sink went
    // idle (Qt Multimedia's state for a sink whose buffer ran dry).
    int Opens() const { return m_opens; }
    int SinkUnderruns() const { return m_underruns; }
    void ResetCounts();

private:
    QAudioDevice m_output;
    std::unique_ptr<CSoundFeed> m_feed;
    std::unique_ptr<QAudioSink> m_sink;
    int m_opens = 0;
    int m_underruns = 0;
};

// The Qt device on output when it is a real device, else the silent device
// that has no sound card.
std::unique_ptr<CSoundDevice> MakeSoundDevice(const QAudioDevice& output);
