// The program whole, with a fetcher that can never start a fetch: for the tests of a
// fault that comes back at every tick. It sends nothing anywhere.
#include <windows.h>

#include "app/Program.h"
#include "win32/Fetcher.h"

namespace {

class TFetcherThatCannotStart final : public quorvel::IFetcher {
public:
    void Fetch(const std::string&) override {
        throw quorvel::EFetchError("Cannot open the Internet session (error 12029)");
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TFetcherThatCannotStart fetcher;
    return quorvel::RunProgram(&fetcher);
}
