#include "platform/messagebox.h"

#include "platform/strings.h"
#include "platform/text1252.h"

namespace {

class CSilentMessageBox : public IMessageBox {
public:
    int Show(const CString&, unsigned) override { return IDOK; }
};

CSilentMessageBox g_silent;
IMessageBox* g_service = nullptr;

} // namespace

int CRecordingMessageBox::Show(const CString& text, unsigned type)
{
    shown.push_back({text, type});
    if (!queuedAnswers.empty()) {
        int a = queuedAnswers.front();
        queuedAnswers.erase(queuedAnswers.begin());
        return a;
    }
    return answer;
}

int CStreamMessageBox::Show(const CString& text, unsigned type)
{
    ++m_count;
    const QByteArray line = FromWindows1252(std::string(text)).simplified().toUtf8();
    std::fprintf(m_stream, "%s\n", line.constData());
    std::fflush(m_stream);
    switch (type & 0xF) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

IMessageBox& MessageBoxService() { return g_service ? *g_service : g_silent; }

IMessageBox* SetMessageBoxService(IMessageBox* service)
{
    IMessageBox* prev = g_service;
    g_service = service;
    return prev;
}

int WbMessageBox(const CString& text, unsigned type) { return MessageBoxService().Show(text, type); }

int WbMessageBox(unsigned stringId, unsigned type) { return WbMessageBox(LoadResString(stringId), type); }
