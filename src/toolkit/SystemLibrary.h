// A function of a system DLL that only some paths of the program need, loaded when first
// asked for: from the system folder only, never from the program's folder or the current
// one. The DLL stays loaded for the life of the process.
#pragma once

#include <windows.h>

#include <cstring>

namespace quorvel {

template <class Function>
Function SystemFunction(const char* dll, const char* name) {
    char path[MAX_PATH];
    const UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n + 1 + std::strlen(dll) >= MAX_PATH) return nullptr;
    path[n] = '\\';
    std::strcpy(path + n + 1, dll);
    HMODULE module = LoadLibraryA(path);
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace quorvel
