#include "toolkit/MessageWindow.h"

#include "base/Text.h"
#include "toolkit/Application.h"

namespace quorvel {

TMessageWindow::TMessageWindow(TApplication& app, const char* className, void* owner,
                               std::span<const TRoute> routes)
    : app_(app), owner_(owner), routes_(routes) {
    // The registered messages are known before the window can receive one.
    for (const TRoute& route : routes_)
        ids_.push_back(route.Registered != nullptr ? RegisterWindowMessageA(route.Registered) : route.Message);
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const std::wstring name = Widen(className);
    WNDCLASSW wc{};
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
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

LRESULT CALLBACK TMessageWindow::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TMessageWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self == nullptr || msg == 0) return DefWindowProcW(wnd, msg, wParam, lParam);
    for (size_t i = 0; i < self->ids_.size(); ++i) {
        if (self->ids_[i] != msg) continue;
        LRESULT result = 0;
        self->app_.Guarded([&] { result = self->routes_[i].Handler(self->owner_, wParam, lParam); });
        return result;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace quorvel
