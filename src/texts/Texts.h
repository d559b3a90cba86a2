// Every text a person sees, by its id, and the languages that have them: one table a
// language (English.cpp, German.cpp), chosen once at start and again whenever the setting
// changes. A text with places for values marks them %1 to %9; every language has the same
// places, in its own order. Stored data (the registry, history.csv) takes no text from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

enum class TText : std::uint16_t {
    None,  // no text: ""
    // The program's name, and its name with its version.
    AppName, AppVersion,
    // The main window: its buttons and hints.
    Save, Close, SaveHint, CloseHint, TimeHint, LocationHint, ChartHint, OpenLogHint, CopyHint,
    // Its pages.
    StatusTab, StatusGroup, TimePlaceholder, StatusUnknown, TimerGroup, LengthIs, LengthHours, LengthMinutes,
    LengthSeconds,
    AlertsTab, FlashSwitch, FlashLabel, WarnSwitch, WarnLabel, AlertSoundSwitch, AlertSpeaker, AlertWave,
    ConnectSoundSwitch, ConnectSpeaker, ConnectWave, DisconnectSoundSwitch, DisconnectSpeaker, DisconnectWave,
    AlertWaveLabel, ConnectWaveLabel, DisconnectWaveLabel, Browse,
    KeepAliveTab, KeepAliveSwitch, ReconnectSwitch, ReconnectLabel,
    OtherTab, RunAtStartup, SourceGroup, SourceComputer, SourceRouter, RouterAddress, LanguageLabel,
    LanguageWindows, DialOnTaskbar,
    HistoryTab, OpenLog, CopySummary, UseLength, SettingsNote,
    WaveDialogTitle, WaveDialogFilter,
    // The Change Time dialog.
    ChgTimeCaption, ChgTimeGroup, Ok, Cancel, OkHint, CancelHint, Hours, Minutes, Seconds,
    // The warning window.
    WarnCaption, WarnGroup, WarnRemaining, WarnOkHint,
    // The tray: its menu, its tip.
    ShowCommand, HideCommand, ExitCommand, TipStarting, TipRemaining, TipOffline,
    // Its Windows notifications, and their switch on the alerts page.
    NoticeAlertTitle, NoticeDropTitle, NoticeEnds, NoticeDropped, NoticeFlappingTitle, NoticeFlapping,
    NoticeWelcomeTitle, NoticeWelcome, NoticeWelcomeKeep,
    NotifySwitch,
    // Two texts said as one, the first before the second: a label and its value in a
    // notification, the History chart's sentences to a screen reader.
    Joined,
    // The status and the title.
    Online, Offline, TitleRemaining, TimedBySchedule,
    // The session's and the program's messages.
    HistoryNotWritten, HistoryNotKept, HistoryFolderUnusable, HistoryNoFolder, NoCsvProgram, CannotOpen, ClipboardBusy,
    StillRunning,
    // The History page's words and the summary copied from it.
    SecondsN, MinutesN, HoursN, HoursMinutes, DailyAt, CutsEvery, CutsEveryDaily, CutsEveryIrregular,
    CutsEveryDailyIrregular, CutsDaily, NoRegularInterval, OneCutSeen, CutsSeen, NoCutYet, CountsNone, CountsLine,
    CountsLineLongest, OneConnection, ConnectionsN, NoCuts, OneCut, CutsN, LengthFits, LengthLearned, UseLearned,
    TooIrregular, SummaryHeading, SummaryColumns, StillUp, UpBeforeSeen, AddressChange, EndedCut, EndedDropped,
    EndedRunning, EndedRouterReconnect, EndedLong, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, DayOfMonth,
    // The router: what it says, and what times the countdown by it.
    LookingForRouter, RouterAddressUnsteady, RouterNoUptime, TimedFromStart, TimedFromReconnect, OwnUptimeNote, RouterNoConnection, NoAnswerComputer, TimedBy, TimedByTheRouter, RouterAsking, RouterNotStarted, RouterNoSockets, RouterNoSearch, RouterNoneAnswered, RouterNotHttpUrl, RouterNoXmlReader, RouterDescriptionNotXml, RouterNoService, RouterNoControl, RouterElsewhere, RouterAnswerNotXml, RouterFailed, DescriptionNotInTime, AnswerNotInTime, DescriptionTooLong, AnswerTooLong, DescriptionNotHttp, AnswerNotHttp, DescriptionCutShort, AnswerCutShort, CannotFindHost, HostNotLocal, NoAnswerFrom, RouterHttpStatus, ConnectedFor,
    // The settings' and the keep-alive's errors.
    RegistryGetFailed, RegistryInvalidType, RegistrySetFailed, FetchBadAddress, FetchNoSession, FetchNotStarted, SoundsNotStarted,
    SoapNoStatus, SoapNoUptime, SoapBadUptime, NotConnected, UnknownError, CommonControlsMissing,
    Count
};

struct TTextEntry {
    TText Id;
    const char* Text;  // UTF-8
};

struct TLanguage {
    const char* Code;            // "en", "de": the stored setting
    const char* Name;            // in the language itself: "English", "Deutsch"
    std::uint16_t PrimaryLangId;  // Windows' primary language id: 0x09, 0x07
    std::span<const TTextEntry> Entries;
};

extern const TLanguage kEnglish;
extern const TLanguage kGerman;

// Every language, English first.
std::span<const TLanguage* const> Languages();
const TLanguage* LanguageByCode(std::string_view code);
// The language for Windows' display language (its primary id): English where none fits.
const TLanguage& LanguageForWindows(std::uint16_t primaryLangId);

// The language the texts come from; English until another is chosen.
void UseLanguage(const TLanguage& language);
const TLanguage& CurrentLanguage();

// A text in the current language; a text the language lacks comes in English.
const char* Tr(TText id);
// With its places filled: %1 by the first value, and so on.
std::string Tr(TText id, std::initializer_list<std::string_view> values);
// A text of a given language.
const char* TextOf(const TLanguage& language, TText id);

}  // namespace quorvel
