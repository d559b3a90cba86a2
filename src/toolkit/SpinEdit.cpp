// The spin edit: an edit that takes a whole number, with up and down arrows beside it.
#include "toolkit/Form.h"

#include <commctrl.h>
#include "toolkit/Application.h"
#include "toolkit/CommonControls.h"

namespace quorvel {

namespace {
constexpr UINT_PTR kSpinSubclass = 1;
}

void TForm::AttachSpin(size_t index) {
    const TControlDef& c = defs_[index];
    CommonControls().SetSubclass(controls_[index], SpinEditProc, kSpinSubclass, reinterpret_cast<DWORD_PTR>(this));
    spins_[index] = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                    0, 0, 0, 0, handle_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageA(spins_[index], UDM_SETRANGE32, static_cast<WPARAM>(c.Min), c.Max);
}

// Only a number out of range is corrected; an empty field stays empty.
void TForm::SpinKillFocus(size_t index) {
    const int i = static_cast<int>(index);
    long typed = 0;
    if (ParseNumber(ControlText(i), typed) && typed != SpinValue(i)) SetSpinValue(i, SpinValue(i));
}

// The field: digits and a sign only; Enter refused with a beep, Escape ignored; a number
// outside the range put back into it when the focus leaves.
LRESULT CALLBACK TForm::SpinEditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR ref) {
    auto* form = reinterpret_cast<TForm*>(ref);
    LRESULT result = 0;
    form->app_.Guarded([&] {
        switch (msg) {
            case WM_GETDLGCODE:
                if (lParam != 0) {
                    const auto* m = reinterpret_cast<const MSG*>(lParam);
                    if (m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
                        result = DLGC_WANTMESSAGE | CommonControls().DefSubclass(wnd, msg, wParam, lParam);
                        return;
                    }
                }
                break;
            case WM_KEYDOWN:
                if (wParam == VK_RETURN) MessageBeep(MB_OK);
                if (wParam == VK_RETURN || wParam == VK_ESCAPE) return;
                break;
            case WM_CHAR:
                if (wParam == '\r' || wParam == 27) return;
                if (wParam >= ' ' && !(wParam >= '0' && wParam <= '9') && wParam != '-' && wParam != '+') {
                    MessageBeep(MB_OK);
                    return;
                }
                break;
            case WM_KILLFOCUS:
                if (const int index = form->Index(wnd); index >= 0) form->SpinKillFocus(static_cast<size_t>(index));
                break;
            case WM_NCDESTROY:
                CommonControls().RemoveSubclass(wnd, SpinEditProc, id);
                break;
            default:
                break;
        }
        result = CommonControls().DefSubclass(wnd, msg, wParam, lParam);
    });
    return result;
}

}  // namespace quorvel
