// The program whole, with a hidden browser that can never start a fetch: for the tests of a
// fault that comes back at every tick. It sends nothing anywhere.
#include <windows.h>

#include "app/Program.h"
#include "win32/Browser.h"

namespace {

class TBrowserThatCannotStart final : public quorvel::IBrowser {
public:
    void Navigate(const std::string&) override {
        throw quorvel::EBrowserError("Cannot open the Internet session (error 12029)");
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TBrowserThatCannotStart browser;
    return quorvel::RunProgram(&browser);
}
