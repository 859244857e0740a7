/*
 * Builds a dialog with one check box per entry of QuantityBoxes, in two columns and seeded from
 * the form. The boxes are written back into the form only when the dialog is accepted.
 */
#include "app/graph/probe_copy_dialog.h"

#include "app/dialogs/view_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTemplateId = 121;
constexpr int kColumns = 2;
} // namespace

CCopyDataDialog::CCopyDataDialog(CCopyDataForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("dlg%1").arg(kTemplateId));
    setWindowTitle(QStringLiteral("Copy Probe Data"));
    auto* box = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int i = 0;
    for (const CQuantityBox& q : QuantityBoxes()) {
        auto* check = new QCheckBox(QString::fromLatin1(q.label));
        check->setObjectName(QStringLiteral("ctl%1").arg(q.controlId));
        check->setEnabled(form.IsEnabled(q.bit));
        check->setChecked(form.IsQuantityChecked(q.bit));
        // Boxes fill row by row: the ninth box (i = 8) lands at row 4, column 0.
        grid->addWidget(check, i / kColumns, i % kColumns);
        m_boxes.emplace_back(q.bit, check);
        ++i;
    }
    box->addLayout(grid);
    AddDialogButtons(this, box);
}

void CCopyDataDialog::accept()
{
    // SetChecked ignores disabled boxes, so only enabled ones can change the form; cancelling
    // never reaches this step.
    for (const auto& [bit, check] : m_boxes) m_form.SetChecked(bit, check->isChecked());
    QDialog::accept();
}
