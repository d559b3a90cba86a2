// A caption as a person reads it: its text without the accelerator's "&", and the key the
// "&" marks. Shared by the in-process tests of the windows.
#pragma once

#include <windows.h>

#include <string>

#include "base/Text.h"

namespace quorvel::test {

// The text as drawn: without the accelerator's ampersand.
inline std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The key a caption marks with "&", lower case, in any language; 0 for none.
inline wchar_t AcceleratorOf(const std::string& text) {
    std::wstring wide = Widen(text);
    for (size_t i = 0; i + 1 < wide.size(); ++i) {
        if (wide[i] != L'&') continue;
        if (wide[i + 1] == L'&') {
            ++i;
            continue;
        }
        CharLowerBuffW(&wide[i + 1], 1);
        return wide[i + 1];
    }
    return 0;
}

}  // namespace quorvel::test
