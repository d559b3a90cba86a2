// Registry values as the tests store them: their types and their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/RegistryBackend.h"

namespace quorvel::test {

// A REG_DWORD's four bytes, least significant first.
inline std::string DwordBytes(std::uint32_t v) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

inline TRegValue Dword(std::uint32_t v) { return {kRegDword, DwordBytes(v)}; }

// A REG_SZ with its terminating zero.
inline TRegValue Sz(const std::string& s) { return {kRegSz, s + '\0'}; }

}  // namespace quorvel::test
