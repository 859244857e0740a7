#include "app/document/file_types.h"

#include "model/designfile/ini_file.h"
#include "model/designfile/settings_file.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <set>

#include <cstring>

namespace {

constexpr const char* kFileTypes = "File Types";
constexpr const char* kAssociations = "Kestrane File Associations";
constexpr int kDefaultMask = 0x32;
constexpr const char* kPaths = "Paths";
constexpr const char* kActivitiesKey = "Kestrane Activities Path Full";
constexpr const char* kLibraryKey = "Kestrane Library Path Full";

CFileTypeEntry EntryFromString(int stringId, int iconIndex)
{
    const QStringList f = FromWindows1252(LoadResString(static_cast<uint32_t>(stringId))).split(QLatin1Char('\n'));
    CFileTypeEntry e;
    e.extension = f.value(4);
    e.typeId = f.value(5);
    e.typeName = f.value(6).isEmpty() ? e.typeId : f.value(6);
    e.iconIndex = iconIndex;
    return e;
}

QString Escape(const QString& text)
{
    return text.toHtmlEscaped();
}

// Desktop entry Exec values quote arguments holding spaces or reserved
// characters; a backslash, quote, backtick or dollar inside is escaped.
QString ExecArgument(const QString& arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (QChar c : arg)
        if (reserved.contains(c)) quote = true;
    if (!quote) return arg;
    QString out;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Writes the file when its text differs; *changed tells whether it did.
bool WriteIfChanged(const QString& path, const QString& text, bool* changed)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == text.toUtf8()) return true;
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    if (!f.commit()) return false;
    *changed = true;
    return true;
}

bool RemoveIfPresent(const QString& path, bool* changed)
{
    if (!QFileInfo::exists(path)) return true;
    *changed = true;
    return QFile::remove(path);
}

void RunUpdater(const char* program, const QStringList& arguments)
{
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProgram(exe);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(10000);
}

QString ReadPath(const char* key, const char* folderName)
{
    char buffer[kMaxPathLength] = {};
    GetPrivateProfileString(kPaths, key, "", buffer, sizeof buffer, SettingsFilePath());
    QString value = QString::fromLocal8Bit(buffer);
    if (value.isEmpty() || !QFileInfo(value).isDir()) {
        // Beside the program (a build), else where an install puts the
        // examples: share/marrowgate beside the bin folder.
        for (const QString& def : {GetProgramFolder() + QLatin1String(folderName) + QLatin1Char('/'),
                                   QDir::cleanPath(GetProgramFolder() + QStringLiteral("../share/marrowgate/") +
                                                   QLatin1String(folderName)) +
                                       QLatin1Char('/')})
            if (QFileInfo(def).isDir()) {
                value = def;
                break;
            }
    }
    return value;
}

bool WritePath(const char* key, const QString& folder)
{
    return WritePrivateProfileString(kPaths, key, folder.toLocal8Bit().constData(), SettingsFilePath());
}

} // namespace

int ReadFileTypeChoice()
{
    return ReadIniInt(kFileTypes, kAssociations, kDefaultMask, SettingsFilePath());
}

bool WriteFileTypeChoice(int mask)
{
    return WriteIniInt(kFileTypes, kAssociations, mask, SettingsFilePath());
}

std::vector<CFileTypeEntry> ChosenFileTypes(int mask)
{
    std::vector<CFileTypeEntry> out;
    if (mask & 0x01) out.push_back(EntryFromString(133, 2));
    else if (mask & 0x02) out.push_back(EntryFromString(134, 0));
    if (mask & (0x02 | 0x10 | 0x20)) out.push_back(EntryFromString(135, 2));
    return out;
}

QString MimeTypeOf(const QString& typeId)
{
    return QStringLiteral("application/x-") + typeId.toLower();
}

QString UserDataFolder()
{
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

namespace {

// What the package installs into the system's data folder: the desktop
// entry and the MIME type of the program's own designs.
constexpr const char* kSystemDesktopEntry = "applications/marrowgate-workbench.desktop";
constexpr const char* kSystemMimePackage = "mime/packages/marrowgate-workbench.xml";
// The per-user files carry these lines, by which the program knows them
// for its own when it takes them away again.
constexpr const char* kDesktopMarker = "X-Marrowgate-Association=per-user";
constexpr const char* kMimeMarker =
    "<!-- Marrowgate's association for this user: removed by the program when the system carries its types. -->";

// The file types' ids in the order first met.
QStringList TypeIds(const std::vector<CFileTypeEntry>& types)
{
    QStringList ids;
    for (const CFileTypeEntry& t : types)
        if (!ids.contains(t.typeId)) ids << t.typeId;
    return ids;
}

// A desktop entry's string value: a backslash and the line breaks escaped.
QString DesktopString(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\')) out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n')) out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r')) out += QLatin1String("\\r");
        else out += c;
    }
    return out;
}

// The MIME package of the types: one MIME type per file-type id, with the
// globs of its extensions.  marked: with the program's marker.
QString MimePackageText(const std::vector<CFileTypeEntry>& types, bool marked)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (marked) xml += QLatin1String(kMimeMarker) + QLatin1Char('\n');
    xml += QStringLiteral("<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const QString& id : TypeIds(types)) {
        xml += QStringLiteral("  <mime-type type=\"%1\">\n").arg(Escape(MimeTypeOf(id)));
        for (const CFileTypeEntry& t : types)
            if (t.typeId == id) {
                xml += QStringLiteral("    <comment>%1</comment>\n").arg(Escape(t.typeName));
                break;
            }
        for (const CFileTypeEntry& t : types)
            if (t.typeId == id) xml += QStringLiteral("    <glob pattern=\"*%1\"/>\n").arg(Escape(t.extension));
        xml += QStringLiteral("  </mime-type>\n");
    }
    xml += QStringLiteral("</mime-info>\n");
    return xml;
}

// The desktop entry that opens and prints the types with the program
// (exec: its Exec text).  With a program path, the entry also names it as
// TryExec, so that a desktop hides the entry once the program is gone, and
// carries the marker.
QString DesktopEntryText(const std::vector<CFileTypeEntry>& types, const QString& exec, const QString& program)
{
    QStringList mimes;
    for (const QString& id : TypeIds(types)) mimes << MimeTypeOf(id);
    const QString name = FromWindows1252(LoadResString(1));
    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=%1\n")
                        .arg(name);
    if (!program.isEmpty()) entry += QStringLiteral("TryExec=%1\n").arg(DesktopString(program));
    entry += QStringLiteral("Exec=%1 %f\n"
                            "MimeType=%2;\n"
                            "Terminal=false\n"
                            "NoDisplay=true\n")
                 .arg(exec, mimes.join(QLatin1Char(';')));
    if (!program.isEmpty()) entry += QLatin1String(kDesktopMarker) + QLatin1Char('\n');
    entry += QStringLiteral("Actions=Print;\n"
                            "\n"
                            "[Desktop Action Print]\n"
                            "Name=Print\n"
                            "Exec=%1 /p %f\n")
                 .arg(exec);
    return entry;
}

// Every set of types a mask can choose.
std::vector<std::vector<CFileTypeEntry>> AllTypeChoices()
{
    std::vector<std::vector<CFileTypeEntry>> choices;
    std::set<QString> seen;
    for (int mask = 1; mask <= 0x3F; ++mask) {
        std::vector<CFileTypeEntry> types = ChosenFileTypes(mask);
        QString key;
        for (const CFileTypeEntry& t : types) key += t.extension;
        if (!types.empty() && seen.insert(key).second) choices.push_back(std::move(types));
    }
    return choices;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Whether the file at the program's per-user path is one the program
// wrote: it carries the marker, or it is word for word what the program
// wrote before it marked its files (for some choice of types and some
// program path).  Anything else there is the user's and stays.
bool IsOwnMimePackage(const QString& path)
{
    const QString text = ReadText(path);
    if (text.isEmpty()) return false;
    if (text.contains(QLatin1String(kMimeMarker))) return true;
    for (const auto& types : AllTypeChoices())
        if (text == MimePackageText(types, false)) return true;
    return false;
}

bool IsOwnDesktopEntry(const QString& path)
{
    const QString text = ReadText(path);
    if (text.isEmpty()) return false;
    if (text.split(QLatin1Char('\n')).contains(QLatin1String(kDesktopMarker))) return true;
    // The Exec text of the first Exec line, before its " %f".
    const int at = text.indexOf(QLatin1String("\nExec="));
    const int end = at < 0 ? -1 : text.indexOf(QLatin1String(" %f\n"), at);
    if (end < 0) return false;
    const QString exec = text.mid(at + 6, end - at - 6);
    for (const auto& types : AllTypeChoices())
        if (text == DesktopEntryText(types, exec, QString())) return true;
    return false;
}

// The system's data folders ($XDG_DATA_DIRS, else /usr/local/share and
// /usr/share).
QStringList SystemDataFolders()
{
    QString dirs = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS"));
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    QStringList out;
    for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) out << QDir::cleanPath(d);
    return out;
}

// The MIME types a desktop entry opens.
QStringList DesktopMimeTypes(const QString& path)
{
    for (const QString& line : ReadText(path).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

// The globs of each MIME type a MIME package defines.
std::vector<std::pair<QString, QStringList>> MimeGlobs(const QString& path)
{
    std::vector<std::pair<QString, QStringList>> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("mime-type"))
            out.emplace_back(xml.attributes().value(QLatin1String("type")).toString(), QStringList());
        else if (xml.name() == QLatin1String("glob") && !out.empty())
            out.back().second << xml.attributes().value(QLatin1String("pattern")).toString();
    }
    return out;
}

} // namespace

bool SystemCarriesFileTypes(const std::vector<CFileTypeEntry>& types)
{
    if (types.empty()) return false;
    bool opens = false, known = false;
    for (const QString& folder : SystemDataFolders()) {
        const QStringList mimes = DesktopMimeTypes(folder + QLatin1Char('/') + QLatin1String(kSystemDesktopEntry));
        const auto globs = MimeGlobs(folder + QLatin1Char('/') + QLatin1String(kSystemMimePackage));
        bool entryHas = !mimes.isEmpty(), packageHas = !globs.empty();
        for (const CFileTypeEntry& t : types) {
            const QString mime = MimeTypeOf(t.typeId);
            entryHas = entryHas && mimes.contains(mime);
            bool globbed = false;
            for (const auto& [type, patterns] : globs)
                if (type == mime && patterns.contains(QLatin1Char('*') + t.extension)) globbed = true;
            packageHas = packageHas && globbed;
        }
        opens = opens || entryHas;
        known = known || packageHas;
    }
    return opens && known;
}

CAssociationFiles BuildAssociationFiles(int mask, const QString& dataFolder, const QString& program)
{
    CAssociationFiles files;
    files.mimePackagePath = dataFolder + QStringLiteral("/mime/packages/marrowgate.xml");
    files.desktopEntryPath = dataFolder + QStringLiteral("/applications/marrowgate.desktop");
    const std::vector<CFileTypeEntry> types = ChosenFileTypes(mask);
    if (types.empty()) return files;
    files.mimePackage = MimePackageText(types, true);
    files.desktopEntry = DesktopEntryText(types, ExecArgument(program), program);
    return files;
}

bool RegisterChosenFileTypes(int mask, const QString& dataFolder, const QString& program)
{
    const QString data = dataFolder.isEmpty() ? UserDataFolder() : dataFolder;
    const QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    const CAssociationFiles files = BuildAssociationFiles(mask, data, exe);
    bool mimeChanged = false, desktopChanged = false, ok = true;
    // The system's copies, from the installed package, outlive no program:
    // with them the user gets none of their own, and the program takes
    // back those it wrote before (they would name a program the package's
    // removal takes away).
    if (files.mimePackage.isEmpty() || SystemCarriesFileTypes(ChosenFileTypes(mask))) {
        if (IsOwnMimePackage(files.mimePackagePath)) ok = RemoveIfPresent(files.mimePackagePath, &mimeChanged) && ok;
        if (IsOwnDesktopEntry(files.desktopEntryPath))
            ok = RemoveIfPresent(files.desktopEntryPath, &desktopChanged) && ok;
    } else {
        ok = WriteIfChanged(files.mimePackagePath, files.mimePackage, &mimeChanged);
        if (ok) ok = WriteIfChanged(files.desktopEntryPath, files.desktopEntry, &desktopChanged);
    }
    if (mimeChanged) RunUpdater("update-mime-database", {data + QStringLiteral("/mime")});
    if (desktopChanged) RunUpdater("update-desktop-database", {data + QStringLiteral("/applications")});
    return ok;
}

QString GetProgramFolder()
{
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString GetActivitiesFolder() { return ReadPath(kActivitiesKey, "Books"); }
bool SetActivitiesFolder(const QString& folder) { return WritePath(kActivitiesKey, folder); }
QString GetLibraryFolder() { return ReadPath(kLibraryKey, "Blocks"); }
bool SetLibraryFolder(const QString& folder) { return WritePath(kLibraryKey, folder); }

unsigned NormalizeLongPath(const char* path, char* buffer, unsigned size)
{
    if (!path || !*path) return 0;
    const QFileInfo info(QString::fromLocal8Bit(path));
    QString longForm = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray bytes = longForm.toLocal8Bit();
    const auto length = static_cast<unsigned>(bytes.size());
    if (buffer && size > 0) {
        if (length < size) std::memcpy(buffer, bytes.constData(), length + 1);
        else buffer[0] = '\0';
    }
    return length;
}
