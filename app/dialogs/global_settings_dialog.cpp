/*
 * Reads and writes the global scheme as Windows-1252 text in the settings file, and offers it for
 * editing in a modal dialog whose combo box lists the built-in picture sets.
 * RunGlobalSettingsDialog links the three steps. It reads the stored scheme, preselects it in the
 * dialog, and writes the combo's text back only when the dialog is accepted, so Cancel leaves the
 * file as it was.
 */
#include "app/dialogs/global_settings_dialog.h"

#include "app/publish/bitmap_document.h"
#include "model/designfile/ini_file.h"
#include "model/designfile/settings_file.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace {
constexpr const char* kSection = "Settings";
constexpr const char* kKey = "Scheme";
constexpr int kStrTitle = 62070;
constexpr int kStrSchemeLabel = 62071;

QString Text(int id) { return FromWindows1252(LoadResString(id)); }
} // namespace

QString ReadGlobalScheme()
{
    // The stored value is cut to what fits in 256 bytes with its terminator. A missing key yields
    // the "" default passed below.
    char buffer[256] = {};
    GetPrivateProfileString(kSection, kKey, "", buffer, sizeof buffer, SettingsFilePath());
    return FromWindows1252(CString(buffer));
}

bool WriteGlobalScheme(const QString& scheme)
{
    return WritePrivateProfileString(kSection, kKey, ToWindows1252(scheme).c_str(), SettingsFilePath());
}

CGlobalSettingsDlg::CGlobalSettingsDlg(const QString& scheme, QWidget* parent)
    : QDialog(parent), m_scheme(new QComboBox(this))
{
    setObjectName(QStringLiteral("GlobalScheme"));
    setWindowTitle(Text(kStrTitle));
    auto* form = new QFormLayout(this);
    m_scheme->setObjectName(QStringLiteral("Scheme"));
    for (const CString& set : BuiltInPictureSets()) m_scheme->addItem(FromWindows1252(set));
    const int at = m_scheme->findText(scheme);
    // findText gives -1 for a stored scheme that is not among the built-in sets, an empty one
    // included. That case falls back to index 0, the first listed set.
    m_scheme->setCurrentIndex(at < 0 ? 0 : at);
    form->addRow(Text(kStrSchemeLabel), m_scheme);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString CGlobalSettingsDlg::Scheme() const { return m_scheme->currentText(); }

void RunGlobalSettingsDialog(QWidget* parent)
{
    // The dialog lives on the stack, and exec blocks until OK or Cancel closes it.
    CGlobalSettingsDlg dialog(ReadGlobalScheme(), parent);
    if (dialog.exec() == QDialog::Accepted) WriteGlobalScheme(dialog.Scheme());
}
