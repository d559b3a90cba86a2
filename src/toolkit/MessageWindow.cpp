/*
 * Ties a hidden window to its C++ object through GWLP_USERDATA: creation passes the object's
 * address, WM_NCCREATE stores it, and WndProc reads it back for later messages.
 */
#include "toolkit/MessageWindow.h"

#include "base/Text.h"
#include "toolkit/Application.h"

namespace quorvel {

TMessageWindow::TMessageWindow(TApplication& app, const char* className, void* owner,
                               std::span<const TRoute> routes)
    : app_(app), map_(routes, owner) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const std::wstring name = Widen(className);
    WNDCLASSW wc{};
    // A class name registers once per module, so a second window of that name reuses the first
    // registration.
    if (!GetClassInfoW(inst, name.c_str(), &wc)) {
        wc.lpfnWndProc = WndProc;
        wc.hInstance = inst;
        wc.lpszClassName = name.c_str();
        RegisterClassW(&wc);
    }
    // Never shown, and no owner: a top-level window of its own, in no taskbar.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, name.c_str(), name.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              inst, this);
}

TMessageWindow::~TMessageWindow() {
    if (handle_ == nullptr) return;
    // Cleared first, so the messages DestroyWindow sends, such as WM_DESTROY, get the system's
    // handling and reach no handler of an owner being torn down.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

LRESULT CALLBACK TMessageWindow::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TMessageWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    bool answered = false;
    self->app_.Guarded([&] {
        // The first table to answer ends the search: an owner's route hides the shared answer to
        // the same message.
        answered = self->map_.Answer(msg, wParam, lParam, result) || self->app_.AnswerShared(msg, wParam, lParam, result);
    });
    // Zero can be a real answer, so the flag decides, not the result.
    return answered ? result : DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace quorvel
