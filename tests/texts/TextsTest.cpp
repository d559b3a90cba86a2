// The language tables: every text in every language, with the same places for values and
// an accelerator where English has one; and the choice of a language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "texts/Texts.h"

namespace quorvel {
namespace {

// The places a text has for values: "%1", "%2"...
std::multiset<char> Places(const std::string& text) {
    std::multiset<char> places;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') places.insert(text[i + 1]);
    return places;
}

// Whether a text marks a key with "&" (a doubled "&&" is a plain ampersand).
bool HasAccelerator(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return true;
        ++i;
    }
    return false;
}

TEST(TextsTest, EveryLanguageHasEveryTextOnceWithTheSamePlacesAndAnAcceleratorWhereEnglishHasOne) {
    for (const TLanguage* language : Languages()) {
        SCOPED_TRACE(language->Name);
        std::set<TText> seen;
        for (const TTextEntry& entry : language->Entries) {
            EXPECT_TRUE(seen.insert(entry.Id).second) << "text " << static_cast<int>(entry.Id) << " twice";
            EXPECT_NE(entry.Id, TText::None);
        }
        for (auto id = static_cast<int>(TText::None) + 1; id < static_cast<int>(TText::Count); ++id) {
            const char* text = TextOf(*language, static_cast<TText>(id));
            const char* english = TextOf(kEnglish, static_cast<TText>(id));
            ASSERT_NE(english, nullptr) << "text " << id << " has no English";
            if (text == nullptr) {
                ADD_FAILURE() << "text " << id << " (\"" << english << "\") is missing";
                continue;
            }
            EXPECT_NE(std::string(text), "") << "text " << id;
            EXPECT_EQ(Places(text), Places(english)) << "\"" << text << "\" against \"" << english << "\"";
            EXPECT_EQ(HasAccelerator(text), HasAccelerator(english)) << "\"" << text << "\" against \"" << english << "\"";
        }
    }
}

TEST(TextsTest, ValuesFillTheirPlacesInTheLanguagesOwnOrder) {
    UseLanguage(kGerman);
    EXPECT_EQ(Tr(TText::TitleRemaining, {"1:59:59"}), "noch 1:59:59");
    EXPECT_EQ(Tr(TText::Offline), std::string("Offline"));
    UseLanguage(kEnglish);
    EXPECT_EQ(Tr(TText::TitleRemaining, {"1:59:59"}), "1:59:59 remaining");
    EXPECT_EQ(Tr(TText::TipRemaining, {}), "Quorvel -  remaining") << "a value not given leaves its place empty";
    EXPECT_EQ(Tr(TText::None), std::string(""));
}

// Windows' display language by its primary id: German in every German-speaking country,
// English where no table fits; the stored setting by its code.
TEST(TextsTest, TheLanguageForWindowsAndForTheSetting) {
    EXPECT_EQ(&LanguageForWindows(0x07), &kGerman);
    EXPECT_EQ(&LanguageForWindows(0x09), &kEnglish);
    EXPECT_EQ(&LanguageForWindows(0x0C), &kEnglish) << "French: no table yet";
    EXPECT_EQ(LanguageByCode("de"), &kGerman);
    EXPECT_EQ(LanguageByCode("en"), &kEnglish);
    EXPECT_EQ(LanguageByCode(""), nullptr);
    EXPECT_EQ(LanguageByCode("fr"), nullptr);
}

}  // namespace
}  // namespace quorvel
