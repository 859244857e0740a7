// WAVE files written by sox, read the way the program reads a sound file
// (CSoundSample::LoadFile), and checked against what sox itself reads from
// them: rate, channels, bits, frame count and the frames' bytes.  Some are
// then dressed the way other writers leave files (a LIST chunk, an odd
// chunk with its pad byte, an 18-byte format chunk); others are damaged,
// and a damaged file must leave a message and the old recording untouched.
#include "measure/sound_sample.h"

#include "platform/messagebox.h"
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace {

// A program's standard output; an empty array when it could not run or failed.
QByteArray RunProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

std::string ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

bool WriteAll(const QString& path, const std::string& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + size_t(i)]);
    return v;
}

void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    Set32(s, 0, v);
    return s;
}

// sox writes "RIFF", size, "WAVE", a 16-byte "fmt " chunk at 12 and the
// "data" chunk at 36 for plain PCM of 16 bits or fewer and 2 channels or
// fewer; the edits below rely on that and check it.
constexpr size_t kFmt = 12;
constexpr size_t kData = 36;

bool IsSoxLayout(const std::string& f)
{
    return f.size() >= 44 && f.compare(0, 4, "RIFF") == 0 && f.compare(kFmt, 4, "fmt ") == 0 &&
           Get32(f, kFmt + 4) == 16 && f.compare(kData, 4, "data") == 0;
}

// The RIFF size after an edit: everything after the size field.
std::string Resized(std::string f)
{
    Set32(f, 4, uint32_t(f.size() - 8));
    return f;
}

std::string InsertBeforeData(const std::string& f, const std::string& chunk)
{
    return Resized(f.substr(0, kData) + chunk + f.substr(kData));
}

using Edit = std::function<std::string(const std::string&)>;

struct Valid {
    const char* name;
    QStringList soxFormat; // sox's output options
    Edit edit;
    int frames = 200;
};

struct Damaged {
    const char* name;
    Edit edit;
};

class WaveFromSox : public ::testing::Test {
protected:
    void SetUp() override
    {
        sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        // scripts/setup.sh installs sox; without it these files cannot be made.
        ASSERT_FALSE(sox.isEmpty()) << "sox is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(dir.isValid());
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Frames (25 ms: 200) of two tones (one a channel when stereo) at
    // 8000 Hz in the format given.
    std::string Synthesize(const QString& name, const QStringList& format, int frames = 200)
    {
        QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000")};
        args << format << Path(name)
             << QStringList{QStringLiteral("synth"), QString::number(frames / 8000.0, 'g', 10), QStringLiteral("sine"),
                            QStringLiteral("440"), QStringLiteral("sine"), QStringLiteral("1010")};
        QProcess p;
        p.start(sox, args);
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << name.toStdString();
        return ReadAll(Path(name));
    }

    QString soxi(const QString& option, const QString& path)
    {
        return QString::fromLatin1(RunProgram(sox, {QStringLiteral("--i"), option, path})).trimmed();
    }

    QString sox;
    QTemporaryDir dir;
};

TEST_F(WaveFromSox, ValidFilesGiveWhatSoxReads)
{
    const QStringList m16{QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("1")};
    const QStringList s16{QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2")};
    const QStringList m8{QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-c"), QStringLiteral("1")};
    const QStringList s8{QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-c"), QStringLiteral("2")};
    const Edit asIs = [](const std::string& f) { return f; };
    // An INFO list with a comment between "fmt " and "data".
    const Edit list = [](const std::string& f) {
        return InsertBeforeData(f, "LIST" + Le32(16) + "INFOICMT" + Le32(4) + "note");
    };
    // A chunk of 7 bytes and its pad byte before "data".
    const Edit odd = [](const std::string& f) { return InsertBeforeData(f, "JUNK" + Le32(7) + "seven!!" + '\0'); };
    // An 18-byte format chunk (the format record and a 0 extension size).
    const Edit fmt18 = [](const std::string& f) {
        std::string g = f.substr(0, kData) + std::string(2, '\0') + f.substr(kData);
        Set32(g, kFmt + 4, 18);
        return Resized(g);
    };
    const Valid cases[] = {
        {"16-bit mono", m16, asIs},
        {"16-bit stereo", s16, asIs},
        {"8-bit mono", m8, asIs},
        {"8-bit stereo", s8, asIs},
        {"16-bit mono with a LIST chunk", m16, list},
        {"8-bit stereo with a LIST chunk", s8, list},
        {"16-bit mono with an odd chunk and its pad", m16, odd},
        {"8-bit mono with an odd chunk and its pad", m8, odd},
        {"16-bit stereo with an 18-byte fmt", s16, fmt18},
        {"8-bit mono with an 18-byte fmt", m8, fmt18},
        // An odd data chunk: sox writes the pad byte after it.
        {"8-bit mono of an odd frame count", m8, asIs, 201},
        {"8-bit mono of an odd frame count and a LIST chunk", m8, list, 201},
    };
    int n = 0;
    for (const Valid& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QStringLiteral("base%1.wav").arg(n);
        const QString path = QStringLiteral("valid%1.wav").arg(n++);
        const std::string made = Synthesize(base, c.soxFormat, c.frames);
        ASSERT_TRUE(IsSoxLayout(made));
        ASSERT_TRUE(WriteAll(Path(path), c.edit(made)));

        // What sox reads from the file: header values and the frames as
        // raw bytes in the file's own encoding.
        const int rate = soxi(QStringLiteral("-r"), Path(path)).toInt();
        const int channels = soxi(QStringLiteral("-c"), Path(path)).toInt();
        const int bits = soxi(QStringLiteral("-b"), Path(path)).toInt();
        const int frames = soxi(QStringLiteral("-s"), Path(path)).toInt();
        const QByteArray raw = RunProgram(sox, {Path(path), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-")});
        ASSERT_EQ(rate, 8000);
        ASSERT_EQ(frames, c.frames);
        ASSERT_EQ(raw.size(), frames * channels * bits / 8);

        CRecordingMessageBox messages;
        CMessageBoxScope scope(&messages);
        CSoundSample s;
        ASSERT_TRUE(s.LoadFile(Path(path).toStdString()));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(int(s.GetFormat().samplesPerSecond), rate);
        EXPECT_EQ(s.GetFormat().channels, channels);
        EXPECT_EQ(s.GetFormat().bitsPerSample, bits);
        EXPECT_EQ(s.GetFormat().blockAlign, channels * bits / 8);
        ASSERT_EQ(s.Length(), frames);
        std::string ours(size_t(s.GetFormat().blockAlign), '\0');
        for (int i = 0; i < frames; ++i) {
            s.ReadFrame(ours.data(), i);
            ASSERT_EQ(QByteArray(ours.data(), qsizetype(ours.size())),
                      raw.mid(qsizetype(i) * s.GetFormat().blockAlign, s.GetFormat().blockAlign))
                << "frame " << i;
        }
    }
}

TEST_F(WaveFromSox, DamagedFilesLeaveAMessageAndTheOldSample)
{
    const std::string good = Synthesize(QStringLiteral("good.wav"), {QStringLiteral("-b"), QStringLiteral("16")});
    ASSERT_TRUE(IsSoxLayout(good));
    const uint32_t dataSize = Get32(good, kData + 4);
    const Damaged cases[] = {
        {"cut inside the header", [](const std::string& f) { return f.substr(0, 30); }},
        {"cut inside the data", [](const std::string& f) { return f.substr(0, f.size() - 10); }},
        {"a data size that lies",
         [dataSize](std::string f) {
             Set32(f, kData + 4, dataSize + 100);
             return f;
         }},
        {"RIFF size 0",
         [](std::string f) {
             Set32(f, 4, 0);
             return f;
         }},
        {"RIFF size huge",
         [](std::string f) {
             Set32(f, 4, 0xFFFFFFF0u);
             return f;
         }},
        {"block align 0",
         [](std::string f) {
             f[kFmt + 8 + 12] = 0;
             f[kFmt + 8 + 13] = 0;
             return f;
         }},
        // An 8-byte format chunk (tag, channels, rate) and the data after it.
        {"short fmt",
         [](const std::string& f) { return Resized(f.substr(0, kFmt) + "fmt " + Le32(8) + f.substr(kFmt + 8, 8) + f.substr(kData)); }},
        {"no data", [](const std::string& f) { return Resized(f.substr(0, kData)); }},
        {"no fmt", [](const std::string& f) { return Resized(f.substr(0, kFmt) + f.substr(kData)); }},
    };
    int n = 0;
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("damaged%1.wav").arg(n++));
        ASSERT_TRUE(WriteAll(path, c.edit(good)));
        // The old recording: three frames at 22050 Hz.
        CSoundSample s;
        s.SetRate(22050);
        for (double v : {1.0, -2.5, 9.0}) ASSERT_TRUE(s.AppendVolts(v));
        std::string before;
        ASSERT_TRUE(s.WriteWave(&before));

        CRecordingMessageBox messages;
        CMessageBoxScope scope(&messages);
        EXPECT_FALSE(s.LoadFile(path.toStdString()));
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[0].text, LoadResString(36500));
        EXPECT_EQ(messages.shown[1].text, LoadResString(36501));
        std::string after;
        ASSERT_TRUE(s.WriteWave(&after));
        EXPECT_EQ(after, before);
        EXPECT_EQ(s.Length(), 3);
        // The recording goes on in its own format.
        EXPECT_TRUE(s.AppendVolts(4.0));
        EXPECT_EQ(s.Length(), 4);
        EXPECT_NEAR(s.Value(3), 4.0, 10.0 / 32767.0);
    }
}

} // namespace
