// The registry accessor's rules, on the in-memory backend.
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../support/MemoryRegistry.h"
#include "../support/RegistryValues.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

using test::Dword;

// The message of the ERegistryError that f throws, or "" when it throws none.
template <class F>
std::string ErrorOf(F&& f) {
    // Only ERegistryError is turned into text. Any other exception passes through and fails the
    // test that called this.
    try {
        f();
    } catch (const ERegistryError& e) {
        return e.what();
    }
    return "";
}

TEST(RegistryOpenKey, PathsStartAtTheRootOrTheCurrentKey) {
    struct Case {
        const char* first;  // key opened before, nullptr for none
        const char* path;
        bool create;
        bool opened;
        const char* current;  // the "Where" of the current key afterwards ("" for a new key)
    };
    // A leading backslash starts the path at the root; without one it starts at the current key,
    // or at the root when no key is open. Thus Quorvel after \Software reaches Software\Quorvel,
    // while \Quorvel reaches the separate top-level key. Letter case does not matter, an empty
    // path stays on the current key, and a failed open leaves the former key current.
    const Case cases[] = {
        {nullptr, "\\Software\\Quorvel", false, true, "Software\\Quorvel"},
        {nullptr, "Software\\Quorvel", false, true, "Software\\Quorvel"},
        {nullptr, "software\\QUORVEL", false, true, "Software\\Quorvel"},
        {"\\Software", "Quorvel", false, true, "Software\\Quorvel"},
        {"\\Software", "\\Quorvel", false, true, "Quorvel"},
        {"\\Software", "", false, true, "Software"},
        {"\\Software", "", true, true, "Software"},
        {"\\Software", "Missing", false, false, "Software"},
        {"\\Software", "Missing\\Deeper", true, true, ""},
        {"\\Software", "\\Refused", true, false, "Software"},
        {"\\Software", "\\Refused", false, false, "Software"},
        {nullptr, "\\Missing", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first ? c.first : "-") + " then " + c.path);
        TMemoryRegistry backend;
        // Each key stores its own path under Where, so reading that value tells which key is
        // current. The s suffix keeps the zero byte in the literal; without it the stored data
        // would lack its terminator.
        for (const char* key : {"Software", "Software\\Quorvel", "Quorvel", "Refused"}) {
            backend.Put(key, "Where", {kRegSz, key + "\0"s});
        }
        backend.RefuseKey("Refused");
        {
            // The inner scope destroys the accessor before the count of open keys is taken below.
            TRegistry reg(backend);
            if (c.first) {
                ASSERT_TRUE(reg.OpenKey(c.first, false));
            }
            EXPECT_EQ(reg.OpenKey(c.path, c.create), c.opened);
            // This is read after failed opens too, where it must still come from the former key. A
            // newly made key has no Where and reads as an empty string, as does an accessor with
            // no key open.
            EXPECT_EQ(reg.ReadString("Where"), c.current);
        }
        EXPECT_EQ(backend.OpenKeys(), 0u) << "the accessor closes its key when it goes";
        // Only the Missing\Deeper row meets all three conditions: creation asked for, the open
        // succeeded, and the key is new. It also shows that the missing parent is made along the
        // way.
        EXPECT_EQ(backend.KeyExists("Software\\Missing\\Deeper"), c.create && c.opened && *c.current == 0);
    }
}

TEST(RegistryOpenKey, ClosesThePreviousKeyOnlyWhenTheNewOneOpened) {
    TMemoryRegistry backend;
    backend.Put("Software\\Quorvel", "V", Dword(1));
    TRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    // The count stays at 1 because \Software is still open. The relative open of Quorvel that
    // follows depends on that, and then swaps one handle for the other.
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(backend.OpenKeys(), 1u);
    ASSERT_TRUE(reg.OpenKey("Quorvel", false));
    EXPECT_EQ(backend.OpenKeys(), 1u);
    reg.SetRootKey(TRootKey::CurrentUser);
    EXPECT_NE(reg.CurrentKey(), kNoKey) << "setting the same root keeps the key";
    reg.CloseKey();
    // Closing a second time must do nothing.
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), kNoKey);
    EXPECT_EQ(backend.OpenKeys(), 0u);
}

// A key that policy makes read-only opens for reading alone; a key opened for reading takes
// no write, whatever the key allows.
TEST(RegistryOpenKey, ReadOnly) {
    TMemoryRegistry backend;
    backend.Put("Software\\Policy", "V", Dword(1));
    backend.Put("Software\\Quorvel", "V", Dword(2));
    backend.ReadOnlyKey("Software\\Policy");
    TRegistry reg(backend);
    // OpenKey fails here even when it is not asked to create, so it needs more than read access. A
    // caller that only reads such a key has to use OpenKeyReadOnly.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Policy", false));
    EXPECT_FALSE(reg.OpenKey("\\Software\\Policy", true));
    for (const char* key : {"\\Software\\Policy", "\\Software\\Quorvel"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reg.OpenKeyReadOnly(key));
        EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("V", 3); }), "Failed to set data for 'V'");
        EXPECT_FALSE(reg.DeleteValue("V"));
        // The keys hold 1 and 2, so a 3 here would mean that the refused write got through.
        EXPECT_NE(reg.ReadInteger("V"), 3);
    }
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Missing"));
    EXPECT_FALSE(backend.KeyExists("Software\\Missing")) << "a read makes no key";
}

// One stored value read both as an integer and as a string. An empty error text means that the
// read must succeed and its result is compared; otherwise the message must match and the result is
// ignored.
struct ReadCase {
    const char* what;
    std::optional<TRegValue> stored;
    std::int32_t integer;
    const char* integerError;
    std::string text;
    const char* textError;
};

const char* const kFailedToGet = "Failed to get data for 'V'";
const char* const kInvalidType = "Invalid data type for 'V'";

// Lists of strings: each to its zero byte, the list to an empty one or to the end.
TEST(RegistryRead, StringLists) {
    const struct {
        const char* what;
        std::optional<TRegValue> stored;
        std::vector<std::string> strings;
        const char* error;
    } cases[] = {
        {"two, blanks kept", TRegValue{kRegMultiSz, "Hostile IGD\0uuid:1\0\0"s}, {"Hostile IGD", "uuid:1"}, ""},
        {"no closing empty string", TRegValue{kRegMultiSz, "a\0b\0"s}, {"a", "b"}, ""},
        {"no zero at all", TRegValue{kRegMultiSz, "a"}, {"a"}, ""},
        {"ends at the empty string", TRegValue{kRegMultiSz, "a\0\0b\0\0"s}, {"a"}, ""},
        {"empty list", TRegValue{kRegMultiSz, "\0"s}, {}, ""},
        {"no data", TRegValue{kRegMultiSz, ""}, {}, ""},
        {"missing", std::nullopt, {}, ""},
        {"a string", TRegValue{kRegSz, "a b\0"s}, {}, kInvalidType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        if (c.stored) backend.Put("Software\\Quorvel", "V", *c.stored);
        TRegistry reg(backend);
        // Creation is asked for because in the missing row nothing has been put, so the key does
        // not exist yet.
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel", true));
        // When ReadStrings throws, the assignment never happens and the list stays empty, which is
        // what the row with a plain string expects.
        std::vector<std::string> strings;
        EXPECT_EQ(ErrorOf([&] { strings = reg.ReadStrings("V"); }), c.error);
        EXPECT_EQ(strings, c.strings);
        EXPECT_EQ(reg.ValueType("V"), c.stored ? c.stored->Type : kRegNone);
    }
}

// Reading an integer checks size before type: more than 4 bytes fails to get the data, and a wrong
// type of 4 bytes or fewer is an invalid type. So the 3-byte string 12 and the 6-byte string 12345
// give different messages. A short dword is filled up with zero bytes: 05 01 reads as 0x105.
// Reading a string accepts missing or empty data as an empty string, whatever its type, stops at
// the first zero byte, and leaves %WINDIR% unexpanded.
TEST(RegistryRead, TypeAndSizeChecks) {
    // A mebibyte without a closing zero: the text must come back whole, so its length cannot be
    // capped by a small fixed buffer.
    const std::string huge(1 << 20, 'x');
    const ReadCase cases[] = {
        {"dword", Dword(42), 42, "", "", kInvalidType},
        {"negative dword", Dword(0xFFFFFFFBu), -5, "", "", kInvalidType},
        {"short dword", TRegValue{kRegDword, "\x05\x01"s}, 0x105, "", "", kInvalidType},
        {"empty dword", TRegValue{kRegDword, ""}, 0, "", "", ""},
        {"missing", std::nullopt, 0, kFailedToGet, "", ""},
        {"8 bytes", TRegValue{kRegQword, std::string(8, '\0')}, 0, kFailedToGet, "", kInvalidType},
        {"8-byte dword", TRegValue{kRegDword, std::string(8, '\0')}, 0, kFailedToGet, "", kInvalidType},
        {"4-byte binary", TRegValue{kRegBinary, "\1\0\0\0"s}, 0, kInvalidType, "", kInvalidType},
        {"short string", TRegValue{kRegSz, "12\0"s}, 0, kInvalidType, "12", ""},
        {"long string", TRegValue{kRegSz, "12345\0"s}, 0, kFailedToGet, "12345", ""},
        {"no terminating zero", TRegValue{kRegSz, "C:\\a.wav"}, 0, kFailedToGet, "C:\\a.wav", ""},
        {"ends at the first zero", TRegValue{kRegSz, "C:\\a\0b\0"s}, 0, kFailedToGet, "C:\\a", ""},
        {"leading zero", TRegValue{kRegSz, "\0abc\0"s}, 0, kFailedToGet, "", ""},
        {"expandable", TRegValue{kRegExpandSz, "%WINDIR%\\x.wav\0"s}, 0, kFailedToGet, "%WINDIR%\\x.wav", ""},
        {"empty string", TRegValue{kRegSz, ""}, 0, kInvalidType, "", ""},
        {"huge string", TRegValue{kRegSz, huge}, 0, kFailedToGet, huge, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        // This second value makes the key exist in the missing row as well; the open below does
        // not create it and would otherwise fail.
        backend.Put("Software\\Quorvel", "Other", Dword(7));
        if (c.stored) backend.Put("Software\\Quorvel", "V", *c.stored);
        TRegistry reg(backend);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel", false));
        std::int32_t integer = 0;
        EXPECT_EQ(ErrorOf([&] { integer = reg.ReadInteger("V"); }), c.integerError);
        if (*c.integerError == 0) {
            EXPECT_EQ(integer, c.integer);
            // ReadBool takes any number but 0 as true, so -5 and 0x105 count as true.
            EXPECT_EQ(reg.ReadBool("V"), c.integer != 0);
        }
        // A starting text that no row expects, so that an empty result is known to come from
        // ReadString.
        std::string text = "unset";
        EXPECT_EQ(ErrorOf([&] { text = reg.ReadString("V"); }), c.textError);
        if (*c.textError == 0) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(RegistryWrite, StoresTypesAndBytes) {
    TMemoryRegistry backend;
    TRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel", true));
    reg.WriteInteger("Int", -2);
    reg.WriteBool("On", true);
    reg.WriteBool("Off", false);
    reg.WriteString("Text", "C:\\x y.wav");
    reg.WriteString("Empty", "");
    reg.WriteStrings("List", {"Hostile IGD", "", "b"});
    reg.WriteStrings("None", {});
    // For a value that was not stored this gives a default TRegValue, so the checks can read Type
    // and Data without testing an optional each time.
    const auto stored = [&](const char* name) { return backend.Get("Software\\Quorvel", name).value_or(TRegValue{}); };
    EXPECT_EQ(stored("Int").Type, kRegDword);
    // -2 is 0xFFFFFFFE, stored with its lowest byte first.
    EXPECT_EQ(stored("Int").Data, "\xFE\xFF\xFF\xFF"s);
    EXPECT_EQ(stored("On").Data, Dword(1).Data);
    EXPECT_EQ(stored("Off").Data, Dword(0).Data);
    EXPECT_EQ(stored("Text").Type, kRegSz);
    EXPECT_EQ(stored("Text").Data, "C:\\x y.wav\0"s);
    EXPECT_EQ(stored("Empty").Data, "\0"s);
    EXPECT_EQ(stored("List").Type, kRegMultiSz);
    EXPECT_EQ(stored("List").Data, "Hostile IGD\0b\0\0"s) << "an empty string would end the list: left out";
    // An empty list is one zero byte, the form that ReadStrings reads back as an empty list.
    EXPECT_EQ(stored("None").Data, "\0"s);

    // Value names match whatever their letter case: int deletes Int, and so the second call finds
    // nothing.
    EXPECT_TRUE(reg.DeleteValue("int"));
    EXPECT_FALSE(reg.DeleteValue("Int")) << "nothing left to delete";
    EXPECT_FALSE(backend.Get("Software\\Quorvel", "Int"));
}

TEST(RegistryWrite, RefusedWritesAndNoKeyOpen) {
    TMemoryRegistry backend;
    backend.RefuseWrite("V");
    TRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel", true));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("V", 1); }), "Failed to set data for 'V'");
    EXPECT_EQ(ErrorOf([&] { reg.WriteBool("V", true); }), "Failed to set data for 'V'");
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("V", "x"); }), "Failed to set data for 'V'");

    // W is written while the key is open, so the failures after CloseKey come from the closed key
    // and not from a missing or refused value.
    reg.WriteInteger("W", 1);
    reg.CloseKey();
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("W", 1); }), "Failed to set data for 'W'");
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("W", "x"); }), "Failed to set data for 'W'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("W"); }), "Failed to get data for 'W'");
    // With no key open a string reads as empty without an error, whereas the integer read above
    // throws. The caller cannot tell this from a stored empty string.
    EXPECT_EQ(reg.ReadString("W"), "");
    EXPECT_FALSE(reg.DeleteValue("W"));
    // The delete without an open key must have left the stored value alone.
    EXPECT_TRUE(backend.Get("Software\\Quorvel", "W"));
}

}  // namespace
}  // namespace quorvel
