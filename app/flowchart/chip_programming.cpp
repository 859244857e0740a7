/*
 * Programs a microcontroller from a flowchart start. CQtProgrammerHost::Program makes sure a
 * programmer is chosen and exports the flowchart's BASIC. It then calls WriteProgrammerBasic,
 * RunChipProgrammer and DeleteProgrammerFiles in that order, all in the folder from
 * PlugInParentFolder. The programmer runs with that folder as its working directory, so the bare
 * file name it is given and the log it writes both resolve there. The host passes itself to
 * Install on construction and passes back the host Install returned on destruction.
 */
#include "app/flowchart/chip_programming.h"

#include "app/flowchart/flowchart_export.h"
#include "app/flowchart/programming_dialogs.h"
#include "app/flowchart/programming_form.h"
#include "flowchart/flow_export.h"
#include "flowchart/flow_start.h"
#include "model/circuit/circuit.h"
#include "model/designfile/design_paths.h"
#include "model/designfile/programmer.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <memory>

namespace {
enum : unsigned {
    IDS_NO_PLUG_IN = 899,
    IDS_NO_TEMPORARY_FILE = 905,
    IDS_PLUG_IN_FOUND = 984,
    IDS_PROGRAMMING = 985,
    IDS_SELECT = 1021,
    IDS_NO_PROGRAMMER_RESULT = 24430,
};
const char* const kProgram = "KEProg.bas";
const char* const kLog = "KEProg.log";
// Files the programmer may leave behind. The log is among them, so clearing these before a run
// keeps an old log from ending the wait at once.
const char* const kLeftovers[] = {"KEProg.log", "KEProg.asm", "KEProg.err", "KEProg.eee", "KEProg.obj"};

QString Native(const CString& s) { return QString::fromLocal8Bit(s.c_str()); }
QString In(const CString& folder, const char* name) { return QDir(Native(folder)).filePath(QString::fromLatin1(name)); }
} // namespace

bool WriteProgrammerBasic(const CString& folder, const CString& program)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves no partial program and shows the message
    // instead.
    QSaveFile f(In(folder, kProgram));
    const qint64 n = static_cast<qint64>(program.size());
    if (!f.open(QIODevice::WriteOnly) || f.write(program.data(), n) != n || !f.commit()) {
        WbMessageBox(IDS_NO_TEMPORARY_FILE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void DeleteProgrammerFiles(const CString& folder)
{
    QFile::remove(In(folder, kProgram));
    for (const char* name : kLeftovers) QFile::remove(In(folder, name));
}

bool RunChipProgrammer(const CCircuit& design, const CString& microcontrollerClass, const CString& file,
                       QWidget* parent)
{
    const CString folder = PlugInParentFolder();
    // Stale leftovers are removed first because the wait below ends as soon as any log exists.
    for (const char* name : kLeftovers) QFile::remove(In(folder, name));
    CProgressDialog progress(parent);
    progress.show();
    CProgrammerLaunch launch;
    unsigned refusal = 0;
    if (!PlanProgrammerLaunch(design.m_strProgrammerChoice, microcontrollerClass, file, &launch, &refusal)) {
        WbMessageBox(refusal, MB_OK);
        return false;
    }
    CString program;
    if (!FindPathNoCase(folder + "/" + StoredPathToNative(launch.program), &program)) {
        WbMessageBox(IDS_NO_PLUG_IN, MB_OK);
        return false;
    }
    QStringList args;
    for (const CString& a : launch.arguments) args << Native(a);
    QProcess programmer;
    programmer.setWorkingDirectory(Native(folder));
    programmer.start(Native(program), args);
    if (!programmer.waitForStarted()) {
        WbMessageBox(IDS_NO_PLUG_IN, MB_OK);
        return false;
    }
    progress.SetStatus(IDS_PLUG_IN_FOUND);
    const QString log = In(folder, kLog);
    // Until the log appears; a programmer that ended without one has no
    // result to wait for.
    bool ended = false;
    // Each pass advances the bar, processes window events and waits up to 50 ms for the process.
    // The loop also ends when the process exits without writing a log.
    while (!QFile::exists(log) && !ended) {
        progress.StepIt();
        if (!progress.PumpMessages()) {
            programmer.kill();
            programmer.waitForFinished();
            // Cancelling kills the programmer but still returns true, since a programmer was
            // started.
            return true;
        }
        ended = programmer.waitForFinished(50);
    }
    progress.SetStatus(IDS_PROGRAMMING);
    progress.CompleteProgress();
    progress.close();
    QFile result(log);
    if (!result.open(QIODevice::ReadOnly)) {
        WbMessageBox(IDS_NO_PROGRAMMER_RESULT, MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    // Only the first 200 bytes of the log reach ReadToolLog, and its message is shown when it
    // returns false.
    const QByteArray head = result.read(200);
    CString message;
    if (!ReadToolLog(CString(head.constData(), static_cast<size_t>(head.size())), &message))
        WbMessageBox(message, MB_OK);
    if (programmer.state() != QProcess::NotRunning) programmer.waitForFinished();
    return true;
}

CQtProgrammerHost::CQtProgrammerHost(QWidget* parent) : m_parent(parent), m_previous(Install(this)) {}

CQtProgrammerHost::~CQtProgrammerHost() { Install(m_previous); }

void CQtProgrammerHost::Program(CFlowStart& start)
{
    CCircuit* design = start.GetDesign();
    if (!design) return;
    CSimulationPause pause(design);
    const CString select = LoadResString(IDS_SELECT);
    // The chooser opens when no programmer is stored or the stored text equals the localized
    // select prompt. Cancelling it abandons programming.
    if (design->m_strProgrammerChoice.empty() || design->m_strProgrammerChoice == select) {
        CProgrammingForm form = CProgrammingForm::FromDesign(*design, PlugInParentFolder(), true);
        CProgrammingDialog dialog(form, m_parent);
        if (dialog.exec() != QDialog::Accepted) return;
        form.ApplyTo(*design);
    }
    CString text;
    int code = 0;
    start.ExportBasic(text, &code);
    if (code != 0) {
        WbMessageBox(static_cast<unsigned>(code), MB_OK | (IsFlowExportWarning(code) ? MB_ICONEXCLAMATION : MB_ICONSTOP));
        // Warning codes are shown and programming goes on; any other nonzero code stops here.
        if (!IsFlowExportWarning(code)) return;
    }
    const CString folder = PlugInParentFolder();
    if (!WriteProgrammerBasic(folder, text)) return;
    // The working files are removed after the run whatever its result.
    RunChipProgrammer(*design, start.GetMicrocontrollerClass(), kProgram, m_parent);
    DeleteProgrammerFiles(folder);
}

void InstallChipProgramming(QWidget* mainWindow)
{
    // Owned by the window, so the host goes with it.
    struct Owner : QObject {
        using QObject::QObject;
        std::unique_ptr<CQtProgrammerHost> host;
    };
    // Qt deletes the Owner with its parent window, and its unique_ptr then destroys the host,
    // which hands back the previous host.
    auto* owner = new Owner(mainWindow);
    owner->host = std::make_unique<CQtProgrammerHost>(mainWindow);
}
