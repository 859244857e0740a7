// fuzz-links: wb_app
// The differential edit checker (tests/app/edit_checker.h) under libFuzzer:
// the input is a sequence of canvas operations (add, wire, move, turn,
// delete, undo, redo, copy and paste, property changes, operating controls,
// passes, running and stopping), applied in the real main window
// (offscreen) to a new design; the design must then run as its own reload
// runs, every move and turn must keep the nets the pupil made, and the
// saved design must save to the same bytes once reopened.  A disagreement aborts with the operations that led to it.
#include "tests/app/edit_checker.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

// fontconfig keeps its font cache to the end of the process by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// One application and main window for the whole run (kept to the end of
// the process: deleting them at exit runs after Qt's thread storage is gone).
CTeskApp& App()
{
    static CTeskApp* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_edits";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Nothing the run does reaches the user's settings or data folder.
        static QTemporaryDir sandbox;
        const QDir root(sandbox.path());
        setenv("WB_SETTINGS_FILE", root.filePath(QStringLiteral("varnholt.ini")).toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
        auto* a = new CTeskApp;
        if (!a->InitInstance({})) std::abort();
        a->GetMainFrame()->resize(1280, 900);
        return a;
    }();
    return *app;
}

// The sequences and operations run so far, printed as the process ends
// (libFuzzer ends a timed run with exit, so the count reaches the log).
struct Tally {
    long sequences = 0;
    long operations = 0;
};

Tally& Counted()
{
    static Tally tally;
    return tally;
}

// WB_EDIT_TALLY names a file that each process appends its line to: a run
// with -fork starts one process per job, and their lines add up.
void PrintTally()
{
    std::fprintf(stderr, "edit checker: %ld sequences, %ld operations\n", Counted().sequences, Counted().operations);
    if (const char* path = std::getenv("WB_EDIT_TALLY"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%ld %ld\n", Counted().sequences, Counted().operations);
            std::fclose(f);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Message boxes are answered with their default and recorded.
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp& app = App();
    static const bool registered = (std::atexit(PrintTally), true);
    (void)registered;
    // At most 200 operations an input: longer sequences find nothing more
    // and slow the run.
    size = std::min<size_t>(size, 400);
    app.OnFileNew();
    editcheck::CEditDriver driver(app);
    Counted().operations += driver.Apply(data, size);
    ++Counted().sequences;
    const std::string why = editcheck::CheckSequence(driver);
    for (auto& d : app.Documents()) d->SetModifiedFlag(false);
    app.CloseAllDocuments();
    if (!why.empty()) {
        std::fprintf(stderr, "live and reloaded designs disagree: %s\n%s", why.c_str(), driver.Log().c_str());
        PrintTally();
        std::abort();
    }
    return 0;
}
