// The resize frames' host in the program: the active design view answers
// what a frame asks while one of its handles is pressed and dragged (the
// part the view holds, the handle cursors, repaints).
#pragma once

#include "model/display/part_resize.h"

class CTeskApp;

class CViewResizeHost : public CResizeHost {
public:
    explicit CViewResizeHost(CTeskApp& app) : m_app(app) {}
    bool HasActiveView() override;
    // The part the view carries while it holds the mouse (the framed part
    // when one of its handles was pressed).
    CPart* GetCapturedPart() override;
    void SetCursor(int code) override;
    void SetForbiddenCursor() override;
    void RedrawDesign(CPartTree* design, const CRect& rect) override;

private:
    CTeskApp& m_app;
};
