// A function of a system DLL that only some paths of the program need, loaded when first
// asked for: from the system folder only, never from the program's folder or the current
// one. The DLL stays loaded for the life of the process.
#pragma once

#include <windows.h>

#include <string>

namespace quorvel {

template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, n) + L'\\' + dll;
    HMODULE module = LoadLibraryW(path.c_str());
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace quorvel
