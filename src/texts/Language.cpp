/*
 * Finds texts by id in the language in use and puts values into them. UseLanguage stores an index
 * into kLanguages, which Tr uses to pick a row of the table that Indexes builds on its first call.
 */
#include "texts/Texts.h"

#include <array>
#include <atomic>
#include <iterator>

namespace quorvel {

namespace {

constexpr auto kCount = static_cast<std::size_t>(TText::Count);
using TIndex = std::array<const char*, kCount>;

// English must stay first: current starts at 0, and Tr falls back to row 0.
constexpr const TLanguage* kLanguages[] = {&kEnglish, &kGerman};
constexpr std::size_t kLanguageCount = std::size(kLanguages);

// Every language's texts by id, made once; read from any thread (the router's worker words
// its findings too).
const std::array<TIndex, kLanguageCount>& Indexes() {
    // Initialising a local static is thread-safe, so the first call may come from any thread.
    // Texts a language lacks stay null, which Tr checks for.
    static const auto indexes = [] {
        std::array<TIndex, kLanguageCount> all{};
        for (std::size_t l = 0; l < kLanguageCount; ++l)
            for (const TTextEntry& entry : kLanguages[l]->Entries)
                all[l][static_cast<std::size_t>(entry.Id)] = entry.Text;
        return all;
    }();
    return indexes;
}

std::atomic<std::size_t> current{0};  // into kLanguages

}  // namespace

std::span<const TLanguage* const> Languages() { return kLanguages; }

const TLanguage* LanguageByCode(std::string_view code) {
    for (const TLanguage* language : kLanguages)
        if (code == language->Code) return language;
    return nullptr;
}

const TLanguage& LanguageForWindows(std::uint16_t primaryLangId) {
    for (const TLanguage* language : kLanguages)
        if (language->PrimaryLangId == primaryLangId) return *language;
    return kEnglish;
}

void UseLanguage(const TLanguage& language) {
    // Compared by address: a copy of a language, or one not listed, changes nothing.
    for (std::size_t l = 0; l < kLanguageCount; ++l)
        if (kLanguages[l] == &language) current = l;
}

const TLanguage& CurrentLanguage() { return *kLanguages[current]; }

const char* Tr(TText id) {
    const auto i = static_cast<std::size_t>(id);
    if (id == TText::None || i >= kCount) return "";
    const char* text = Indexes()[current][i];
    if (text == nullptr) text = Indexes()[0][i];  // English
    return text != nullptr ? text : "";
}

// Unlike Tr, this does not fall back to English: null shows that the language itself lacks the
// text.
const char* TextOf(const TLanguage& language, TText id) {
    for (const TTextEntry& entry : language.Entries)
        if (entry.Id == id) return entry.Text;
    return nullptr;
}

// "%2 of %1" with {"5", "3"} gives "3 of 5". A number without a value vanishes, any other % stays,
// and "%10" is %1 followed by a 0. Inserted values are not scanned again, so a "%1" inside one
// stays as it is.
std::string Tr(TText id, std::initializer_list<std::string_view> values) {
    const std::string_view text = Tr(id);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) out += values.begin()[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace quorvel
