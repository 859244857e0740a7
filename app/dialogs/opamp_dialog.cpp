/*
 * Edits two whole supply voltages in a settings dialog. Exchange writes them back through the
 * references only when both edits read as integers in 0..kOpampSupplyMax. CQtOpampDialogHost
 * installs itself as the current op-amp host for its lifetime and remembers the host it replaced.
 * Its Edit works on copies, so a cancelled dialog leaves the caller's values unchanged.
 */
#include "app/dialogs/opamp_dialog.h"

#include "platform/strings.h"
#include "platform/text1252.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int kTemplateId = 139;
constexpr unsigned kStrCaption = 62102;
constexpr unsigned kStrPositive = 62103;
constexpr unsigned kStrNegative = 62104;
} // namespace

COpampDialog::COpampDialog(int& positive, int& negative, QWidget* parent)
    : CSettingsDialog(kTemplateId, FromWindows1252(LoadResString(kStrCaption)), parent), m_positive(positive),
      m_negative(negative)
{
    m_plus = AddEdit(Form(), 1000, kStrPositive, QString::number(positive));
    m_minus = AddEdit(Form(), 1001, kStrNegative, QString::number(negative));
}

bool COpampDialog::Exchange()
{
    long long p = 0, n = 0;
    // If either edit fails to read, false is returned before any assignment, so neither reference
    // is touched.
    if (!ReadInt(m_plus, 0, kOpampSupplyMax, &p) || !ReadInt(m_minus, 0, kOpampSupplyMax, &n)) return false;
    m_positive = static_cast<int>(p);
    m_negative = static_cast<int>(n);
    return true;
}

CQtOpampDialogHost::CQtOpampDialogHost(QWidget* parent) : m_parent(parent), m_previous(COpampDialogHost::Install(this))
{
}

CQtOpampDialogHost::~CQtOpampDialogHost()
{
    // The previous host is restored only while this one is still current, so a host installed
    // later is not displaced.
    if (COpampDialogHost::Current() == this) COpampDialogHost::Install(m_previous);
}

bool CQtOpampDialogHost::Edit(int* positive, int* negative)
{
    int p = *positive, n = *negative;
    COpampDialog dialog(p, n, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    *positive = p;
    *negative = n;
    return true;
}
