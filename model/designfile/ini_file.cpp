/*
 * Holds a settings file in memory as a vector of its lines and edits it there. Load reads the file
 * and SetText splits it into lines. Lookups find a "[section]" header and then a "key=value" line
 * among the lines before the next header. GetText joins the lines with CR LF, and Save writes them
 * through SaveFileSafely. Each private-profile function loads the file afresh, makes one change
 * and saves, so nothing is kept between calls. Structures are stored as hexadecimal text followed
 * by a one-byte checksum.
 */
#include "model/designfile/ini_file.h"
#include "platform/messagebox.h"
#include "platform/safe_save.h"
#include "platform/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

CString Trim(const CString& s)
{
    // Leading spaces and tabs are dropped, along with trailing spaces, tabs and CRs. A line of
    // only blanks trims to empty.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool EqualNoCase(const CString& a, const CString& b)
{
    CString x = a, y = b;
    return x.MakeUpper() == y.MakeUpper();
}

// "[name]" -> name; false for other lines.
bool SectionName(const CString& line, CString* name)
{
    CString t = Trim(line);
    // A header must begin with '[' after trimming. The name is the trimmed text between '[' and
    // the first ']', so "[ A ] x" gives "A".
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == CString::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" -> key and value; false for lines without '='.
bool KeyValue(const CString& line, CString* key, CString* value)
{
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == CString::npos) return false;
    *key = Trim(line.substr(0, eq));
    // Key-only lookups pass a null value, and nothing is written for it.
    if (value) *value = Trim(line.substr(eq + 1));
    return true;
}

const char kHex[] = "0123456789ABCDEF";

// "The settings could not be saved in %s ..."
constexpr uint32_t kStrSettingsNotSaved = 62120;

// A settings file that cannot be written is told once a run: every change
// of a setting writes it again, and one message says all there is.
void ReportFailedWrite(const CString& path)
{
    // Reports are keyed by path, so each file is reported at most once. The set lasts for the
    // whole run.
    static std::set<CString> told;
    if (!told.insert(path).second) return;
    CString text = LoadResString(kStrSettingsNotSaved);
    // Only the first "%s" is replaced. A resource string without one is shown as it stands.
    if (const size_t at = text.find("%s"); at != CString::npos) text.replace(at, 2, path);
    WbMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

bool CIniFile::Load()
{
    // The lines are cleared first, so a missing file leaves an empty text, and a later SetString
    // then starts from nothing.
    m_lines.clear();
    QFile f(QString::fromLocal8Bit(m_path.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = f.readAll();
    SetText(CString(all.constData(), static_cast<size_t>(all.size())));
    return true;
}

bool CIniFile::Save() const
{
    const CString text = GetText();
    const QString path = QString::fromLocal8Bit(m_path.c_str());
    // On a new account the configuration folder does not exist yet.
    const bool saved = QDir().mkpath(QFileInfo(path).absolutePath()) &&
                       SaveFileSafely(path, text.data(), static_cast<int64_t>(text.size()));
    if (!saved) ReportFailedWrite(m_path);
    return saved;
}

void CIniFile::SetText(const CString& text)
{
    m_lines.clear();
    size_t start = 0;
    // A final newline adds no empty line. For example, "a\r\nb\r\n" gives the two lines "a" and
    // "b", and an empty text gives no lines.
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == CString::npos) nl = text.size();
        CString line = text.substr(start, nl - start);
        // Only one CR directly before the LF is removed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_lines.push_back(line);
        start = nl + 1;
    }
}

CString CIniFile::GetText() const
{
    CString out;
    for (const CString& l : m_lines) {
        out += l;
        // Every line, including the last, ends with CR LF, so the saved text always ends in a line
        // break.
        out += "\r\n";
    }
    return out;
}

int CIniFile::FindSection(const CString& section) const
{
    CString name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (SectionName(m_lines[i], &name) && EqualNoCase(name, section)) return static_cast<int>(i);
    return -1;
}

int CIniFile::SectionEnd(int header) const
{
    CString name;
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i], &name)) ++i;
    return static_cast<int>(i);
}

int CIniFile::FindKey(int header, const CString& key) const
{
    const int end = SectionEnd(header);
    CString k;
    for (int i = header + 1; i < end; ++i) {
        const CString& l = m_lines[static_cast<size_t>(i)];
        // A line counts as a comment only when ';' is its very first character. A ';' after
        // leading spaces is parsed like any other line.
        if (!l.empty() && l[0] == ';') continue;
        // The first matching key in the section wins.
        if (KeyValue(l, &k, nullptr) && EqualNoCase(k, key)) return i;
    }
    return -1;
}

bool CIniFile::GetString(const CString& section, const CString& key, CString* out) const
{
    const int h = FindSection(section);
    if (h < 0) return false;
    const int i = FindKey(h, key);
    if (i < 0) return false;
    CString k, v;
    KeyValue(m_lines[static_cast<size_t>(i)], &k, &v);
    // One pair of matching quotes, single or double, is stripped. For example, "\"ab\"" gives ab,
    // while "\"ab" is kept unchanged.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    *out = v;
    return true;
}

void CIniFile::SetString(const CString& section, const CString& key, const CString& value)
{
    int h = FindSection(section);
    // A missing section is appended at the very end of the file, and the new key then goes
    // directly after this new header.
    if (h < 0) {
        m_lines.push_back("[" + section + "]");
        h = static_cast<int>(m_lines.size()) - 1;
    }
    const CString line = key + "=" + value;
    // An existing key is overwritten on its own line. The key's spelling in the file becomes the
    // one passed here.
    const int i = FindKey(h, key);
    if (i >= 0) {
        m_lines[static_cast<size_t>(i)] = line;
        return;
    }
    // After the section's last non-empty line.
    int end = SectionEnd(h);
    while (end > h + 1 && Trim(m_lines[static_cast<size_t>(end - 1)]).empty()) --end;
    m_lines.insert(m_lines.begin() + end, line);
}

void CIniFile::DeleteKey(const CString& section, const CString& key)
{
    const int h = FindSection(section);
    if (h < 0) return;
    const int i = FindKey(h, key);
    if (i >= 0) m_lines.erase(m_lines.begin() + i);
}

void CIniFile::DeleteSection(const CString& section)
{
    const int h = FindSection(section);
    if (h < 0) return;
    // Removes the header and every line up to the next header, including comments and blank lines.
    m_lines.erase(m_lines.begin() + h, m_lines.begin() + SectionEnd(h));
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, int size,
                            const CString& path)
{
    // A null buffer or a size of 0 or less returns 0 and writes nothing.
    if (!buf || size <= 0) return 0;
    CIniFile ini(path);
    ini.Load();
    CString value;
    // A null section or key reads as absent and yields def. A null def yields an empty string.
    if (!section || !key || !ini.GetString(section, key, &value)) value = def ? def : "";
    // For example, with size 4 and value "hello", the code copies "hel", adds the terminator and
    // returns 3.
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const CString& path)
{
    if (!section) return false;
    CIniFile ini(path);
    ini.Load();
    if (!key)
        ini.DeleteSection(section);
    else if (!value)
        ini.DeleteKey(section, key);
    else
        ini.SetString(section, key, value);
    // The file is written back on every call, even when nothing changed, such as when a missing
    // key is deleted.
    return ini.Save();
}

bool DecodeProfileStruct(const CString& text, void* data, size_t size)
{
    // The text needs exactly two digits per byte plus two for the checksum; for a size of 3 that
    // is 8 characters.
    if (text.size() != 2 * (size + 1)) return false;
    std::vector<uint8_t> bytes(size + 1);
    for (size_t i = 0; i <= size; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    unsigned sum = 0;
    // The checksum covers only the data bytes, modulo 256. For example, bytes 0x80 and 0x90 sum to
    // 0x110, which must match a stored 0x10.
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    if ((sum & 0xFF) != bytes[size]) return false;
    // Nothing reaches data until every digit and the checksum have passed.
    if (size) std::memcpy(data, bytes.data(), size);
    return true;
}

CString EncodeProfileStruct(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    CString text;
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        text += kHex[p[i] >> 4];
        text += kHex[p[i] & 15];
        sum += p[i];
    }
    // Only the low byte of the sum is written, as two digits.
    text += kHex[(sum >> 4) & 15];
    text += kHex[sum & 15];
    return text;
}

bool GetPrivateProfileStruct(const char* section, const char* key, void* data, size_t size, const CString& path)
{
    CIniFile ini(path);
    // Unlike GetPrivateProfileString, a missing file gives false here instead of a default.
    if (!ini.Load()) return false;
    CString text;
    if (!ini.GetString(section, key, &text)) return false;
    return DecodeProfileStruct(text, data, size);
}

bool WritePrivateProfileStruct(const char* section, const char* key, const void* data, size_t size,
                               const CString& path)
{
    // Goes through WritePrivateProfileString, so the hexadecimal text is stored like any other
    // value and the file is saved.
    return WritePrivateProfileString(section, key, EncodeProfileStruct(data, size).c_str(), path);
}
