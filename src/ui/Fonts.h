// The fonts the windows' tables name: the system's dialog font, and two sizes of it.
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

inline constexpr TFontDef kDialogFont{100};
inline constexpr TFontDef kStatusFont{145};     // the state's word: Online, Offline
inline constexpr TFontDef kCountdownFont{218};  // the large time figures

}  // namespace quorvel
