/*
 * Settles, for each remembered icon of the program, whether its IsPromoted must be written, and
 * writes it. Apply reads the stored mark, passes over icons that IsProgramFile rejects, lets
 * KeepPromotion or ReleasePromotion choose the write, and stores the mark last, if it changed. One
 * mark serves all the program's icons.
 */
#include "settings/TaskbarPlace.h"

#include <iterator>
#include <utility>

#include "settings/Store.h"

namespace quorvel {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
constexpr std::size_t kGuidLength = 38;
bool IsGuid(std::string_view text) {
    // The length test comes first: front() and back() need a non-empty view.
    if (text.size() != kGuidLength || text.front() != '{' || text.back() != '}') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<TKnownFolderPath> SplitKnownFolder(std::string_view path) {
    // A GUID with no backslash after it is refused too; the size test keeps index 38 within the
    // path.
    if (path.size() <= kGuidLength || path[kGuidLength] != '\\' || !IsGuid(path.substr(0, kGuidLength)))
        return std::nullopt;
    return TKnownFolderPath{std::string(path.substr(0, kGuidLength)), std::string(path.substr(kGuidLength + 1))};
}

bool IsProgramFile(const std::string& executablePath, const std::string& program, INotifyIconSettings& settings) {
    const std::optional<TKnownFolderPath> known = SplitKnownFolder(executablePath);
    if (!known) return settings.SamePath(executablePath, program);
    std::optional<std::string> folder = settings.KnownFolder(known->Guid);
    if (!folder || folder->empty()) return false;
    if (folder->back() != '\\') *folder += '\\';
    return settings.SamePath(*folder + known->Rest, program);
}

TPromotion KeepPromotion(std::optional<std::uint32_t> isPromoted, bool ours) {
    // A missing value is unequal to 1 as well, so it gets written.
    if (isPromoted == 1u) return {std::nullopt, ours};
    return {1u, true};
}

TPromotion ReleasePromotion(std::optional<std::uint32_t> isPromoted, bool ours) {
    if (ours && isPromoted == 1u) return {0u, false};
    return {std::nullopt, false};
}

unsigned PlaceLookDelay(std::size_t look) {
    if (look >= std::size(kPlaceLooks)) return 0;
    const int before = look == 0 ? 0 : kPlaceLooks[look - 1];
    // The table counts from the start, a timer from the look before: look 2 gives (20 - 10) * 1000
    // = 10000.
    return static_cast<unsigned>(kPlaceLooks[look] - before) * 1000u;
}

TTaskbarPlace::TTaskbarPlace(INotifyIconSettings& settings, IRegistryBackend& registry, std::string program)
    : settings_(settings), registry_(registry), program_(std::move(program)) {}

void TTaskbarPlace::Apply(bool keep) {
    const bool oursBefore = LoadMark(registry_, TMark::DialPromoted);
    // Windows may keep more than one key for a program (one an icon id): each is the dial's.
    bool ours = keep && oursBefore;
    for (const TIconSetting& icon : settings_.Icons()) {
        if (!IsProgramFile(icon.ExecutablePath, program_, settings_)) continue;
        const TPromotion step = keep ? KeepPromotion(icon.IsPromoted, oursBefore) : ReleasePromotion(icon.IsPromoted, oursBefore);
        if (!step.Write) continue;
        if (!settings_.SetPromoted(icon.Key, *step.Write)) {
            // Matters when releasing, where ours began as false: the mark survives, so a later
            // release tries again.
            ours = ours || oursBefore;  // what could not be taken back stays the program's
            continue;
        }
        ours = ours || step.Ours;
    }
    if (ours != oursBefore) SaveMark(registry_, TMark::DialPromoted, ours);
}

}  // namespace quorvel
