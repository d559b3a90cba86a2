// The application object: the title, the hidden window that carries the taskbar
// button, the message loop and the default error box. The program's entry point owns the
// one there is; every form is given it.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "texts/Texts.h"
#include "toolkit/MessageMap.h"

namespace quorvel {

class TForm;

// What the program does when Windows ends its session: done before the window Windows told
// first answers, as the process may be ended right after.
class IEndOfSession {
public:
    virtual void EndOfSession() = 0;

protected:
    ~IEndOfSession() = default;
};

class TApplication {
public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    // The application window, of the program's own class, and the program's icon (a
    // resource id) for it and every form.
    void Initialize(const char* className, WORD iconId);
    HICON Icon() const { return icon_; }
    // COM for the GUI thread, once: for what needs it (the file dialog).
    void UseCom();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // The application's own top-level window. It has no visible area; while it is
    // shown the taskbar carries one button labelled with the title.
    HWND Handle() const { return handle_; }

    // The message loop; returns after Terminate(), even where a modal loop (a menu's, say)
    // took the quit message that Terminate posted.
    void Run();
    // Handles the messages waiting now, as the loop would, and returns.
    void ProcessMessages();
    void Terminate() {
        terminated_ = true;
        PostQuitMessage(0);
    }
    // The application as a whole goes to its taskbar button, and comes back from it with
    // the windows that are still meant to be visible (a form hidden meanwhile stays hidden).
    void Minimize();
    void Restore();
    bool Minimized() const { return handle_ != nullptr && IsIconic(handle_) != FALSE; }

    // The default handler: an error box captioned with the title of the moment.
    void HandleException(const std::exception& e) { ShowErrorBox(e.what()); }
    // Runs f; an exception goes to the default handler and ends f there. Used at every
    // dispatch boundary: no C++ exception may cross a Win32 callback.
    template <class F>
    void Guarded(F&& f) noexcept {
        try {
            f();
        } catch (const std::exception& e) {
            HandleException(e);
        } catch (...) {
            ShowErrorBox(Tr(TText::UnknownError));
        }
    }
    // At most one error box is open at a time: a failure while one is open (a fault that
    // repeats at every tick, say) is not shown, and the program goes on.
    void ShowErrorBox(const std::string& text) { ShowErrorBox(text, title_); }
    void ShowErrorBox(const std::string& text, const std::string& caption);
    bool ErrorBoxOpen() const { return errorBoxOpen_; }
    // When set, errors go here (text, caption) instead of the box: tests look at them.
    std::function<void(const std::string&, const std::string&)> OnError;

    // The program's end at the end of the Windows session; none: nothing happens then.
    void SetEndOfSession(IEndOfSession* program) { endOfSession_ = program; }
    // What every top-level window of the program answers alike, after its own table: the end
    // of the Windows session (OnEndSession), whichever window Windows tells first.
    bool AnswerShared(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return shared_.Answer(msg, wParam, lParam, result);
    }

    // Forms tell the application when they appear or disappear, so that the taskbar
    // button is there exactly while one of them is visible.
    void RegisterForm(TForm* form);
    void UnregisterForm(TForm* form);
    void FormVisibilityChanged();

    // Gives the form that holds the focus its right default button, as the dialog manager
    // does in a dialog box.
    void SyncDefaultButton();

    // What the error box shows: the text, with a full stop added when its last
    // character sorts after ".".
    static std::string ErrorBoxText(const std::string& text);

private:
    static LRESULT CALLBACK AppWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool IsFormMessage(MSG& msg);
    void Dispatch(MSG& msg);

    // The application window's messages (Application.cpp), and those every window answers.
    static const TRoute Messages[];
    static const TRoute SharedMessages[];
    void OnActivate(WPARAM state, LPARAM);
    void OnClose() {}  // the taskbar button's Close: the program ends from its tray menu only
    LRESULT OnSysCommand(WPARAM command, LPARAM lParam);
    LRESULT OnSize(WPARAM kind, LPARAM lParam);
    void OnEndSession(WPARAM ending, LPARAM);

    std::string title_;
    HWND handle_ = nullptr;
    HICON icon_ = nullptr;
    bool comAsked_ = false;
    bool comInitialized_ = false;
    std::vector<TForm*> forms_;
    bool errorBoxOpen_ = false;
    bool terminated_ = false;
    HWND lastFocus_ = nullptr;
    IEndOfSession* endOfSession_ = nullptr;
    TMessageMap map_;
    TMessageMap shared_;
};

// Asks the system to take as many pages as it can out of the process's working set: the
// program runs mostly hidden, and does this whenever one of its windows goes.
inline void TrimWorkingSet() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace quorvel
