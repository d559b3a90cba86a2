#include "ui/ChgTimeForm.h"

namespace quorvel {

TFormChgTime* FormChgTime = nullptr;

namespace {
const TFormDef kFormChgTime{"QuorvelChgTimeForm", "Change Time", 209, 121, TBorder::ToolWindow,
                            {"MS Shell Dlg", 11}};
}

TFormChgTime::TFormChgTime() : TForm(kFormChgTime, {}) { CreateHandle(); }

void TFormChgTime::FormHide() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace quorvel
