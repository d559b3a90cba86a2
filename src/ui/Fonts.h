// The fonts the windows' tables name, at their pixel heights at 96 DPI.
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

inline constexpr TFontDef kShellDlg8{"MS Shell Dlg", 11};
inline constexpr TFontDef kShellDlg12{"MS Shell Dlg", 16};
inline constexpr TFontDef kSansSerif8{"MS Sans Serif", 11};
inline constexpr TFontDef kSansSerif18{"Microsoft Sans Serif", 24};  // the large time figures

}  // namespace quorvel
