// What the values of the router's answers mean.
#include "upnp/SoapValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {
namespace {

// Checks how text from a router's answers becomes values: an uptime in seconds, a verdict on the
// connection status, and an external address. Each test walks a table of literal inputs and
// compares the parsed result with the expected one, using EXPECT so that a wrong row does not hide
// those after it. Text that does not fit turns into an empty optional, a refusal with a message,
// or an empty string.
TEST(SoapValuesTest, AnUptimeIsDigitsUpToTenYears) {
    struct TCase {
        const char* text;
        std::optional<std::int64_t> uptime;
    };
    // Two limits apply, one on length and one on value. Twelve characters with leading zeros still
    // read as 61, while thirteen are refused although the number is the same. 316224000 is 10 *
    // 366 * 86400, and one second more is refused.
    const TCase cases[] = {
        {"0", 0},
        {"3600", 3600},
        {"000000000061", 61},
        {"316224000", 316224000},  // ten years of 366 days
        {"316224001", std::nullopt},
        {"0000000000061", std::nullopt},  // thirteen characters
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"5 ", std::nullopt},
        {"1 000", std::nullopt},
        {"12.5", std::nullopt},
        {"0x10", std::nullopt},
        {"\xd9\xa1", std::nullopt},  // an Arabic-Indic one
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseUptime(c.text), c.uptime) << c.text;
}

TEST(SoapValuesTest, EachStatusAnswerHasItsVerdict) {
    using TKind = TStatusVerdict::TKind;
    struct TCase {
        const char* status;
        const char* uptime;
        TKind kind;
        std::string detail;
        std::int64_t seconds;
    };
    // The status is compared in any case, but as a whole: "Connected!" is not connected. Unless it
    // is connected, the uptime is ignored, so "PendingDisconnect" with 70 gives 0 seconds. In the
    // detail, a tab and the two bytes of an accented letter become three question marks, and a
    // name of 36 characters is cut to 32.
    const TCase cases[] = {
        {"Connected", "3600", TKind::Connected, "", 3600},
        {"connected", "0", TKind::Connected, "", 0},
        {"CONNECTED", "61", TKind::Connected, "", 61},
        {"Disconnected", "0", TKind::Disconnected, "Not connected (Disconnected)", 0},
        {"PendingDisconnect", "70", TKind::Disconnected, "Not connected (PendingDisconnect)", 0},
        {"Connecting", "", TKind::Disconnected, "Not connected (Connecting)", 0},
        {"Connected!", "5", TKind::Disconnected, "Not connected (Connected!)", 0},
        {"Unconfigured\t\xc3\xa9", "", TKind::Disconnected, "Not connected (Unconfigured\?\?\?)", 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "", TKind::Disconnected,
         "Not connected (ABCDEFGHIJKLMNOPQRSTUVWXYZ012345)", 0},
        {"", "5", TKind::Refused, "The router's answer has no connection status", 0},
        {"Connected", "", TKind::Refused, "The router's answer has no uptime", 0},
        {"Connected", "-5", TKind::Refused, "The router's answer has an invalid uptime", 0},
        {"Connected", "400000000", TKind::Refused, "The router's answer has an invalid uptime", 0},
    };
    for (const TCase& c : cases) {
        TStatusInfo info;
        // Both flags are set even where the text is empty, so those rows test an element that is
        // there but blank.
        info.HasStatus = true;
        info.Status = c.status;
        info.HasUptime = true;
        info.Uptime = c.uptime;
        const TStatusVerdict verdict = JudgeStatusInfo(info);
        EXPECT_EQ(verdict.Kind, c.kind) << c.status << " " << c.uptime;
        EXPECT_EQ(verdict.Detail, c.detail) << c.status << " " << c.uptime;
        EXPECT_EQ(verdict.Uptime, c.seconds) << c.status << " " << c.uptime;
    }
}

TEST(SoapValuesTest, AnExternalAddressIsStrictDottedDecimal) {
    struct TCase {
        const char* text;
        const char* value;
    };
    // An empty value means the text was refused. A leading zero is enough for that, as in "07",
    // and so is a port after the address.
    const TCase cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"10.64.0.1", "10.64.0.1"},  // behind another NAT: still its address
        {"0.0.0.0", "0.0.0.0"},
        {"203.0.113.07", ""},
        {"203.0.113", ""},
        {"203.0.113.256", ""},
        {"2001:db8::1", ""},
        {"router.example", ""},
        {"203.0.113.7:80", ""},
        {"", ""},
    };
    for (const TCase& c : cases) {
        TExternalAddressInfo info;
        info.HasAddress = true;
        info.Address = c.text;
        EXPECT_EQ(ExternalAddressValue(info), c.value) << c.text;
    }
}

}  // namespace
}  // namespace quorvel
