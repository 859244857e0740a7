/*
 * Routes every message box through one replaceable service: WbMessageBox asks MessageBoxService,
 * which falls back to a silent fake answering IDOK while none is installed. MessageBoxOffers and
 * CautiousAnswer read only the low four bits of type, the button set, so icon bits never change an
 * answer. The recording and stream fakes use them to give only an answer the box could give.
 */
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

bool MessageBoxOffers(unsigned type, int answer)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL:
        return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO:
        return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL:
        return answer == IDRETRY || answer == IDCANCEL;
    default:
        return answer == IDOK;
    }
}

int CautiousAnswer(unsigned type)
{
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

int CRecordingMessageBox::Show(const CString& text, unsigned type)
{
    int a = answer;
    bool queued = false;
    // A queued answer is consumed even when its box cannot give it.
    if (!queuedAnswers.empty()) {
        a = queuedAnswers.front();
        queuedAnswers.erase(queuedAnswers.begin());
        queued = true;
    }
    // Only a queued answer that does not fit is noted in unusable; the default answer is replaced
    // silently. Example: queued IDYES on MB_OKCANCEL is recorded as unusable and IDCANCEL is
    // returned; answer 0 on MB_OK becomes IDOK.
    if (!MessageBoxOffers(type, a)) {
        if (queued) unusable.push_back({text, type, a});
        a = CautiousAnswer(type);
    }
    shown.push_back({text, type, a});
    return a;
}

int CStreamMessageBox::Show(const CString& text, unsigned type)
{
    ++m_count;
    // simplified() trims the text and turns each run of whitespace, line breaks included, into one
    // space, so every message stays on one output line.
    const QByteArray line = FromWindows1252(std::string(text)).simplified().toUtf8();
    std::fprintf(m_stream, "%s\n", line.constData());
    std::fflush(m_stream);
    return CautiousAnswer(type);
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
