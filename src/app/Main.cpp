// Program entry.
#include <windows.h>

#include <cstdlib>

#include "app/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return quorvel::RunProgram(); }

// The library's verbose terminate handler would bring the whole C++ name demangler
// into the program (about 45 KB) to print a message that nobody sees.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
