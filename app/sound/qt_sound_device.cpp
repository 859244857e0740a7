#include "app/sound/qt_sound_device.h"

#include <QAudioFormat>
#include <QAudioSink>

#include <algorithm>
#include <cstring>

CSoundFeed::CSoundFeed(std::function<void(CSoundBuffer*)> ended) : m_ended(std::move(ended))
{
    // Unbuffered: QIODevice would otherwise read 16 KB ahead, and a broken
    // loop or a reset would only be heard after that much more sound.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void CSoundFeed::Queue(CSoundBuffer* buffer)
{
    if (m_queue.empty()) {
        m_pos = 0;
        m_breaks = 0;
    }
    // A design that runs faster than real time records its stretches
    // faster than they sound: queued all, the sound would fall further and
    // further behind what the design shows (a 555 tone at 11,025 Hz ran at
    // 1.3 times real time and lagged by a third of a second more every
    // second).  Stretches still waiting beyond the backlog's limit are
    // dropped, oldest first, each with the break that ended its loop; the
    // playing one finishes its pass.
    qint64 waiting = 0;
    for (size_t i = 1; i < m_queue.size(); ++i) waiting += static_cast<qint64>(m_queue[i]->bytes.size());
    const qint64 size = static_cast<qint64>(buffer->bytes.size());
    while (m_backlogLimit > 0 && m_queue.size() > 1 && waiting + size > m_backlogLimit) {
        CSoundBuffer* dropped = m_queue[1];
        waiting -= static_cast<qint64>(dropped->bytes.size());
        m_queue.erase(m_queue.begin() + 1);
        if (m_breaks > 0) --m_breaks;
        ++m_counts.droppedBuffers;
        m_ended(dropped);
    }
    m_queue.push_back(buffer);
}

void CSoundFeed::BreakLoop()
{
    // Each break ends one more buffer's loop, the playing one's first: a
    // second buffer queued (and the first's loop broken) before the first
    // has finished its pass plays once in its turn too, instead of looping
    // while the third waits behind it.
    if (m_breaks < m_queue.size()) ++m_breaks;
}

void CSoundFeed::Reset()
{
    std::deque<CSoundBuffer*> ended;
    ended.swap(m_queue);
    m_pos = 0;
    m_breaks = 0;
    for (CSoundBuffer* b : ended) m_ended(b);
}

qint64 CSoundFeed::bytesAvailable() const
{
    // Silence follows the queue, so there is always something to read.
    return 0x10000;
}

void CSoundFeed::ResetCounts()
{
    m_counts = CFeedCounts{};
    m_sinceRead.invalidate();
}

qint64 CSoundFeed::readData(char* data, qint64 maxSize)
{
    if (m_sinceRead.isValid())
        m_counts.longestReadGapNs = std::max(m_counts.longestReadGapNs, m_sinceRead.nsecsElapsed());
    m_sinceRead.start();
    ++m_counts.reads;
    m_counts.bytes += maxSize;
    qint64 done = 0;
    while (done < maxSize && !m_queue.empty()) {
        CSoundBuffer* b = m_queue.front();
        const qint64 size = static_cast<qint64>(b->bytes.size());
        const qint64 n = std::min(maxSize - done, size - m_pos);
        if (n > 0) {
            std::memcpy(data + done, b->bytes.data() + m_pos, static_cast<size_t>(n));
            done += n;
            m_pos += n;
        }
        if (m_pos < size) break;
        // A pass is over: an unbroken loop starts again, anything else (and
        // an empty buffer, which would loop without end) hands over to the
        // next buffer.
        m_pos = 0;
        ++m_counts.passes;
        if (m_breaks > 0 || size == 0) {
            m_queue.pop_front();
            if (m_breaks > 0) --m_breaks;
            m_ended(b);
        } else {
            ++m_counts.repeatedPasses;
        }
    }
    if (done < maxSize) {
        std::memset(data + done, m_silence, static_cast<size_t>(maxSize - done));
        m_counts.silentBytes += maxSize - done;
    }
    return maxSize;
}

namespace {

// The sink's format for a wave format: its rate and channels, unsigned
// 8-bit or signed 16-bit samples.
QAudioFormat SinkFormat(const CWaveFormat& format)
{
    QAudioFormat f;
    f.setSampleRate(static_cast<int>(format.samplesPerSecond));
    f.setChannelCount(format.channels);
    f.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return f;
}

} // namespace

CQtSoundDevice::CQtSoundDevice(const QAudioDevice& output)
    : m_output(output), m_feed(std::make_unique<CSoundFeed>([this](CSoundBuffer* b) { Finished(b); }))
{
}

CQtSoundDevice::~CQtSoundDevice()
{
    // The owner is going too: nothing is handed back any more.
    if (m_sink) m_sink->stop();
}

bool CQtSoundDevice::GetFormats(uint32_t* formats)
{
    *formats = 0;
    if (m_output.isNull()) return false;
    static const int kRates[] = {11025, 22050, 44100};
    for (int rate : kRates)
        if (m_output.isFormatSupported(SinkFormat(CWaveFormat::Mono16(static_cast<uint32_t>(rate)))))
            *formats |= RateFormatFlag(rate);
    return true;
}

bool CQtSoundDevice::Open(const CWaveFormat& format)
{
    if (m_sink) return true;
    if (m_output.isNull() || format.formatTag != 1) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    const QAudioFormat f = SinkFormat(format);
    if (!f.isValid() || !m_output.isFormatSupported(f)) return false;
    m_sink = std::make_unique<QAudioSink>(m_output, f);
    ++m_opens;
    // The feed never ends, so a sink that goes idle has run dry: its
    // buffer emptied before it was refilled.
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(),
                     [this](QAudio::State state) { m_underruns += state == QAudio::IdleState ? 1 : 0; });
    m_feed->SetSilence(format.bitsPerSample == 8 ? char(0x80) : char(0));
    m_feed->SetBacklogLimit(static_cast<qint64>(format.averageBytesPerSecond) * kBacklogMs / 1000);
    m_sink->start(m_feed.get());
    if (m_sink->error() != QAudio::NoError) {
        m_sink.reset();
        return false;
    }
    return true;
}

void CQtSoundDevice::ResetCounts()
{
    m_feed->ResetCounts();
    m_opens = 0;
    m_underruns = 0;
}

void CQtSoundDevice::Close()
{
    if (!m_sink) return;
    m_sink->stop();
    m_sink.reset();
    // Buffers still queued will not be played: they end with the device.
    m_feed->Reset();
}

bool CQtSoundDevice::Write(CSoundBuffer* buffer)
{
    if (!m_sink || !buffer) return false;
    m_feed->Queue(buffer);
    return true;
}

bool CQtSoundDevice::Reset()
{
    if (!m_sink) return false;
    m_feed->Reset();
    return true;
}

bool CQtSoundDevice::BreakLoop()
{
    if (!m_sink) return false;
    m_feed->BreakLoop();
    return true;
}

std::unique_ptr<CSoundDevice> MakeSoundDevice(const QAudioDevice& output)
{
    if (output.isNull()) return std::make_unique<CSilentSoundDevice>();
    return std::make_unique<CQtSoundDevice>(output);
}
