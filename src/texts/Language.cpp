#include "texts/Texts.h"

#include <array>

namespace quorvel {

namespace {

constexpr auto kCount = static_cast<std::size_t>(TText::Count);
using TIndex = std::array<const char*, kCount>;

TIndex IndexOf(const TLanguage& language) {
    TIndex index{};
    for (const TTextEntry& entry : language.Entries) index[static_cast<std::size_t>(entry.Id)] = entry.Text;
    return index;
}

const TIndex& EnglishIndex() {
    static const TIndex index = IndexOf(kEnglish);
    return index;
}

struct TCurrent {
    const TLanguage* Language = &kEnglish;
    TIndex Index = EnglishIndex();
};

TCurrent& Current() {
    static TCurrent current;
    return current;
}

constexpr const TLanguage* kLanguages[] = {&kEnglish, &kGerman};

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
    TCurrent& current = Current();
    current.Language = &language;
    current.Index = IndexOf(language);
}

const TLanguage& CurrentLanguage() { return *Current().Language; }

const char* Tr(TText id) {
    const auto i = static_cast<std::size_t>(id);
    if (id == TText::None || i >= kCount) return "";
    const char* text = Current().Index[i];
    if (text == nullptr) text = EnglishIndex()[i];
    return text != nullptr ? text : "";
}

const char* TextOf(const TLanguage& language, TText id) {
    for (const TTextEntry& entry : language.Entries)
        if (entry.Id == id) return entry.Text;
    return nullptr;
}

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
