#include "toolkit/Application.h"

#include <objbase.h>

#include <algorithm>

#include "base/Text.h"
#include "toolkit/Form.h"
#include "base/SystemLibrary.h"

namespace quorvel {

TApplication::~TApplication() {
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    if (comInitialized_) {
        if (const auto uninitialize = SystemFunction<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize"))
            uninitialize();
    }
}

// COM is needed by the file dialog alone, and ole32 with what it brings is no small load:
// it comes with the first dialog, not with the start.
void TApplication::UseCom() {
    if (comAsked_) return;
    comAsked_ = true;
    const auto initialize = SystemFunction<decltype(&CoInitialize)>(L"ole32.dll", "CoInitialize");
    comInitialized_ = initialize != nullptr && SUCCEEDED(initialize(nullptr));
}

void TApplication::Initialize(const char* className, WORD iconId) {
    if (handle_ != nullptr) return;

    const std::wstring appClass = Widen(className);
    WNDCLASSW wc{};
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    icon_ = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(iconId));
    wc.hIcon = icon_;
    wc.lpszClassName = appClass.c_str();
    RegisterClassW(&wc);
    // A zero-sized captioned pop-up: invisible on the desktop, but while shown it is
    // the one taskbar button of the program, labelled with the title.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, appClass.c_str(), Widen(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                              0, 0, nullptr, nullptr, wc.hInstance, this);
}

void TApplication::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    if (handle_ != nullptr) SetWindowTextW(handle_, Widen(title_).c_str());
}

void TApplication::Run() {
    MSG msg;
    while (!terminated_ && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void TApplication::Dispatch(MSG& msg) {
    if (!IsFormMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Whatever moved the focus (a key, a click, an accelerator), the default button follows.
    if (GetFocus() != lastFocus_) SyncDefaultButton();
}

void TApplication::SyncDefaultButton() {
    HWND focus = GetFocus();
    lastFocus_ = focus;
    if (focus == nullptr) return;
    HWND root = GetAncestor(focus, GA_ROOT);
    for (TForm* form : forms_)
        if (form->HandleAllocated() && form->Handle() == root) form->UpdateDefaultButton(focus);
}

// A key in a form goes to the form first (Tab, Enter, Escape, accelerators, Ctrl+Tab).
bool TApplication::IsFormMessage(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.hwnd == nullptr) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (TForm* form : forms_) {
        if (form->HandleAllocated() && form->Handle() == root) return form->KeyMessage(msg);
    }
    return false;
}

std::string TApplication::ErrorBoxText(const std::string& text) {
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return text + ".";
    return text;
}

void TApplication::ShowErrorBox(const std::string& text, const std::string& caption) {
    if (OnError) {
        OnError(text, caption);
        return;
    }
    // The timer ticks on inside the box's modal loop: without this a fault at every tick
    // would stack one box a second on top of the last.
    if (errorBoxOpen_) return;
    errorBoxOpen_ = true;
    MessageBoxW(GetActiveWindow(), Widen(ErrorBoxText(text)).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONERROR);
    errorBoxOpen_ = false;
}

void TApplication::RegisterForm(TForm* form) { forms_.push_back(form); }

void TApplication::UnregisterForm(TForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

// The forms go out of sight but stay visible as forms: a Hide while minimized takes one
// out of what a restore shows again.
void TApplication::Minimize() {
    if (Minimized()) return;
    for (TForm* form : forms_)
        if (form->Visible()) ShowWindow(form->Handle(), SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore() {
    if (Minimized()) ShowWindow(handle_, SW_RESTORE);
}

void TApplication::FormVisibilityChanged() {
    // A minimized application keeps its button until it is restored.
    if (handle_ == nullptr || IsIconic(handle_)) return;
    const bool any = std::any_of(forms_.begin(), forms_.end(), [](TForm* f) { return f->Visible(); });
    const bool shown = IsWindowVisible(handle_) != FALSE;
    if (any && !shown)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (!any && shown)
        ShowWindow(handle_, SW_HIDE);
}

// The application window's own messages.
constinit const TRoute TApplication::Messages[] = {
    {WM_ACTIVATE, nullptr, Routed<&TApplication::OnActivate>},
    {WM_CLOSE, nullptr, Routed<&TApplication::OnClose>},
    {WM_SYSCOMMAND, nullptr, Routed<&TApplication::OnSysCommand>},
    {WM_SIZE, nullptr, Routed<&TApplication::OnSize>},
    {WM_ENDSESSION, nullptr, Routed<&TApplication::OnEndSession>},
};

// What every window of the program hears alike: the forms' and the message windows' tables
// end here.
constinit const TRoute TApplication::SharedMessages[] = {
    {WM_ENDSESSION, nullptr, Routed<&TApplication::OnEndSession>},
};

TApplication::TApplication() : map_(Messages, this), shared_(SharedMessages, this) {}

LRESULT CALLBACK TApplication::AppWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<TApplication*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->handle_ = wnd;  // before CreateWindowExW returns: its first messages need it
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (app == nullptr) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    bool answered = false;
    app->Guarded([&] { answered = app->map_.Answer(msg, wParam, lParam, result); });
    return answered ? result : DefWindowProcW(wnd, msg, wParam, lParam);
}

// The taskbar button activates this window: the activation goes on to the top visible form.
void TApplication::OnActivate(WPARAM state, LPARAM) {
    if (LOWORD(state) == WA_INACTIVE) return;
    for (TForm* form : forms_)
        if (form->Visible()) {
            SetActiveWindow(form->Handle());
            return;
        }
}

// The taskbar button minimizes the application as a form's own button does.
LRESULT TApplication::OnSysCommand(WPARAM command, LPARAM lParam) {
    if ((command & 0xFFF0) != SC_MINIMIZE) return DefWindowProcW(handle_, WM_SYSCOMMAND, command, lParam);
    Minimize();
    return 0;
}

// Restored from the taskbar: the forms meant to be visible come back.
LRESULT TApplication::OnSize(WPARAM kind, LPARAM lParam) {
    if (kind == SIZE_RESTORED) {
        for (TForm* form : forms_)
            if (form->Visible() && !IsWindowVisible(form->Handle())) ShowWindow(form->Handle(), SW_SHOW);
    }
    return DefWindowProcW(handle_, WM_SIZE, kind, lParam);
}

// The program's end, before Windows may end the process; a session end called off ends
// nothing.
void TApplication::OnEndSession(WPARAM ending, LPARAM) {
    if (ending != FALSE && endOfSession_ != nullptr) endOfSession_->EndOfSession();
}

}  // namespace quorvel
