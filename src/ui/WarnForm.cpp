#include "ui/WarnForm.h"

namespace quorvel {

TFormWarn* FormWarn = nullptr;

namespace {
const TFormDef kFormWarn{"QuorvelWarnForm", "Warning", 137, 121, TBorder::ToolWindow, {"MS Sans Serif", 11}};
}

TFormWarn::TFormWarn() : TForm(kFormWarn, {}) { CreateHandle(); }

void TFormWarn::FormHide() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace quorvel
