/*
 * Builds the file choosers for open and save. Filters are first written as a Windows-style list of
 * name and pattern strings, each ending in a zero byte with an extra zero at the end; ToQtFilters
 * then turns that list into Qt's "Name (*.a *.b)" form. The open dialog can work relative to the
 * document's path, so that path must exist first. Both dialogs use the parent kept in DialogParent
 * and Qt's own, non-native dialog.
 */
#include "app/document/file_dialogs.h"

#include "platform/messagebox.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Paths use the local 8-bit encoding, while shown names use Windows-1252.
QString FromNative(const CString& s) { return QString::fromLocal8Bit(s.c_str()); }
CString ToNative(const QString& s) { return CString(s.toLocal8Bit().toStdString()); }

} // namespace

QPointer<QWidget>& DialogParent()
{
    // A QPointer goes null when its widget is destroyed, so the dialogs then open without a
    // parent.
    static QPointer<QWidget> parent;
    return parent;
}

bool& AllSimulationsFilter()
{
    static bool on = true;
    return on;
}

void AppendFileFilter(int* count, std::string* filter, const char* ext1, const CString& name, const char* ext2,
                      const char* ext3)
{
    // A null first extension stands for all files.
    if (!ext1) ext1 = ".*";
    std::string& f = *filter;
    f += name;
    f += " (*";
    f += ext1;
    for (const char* e : {ext2, ext3})
        if (e) {
            f += ", *";
            f += e;
        }
    f += ')';
    // One call with ".zrn" and ".zrm" appends "Name (*.zrn, *.zrm)", a zero byte, "*.zrn;*.zrm"
    // and another zero byte.
    f += '\0';
    f += '*';
    f += ext1;
    for (const char* e : {ext2, ext3})
        if (e) {
            f += ";*";
            f += e;
        }
    f += '\0';
    if (count) ++*count;
}

std::string BuildOpenFilter(int kind, int* count)
{
    std::string f;
    int n = 0;
    if (kind == kOpenMovies) AppendFileFilter(&n, &f, ".swf", LoadResString(36631));
    if (kind == kOpenBitmaps) AppendFileFilter(&n, &f, ".bmp", LoadResString(36612));
    if (kind == kOpenDesigns) {
        if (AllSimulationsFilter()) AppendFileFilter(&n, &f, ".zrn", LoadResString(36626), ".zrm", ".ckt");
        AppendFileFilter(&n, &f, ".zrn", LoadResString(36625));
        AppendFileFilter(&n, &f, ".zrm", LoadResString(36624));
        AppendFileFilter(&n, &f, ".ckt", LoadResString(36627));
    }
    // All files always comes last; the extra zero byte that follows ends the list, and ToQtFilters
    // stops when it reaches it.
    AppendFileFilter(&n, &f, ".*", LoadResString(61442));
    f += '\0';
    if (count) *count = n;
    return f;
}

QStringList ToQtFilters(const std::string& filter)
{
    // Pairs of strings: the shown name and the patterns separated by ';'.
    QStringList out;
    size_t at = 0;
    // The loop ends at an empty name, which is the final zero byte, or at a string with no
    // terminator.
    while (at < filter.size() && filter[at] != '\0') {
        const size_t nameEnd = filter.find('\0', at);
        if (nameEnd == std::string::npos) break;
        const size_t patEnd = filter.find('\0', nameEnd + 1);
        if (patEnd == std::string::npos) break;
        QString name = FromWindows1252(filter.substr(at, nameEnd - at));
        const QString patterns = QString::fromLatin1(filter.substr(nameEnd + 1, patEnd - nameEnd - 1));
        // The shown name carries its own "(*.x, *.y)"; Qt reads the patterns
        // from the parentheses, so they are written the Qt way.
        const qsizetype paren = name.lastIndexOf(QLatin1String(" ("));
        if (paren >= 0) name.truncate(paren);
        QStringList pats = patterns.split(QLatin1Char(';'));
        for (QString& p : pats)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        if (name.endsWith(QLatin1String(" (*.*)"))) name.chop(6);
        // "Circuits (*.ckt)" with the pattern "*.ckt" comes out as "Circuits (*.ckt)", and a list
        // of patterns is joined with spaces.
        out << QStringLiteral("%1 (%2)").arg(name, pats.join(QLatin1Char(' ')));
        at = patEnd + 1;
    }
    return out;
}

QStringList OpenFilters(int kind)
{
    return ToQtFilters(BuildOpenFilter(kind, nullptr));
}

bool ShowFileOpenDialog(int kind, CString* documentPath, CString* file, bool documentRelative,
                        const std::function<CString()>& saveFirst)
{
    if (documentRelative && documentPath->empty()) {
        // A relative path needs a saved document. saveFirst returns the new path, and an empty
        // return, like answering no, ends the open with nothing changed.
        if (saveFirst && WbMessageBox(36589, MB_YESNO | MB_ICONQUESTION) == IDYES) *documentPath = saveFirst();
        if (documentPath->empty()) return false;
    }
    CString name = *file;
    // A name that ends in a separator is a folder, so a file name is added to give the dialog a
    // folder to open in.
    if (!name.empty() && IsPathSeparator(name.back())) name += "Somecirc.ckt";
    CString initial = name;
    // No name yet (a new movie or picture): the resolved name is the
    // document itself, and the dialog opens beside it, with no name
    // proposed (the design's own file is not one to choose here).
    const bool folderOnly = documentRelative && name.empty();
    if (documentRelative) ResolveRelativePath(name, *documentPath, initial);
    QFileDialog dialog(DialogParent().data());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(OpenFilters(kind));
    if (kind == kOpenDesigns) dialog.setDefaultSuffix(QStringLiteral("zrn"));
    const QFileInfo start(FromNative(ToNativePath(initial)));
    if (!initial.empty()) {
        dialog.setDirectory(start.absolutePath());
        if (!folderOnly) dialog.selectFile(start.fileName());
    }
    // On cancel or an empty selection, both outputs keep their values.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    CString chosen = ToNative(dialog.selectedFiles().first());
    if (documentRelative) {
        CString relative;
        // If no relative form exists, the absolute path is kept.
        if (MakeRelativePath(chosen, *documentPath, relative)) chosen = relative;
    }
    *file = chosen;
    return true;
}

QString ShowFileSaveDialog(const QString& path)
{
    QFileDialog dialog(DialogParent().data());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    std::string f;
    int n = 0;
    // Only the three design formats are offered, with no all-files entry, and a name typed without
    // an extension gets ".zrn".
    AppendFileFilter(&n, &f, ".zrn", LoadResString(36625));
    AppendFileFilter(&n, &f, ".zrm", LoadResString(36624));
    AppendFileFilter(&n, &f, ".ckt", LoadResString(36627));
    f += '\0';
    dialog.setNameFilters(ToQtFilters(f));
    dialog.setDefaultSuffix(QStringLiteral("zrn"));
    const QFileInfo start(path);
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
    // An empty string means the dialog was cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}
