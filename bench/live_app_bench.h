// The real program for the benchmarks that run a design in its main window:
// the application made, the design file opened in a 1280 x 900 window, and
// everything closed unsaved at the end.  Message boxes are answered with
// their defaults and recorded.
#pragma once

#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "bench/main_window_bench.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

struct CLiveApp {
    // show: put the window on the screen (an offscreen run need not).
    CLiveApp(const char* programName, const QString& designFile, bool show)
    {
        EnsureApp(programName);
        app = std::make_unique<CTeskApp>();
        app->InitInstance({designFile});
        app->GetMainFrame()->resize(1280, 900);
        if (show) app->GetMainFrame()->show();
        view = app->GetActiveView();
        design = view ? view->GetDesign() : nullptr;
    }
    ~CLiveApp()
    {
        for (auto& d : app->Documents()) d->SetModifiedFlag(false);
        app->CloseAllDocuments();
        app->ExitInstance();
    }
    CRecordingMessageBox messages;
    CMessageBoxScope scope{&messages};
    std::unique_ptr<CTeskApp> app;
    CTeskView* view = nullptr;
    CCircuit* design = nullptr;
};

// The q-quantile of v (q = 1: its largest), 0 for none.
inline double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}
