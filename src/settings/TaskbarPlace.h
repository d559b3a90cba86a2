// The dial kept on the taskbar. Windows 11 (22H2 and later) puts a new program's icon under
// the ^ arrow and remembers each icon's place in a key of its own (INotifyIconSettings), a
// key it writes only some seconds after the icon first appears. Where the person asks for
// it, the program sets IsPromoted of its own icon to 1, looking again a few times in the
// first minute; turned off, it takes back only what it set itself. Another program's icon,
// and a place the person chose in Windows' settings while the option was off, are never
// touched: with the option off nothing is written at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "settings/RegistryBackend.h"

namespace quorvel {

// One icon Windows 11 (22H2 and later) remembers, a key of its own under HKCU\Control
// Panel\NotifyIconSettings that it writes some seconds after the icon first appears.
struct TIconSetting {
    std::string Key;             // the key's name, a number
    std::string ExecutablePath;  // the program file as Windows wrote it (a known folder may stand as its {GUID})
    std::optional<std::uint32_t> IsPromoted;  // 1: on the taskbar; missing: where Windows puts it
};

// Where Windows keeps its icons' places: the port of the rules below (win32/NotifyIconSettings
// on Windows, a test key or a fake in the tests).
class INotifyIconSettings {
public:
    virtual ~INotifyIconSettings() = default;
    // Whether Windows keeps its icons there: not Windows 10 nor Windows 11 before 22H2.
    virtual bool Exists() = 0;
    virtual std::vector<TIconSetting> Icons() = 0;
    // IsPromoted of one key; false when it was refused.
    virtual bool SetPromoted(const std::string& key, std::uint32_t value) = 0;
    // The path of a known folder by its GUID ("{6D809377-6AF0-444B-8957-A3773F02200E}");
    // nothing when the system names none.
    virtual std::optional<std::string> KnownFolder(const std::string& guid) = 0;
    // Whether two full paths name the same file as Windows compares them: case-insensitively.
    virtual bool SamePath(const std::string& a, const std::string& b) = 0;
};

// A path as Windows writes ExecutablePath, where a known folder may stand as its GUID:
// "{6D809377-6AF0-444B-8957-A3773F02200E}\Quorvel\Quorvel.exe" for Program Files. The GUID
// with its braces and what follows its backslash; nothing for a path that starts otherwise.
struct TKnownFolderPath {
    std::string Guid;
    std::string Rest;
};
std::optional<TKnownFolderPath> SplitKnownFolder(std::string_view path);

// Whether an icon's ExecutablePath names this program file (its full long path): the known
// folder resolved, then compared as Windows compares paths. A GUID that the system does not
// know names no file.
bool IsProgramFile(const std::string& executablePath, const std::string& program, INotifyIconSettings& settings);

// What to write into one of the program's icons' IsPromoted, if anything, and whether the 1
// there is the program's own doing afterwards.
struct TPromotion {
    std::optional<std::uint32_t> Write;
    bool Ours = false;
    bool operator==(const TPromotion&) const = default;
};
// The option on: anything but 1 becomes 1, the program's doing; a 1 already there stays
// whoever's it is.
TPromotion KeepPromotion(std::optional<std::uint32_t> isPromoted, bool ours);
// The option turned off: a 1 the program set goes back to 0; anything else is the person's.
TPromotion ReleasePromotion(std::optional<std::uint32_t> isPromoted, bool ours);

// The looks after the start (and after the taskbar comes back), in seconds from it.
inline constexpr int kPlaceLooks[] = {5, 10, 20, 40, 60};
// Milliseconds from the look before (the start for the first) to look number `look`; 0 once
// all are done.
unsigned PlaceLookDelay(std::size_t look);

class TTaskbarPlace {
public:
    // program: this program file's full long path. registry: where the program remembers
    // that a 1 is its own (TMark::DialPromoted, beside the settings).
    TTaskbarPlace(INotifyIconSettings& settings, IRegistryBackend& registry, std::string program);

    // Whether Windows keeps its icons' places there: the option is offered only then.
    bool Offered() { return settings_.Exists(); }
    // At the start, at each look and when the taskbar comes back, the option as it is: on,
    // the dial goes onto the taskbar; off, nothing is written.
    void Follow(bool keep) {
        if (keep) Keep();
    }
    // The person ticked the option (the dial goes onto the taskbar) or unticked it (the
    // program's own 1 is taken back).
    void Chosen(bool keep) {
        if (keep)
            Keep();
        else
            Release();
    }

private:
    void Keep() { Apply(true); }
    void Release() { Apply(false); }
    void Apply(bool keep);

    INotifyIconSettings& settings_;
    IRegistryBackend& registry_;
    const std::string program_;
};

}  // namespace quorvel
