// The settings record: what drives the monitor, edited by the windows, kept in the registry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

struct TOptions {
    std::array<std::uint8_t, 7> OptEnabled{};   // 0/1 switches
    std::array<std::int32_t, 7> OptTime{};      // durations; OptTime[0], the connection length, is never 0
    std::array<std::uint8_t, 3> OptSounds{};    // 1: PC speaker, 0: the wave file at the same index
    std::array<std::string, 3> OptFilenames{};  // wave file paths, UTF-8
    // What tells whether a connection is up: kThisComputer, or kTheRouter. Kept as stored,
    // so that a value this version does not know (it counts as this computer) survives a save.
    std::uint32_t ConnectionSource = 0;
    // The router's device description URL, as SSDP's LOCATION gives it; empty: look for it.
    std::string RouterLocation;
    // The language of the windows: empty for Windows' display language, else a language's
    // code ("en", "de"). A code this version does not know counts as empty and is kept.
    std::string Language;
    // 1: a Windows notification too, at the alert, the final warning and a drop; 0: none.
    std::uint8_t WindowsNotifications = 0;
    // 1: the dial is kept on the taskbar, not under Windows 11's ^ arrow (where Windows keeps
    // its icons' places in the registry); 0: where Windows and the person put it.
    std::uint8_t KeepDialOnTaskbar = 0;
};

// ConnectionSource, by value.
inline constexpr std::uint32_t kThisComputer = 0;
inline constexpr std::uint32_t kTheRouter = 1;

// OptEnabled, by index: the switch of each optional behaviour.
enum TSwitch : std::size_t {
    kFlashIcon,        // flash the tray icon near the end (OptTime[kFlashTime])
    kWarnWindow,       // open the warning window, later dismiss it (kWarnTime, kDismissTime)
    kAlertSound,       // the alert sound (kAlertTime, the kAlertEvent sound)
    kConnectSound,     // a sound when a connection comes up (the kConnectEvent sound)
    kDisconnectSound,  // a sound when it goes (the kDisconnectEvent sound)
    kKeepAlive,        // keep-alive navigations (kKeepAliveInterval)
    kReconnect,        // a navigation when a connection drops near its end (kReconnectThreshold)
};

// OptTime, by index. R is the remaining time of the connection.
enum TTime : std::size_t {
    kLength,              // the connection length: R counts down from it
    kWarnTime,            // the warning window opens when R <= this
    kDismissTime,         // and closes again when R <= this
    kAlertTime,           // the alert sound, when R <= this
    kFlashTime,           // the tray icon flashes while R < this
    kKeepAliveInterval,   // a keep-alive navigation at least this often
    kReconnectThreshold,  // a drop with R < this reconnects
};

// OptSounds and OptFilenames, by index: the three sound events.
enum TSoundEvent : std::size_t { kAlertEvent, kConnectEvent, kDisconnectEvent };

// The connection length is never 0: the dial divides by it. A length of 0, stored or typed,
// counts as one second.
constexpr std::int32_t NonZeroLength(std::int32_t seconds) { return seconds != 0 ? seconds : 1; }

// The values when nothing is stored. windowsDir is used as the system reports it, so a root
// directory ("C:\") gives a doubled backslash.
TOptions DefaultOptions(const std::string& windowsDir);

}  // namespace quorvel
