// "Choose Global Scheme Setting": the scheme is the picture set ("Icons" or
// "Controls") that the standard-picture dialog starts in until a set has
// been chosen there; it is kept in the settings file (section "Settings",
// key "Scheme").
#pragma once

#include <QDialog>

class QComboBox;

QString ReadGlobalScheme();
bool WriteGlobalScheme(const QString& scheme);

class CGlobalSettingsDlg : public QDialog {
public:
    CGlobalSettingsDlg(const QString& scheme, QWidget* parent = nullptr);
    QString Scheme() const;
    QComboBox* SchemeBox() const { return m_scheme; }

private:
    QComboBox* m_scheme;
};

// Runs the dialog on the stored scheme and stores the chosen one on OK.
void RunGlobalSettingsDialog(QWidget* parent);
