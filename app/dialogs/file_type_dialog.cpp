/*
 * Converts between the association mask and the three box states, and runs the dialog that shows
 * them. On OK the dialog stores the mask and registers the file types.
 */
#include "app/dialogs/file_type_dialog.h"

#include "app/document/file_types.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

CFileTypeBoxes BoxesFromMask(int mask)
{
    CFileTypeBoxes b;
    // Either older bit sets the box; e.g. mask 0x10 gives older true, and MaskFromBoxes then
    // writes 0x30. Bits outside 0x33 do not survive a round trip.
    b.older = (mask & 0x30) != 0;
    b.kestrane = (mask & 0x02) != 0;
    b.olvandi = (mask & 0x01) != 0;
    return b;
}

int MaskFromBoxes(const CFileTypeBoxes& boxes)
{
    return (boxes.older ? 0x30 : 0) | (boxes.kestrane ? 0x02 : 0) | (boxes.olvandi ? 0x01 : 0);
}

bool RunFileTypeDialog(QWidget* parent)
{
    // The title and the box labels come from the string table, converted from Windows-1252.
    auto text = [](uint32_t id) { return FromWindows1252(LoadResString(id)); };
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FileTypeDialog"));
    dialog.setWindowTitle(text(61710));
    auto* layout = new QVBoxLayout(&dialog);
    auto* older = new QCheckBox(text(61711), &dialog);
    auto* kestrane = new QCheckBox(text(61712), &dialog);
    auto* olvandi = new QCheckBox(text(61713), &dialog);
    older->setObjectName(QStringLiteral("OlderFiles"));
    kestrane->setObjectName(QStringLiteral("KestraneFiles"));
    olvandi->setObjectName(QStringLiteral("OlvandiFiles"));
    const CFileTypeBoxes now = BoxesFromMask(ReadFileTypeChoice());
    older->setChecked(now.older);
    // The program's own files always open in it: that box stays on.
    kestrane->setChecked(true);
    kestrane->setEnabled(false);
    olvandi->setChecked(now.olvandi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(older);
    layout->addWidget(kestrane);
    layout->addWidget(olvandi);
    layout->addWidget(buttons);
    // Cancel leaves the stored choice and the registration as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Kestrane is passed as true whatever the box shows, so the written mask always has 0x02.
    const int mask = MaskFromBoxes({older->isChecked(), true, olvandi->isChecked()});
    WriteFileTypeChoice(mask);
    RegisterChosenFileTypes(mask);
    return true;
}
