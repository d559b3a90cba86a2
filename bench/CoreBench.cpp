// The core's tick, natively, on ports that do nothing: what one tick costs online and
// offline, and a whole run of ticks over 49.7 days, the tick count's wrap included. And the
// connection history's start: a two-year file read and learned from.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Log.h"
#include "history/Schedule.h"
#include "monitor/Monitor.h"
#include "settings/Options.h"

namespace quorvel {
namespace {

class TTicks final : public ITickSource {
public:
    std::uint32_t Now = 0;
    std::uint32_t TickCount() override { return Now; }
};
class TConnection final : public IConnectionTest {
public:
    bool Up = false;
    bool IsConnected() override { return Up; }
};
class TNoStatus final : public IStatusView {
public:
    void SetTimeText(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
    void SetStatusText(const std::string&) override {}
    void SetLampColor(TColor) override {}
    void SetTitle(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
    void SetSourceText(const std::string&) override {}
    void SetRouterText(const std::string&) override {}
};
class TNoTray final : public ITray {
public:
    void SetIcon(int) override {}
    void SetTip(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
    void Modify() override {}
    void Notify(TNotice, const std::string&) override {}
};
class TNoSounds final : public ISounds {
public:
    void Beep(std::uint32_t, std::uint32_t) override {}
    void Sleep(std::uint32_t) override {}
    void PlayWave(const std::string&) override {}
    void Stop() override {}
};
class TNoWarn final : public IWarnView {
public:
    void Show() override {}
    void Hide() override {}
    void SetTimeText(const std::string&) override {}
};
class TNoFetcher final : public IFetcher {
public:
    void Fetch(const std::string&) override {}
};
class TNoFailures final : public IFailures {
public:
    void Failed(TPart, const std::string&) override {}
};
class TNoRandom final : public IRandom {
public:
    int Random(int) override { return 0; }
};
class TNoRouter final : public IRouter {
public:
    TRouterStatus Latest() override { return {}; }
};
class TNoRouterMemory final : public IRouterMemory {
public:
    std::vector<std::string> Load() override { return {}; }
    void Learned(const std::vector<std::string>&) override {}
};
class TNoHistory final : public IConnectionHistory {
public:
    void Seen(const TConnectionSeen&) override {}
    void Gone(std::int64_t, bool) override {}
    void StartNotKnown(std::int64_t) override {}
    std::optional<std::int64_t> SecondsToNextCut() override { return std::nullopt; }
};

// A monitor on the default settings, as the main window runs it.
struct TRig {
    TOptions options = DefaultOptions("C:\\WINDOWS");
    TTicks ticks;
    TClock clock{ticks};
    TConnection connection;
    TNoStatus status;
    TNoTray tray;
    TNoSounds sounds;
    TNoWarn warn;
    TNoFetcher fetcher;
    TNoRandom random;
    TNoRouter router;
    TNoRouterMemory memory;
    TNoHistory history;
    TNoFailures failures;
    TMonitor monitor{options, clock, {connection, status, tray, sounds, warn, fetcher, random, router, memory, history, failures}};
    TRig() { monitor.GoOffline(); }
};

void TickOffline(benchmark::State& state) {
    TRig rig;
    for (auto _ : state) {
        rig.ticks.Now += 1000;
        rig.monitor.Tick();
    }
}
BENCHMARK(TickOffline);

void TickOnline(benchmark::State& state) {
    TRig rig;
    rig.connection.Up = true;
    rig.options.OptTime[kLength] = 1 << 30;  // a connection that never runs out
    for (auto _ : state) {
        rig.ticks.Now += 1000;
        rig.monitor.Tick();
    }
}
BENCHMARK(TickOnline);

// 2^32 ms of ticks, one a second, online throughout and across the wrap.
void FiftyDaysOfTicks(benchmark::State& state) {
    for (auto _ : state) {
        TRig rig;
        rig.connection.Up = true;
        rig.options.OptTime[kLength] = 1 << 30;
        rig.ticks.Now = 0xFFFFFFFFu - 1000 * 3600;  // the wrap an hour in
        for (std::uint32_t i = 0; i < 4294967u; ++i) {
            rig.ticks.Now += 1000;
            rig.monitor.Tick();
        }
    }
}
BENCHMARK(FiftyDaysOfTicks)->Unit(benchmark::kMillisecond)->Iterations(3);

class TMemoryFile final : public IHistoryFile {
public:
    std::string Text;
    bool Read(const std::function<void(std::string_view)>& each) override {
        each(Text);
        return true;
    }
    std::optional<std::string> Tail() override { return Text.empty() ? std::string() : Text.substr(Text.size() - 1); }
    bool Append(std::string_view bytes) override {
        Text += bytes;
        return true;
    }
    bool Replace(std::string_view bytes) override {
        Text = bytes;
        return true;
    }
    bool Drop(const std::vector<TByteRange>& ranges) override {
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) Text.erase(r->Offset, r->Size);
        return true;
    }
    bool Remove() override {
        Text.clear();
        return true;
    }
};

// Two years of a provider that cuts every twelve hours, a drop now and then: about 1,500
// lines, and what the program does with them at start: read, check for lines to drop,
// learn.
void HistoryTwoYears(benchmark::State& state) {
    constexpr std::int64_t kNow = 1797304327;
    constexpr std::int64_t kFirst = kNow - kHistoryKeepSeconds + 3600;
    TMemoryFile file;
    file.Text = kHistoryFileStart;
    std::int64_t start = kFirst - 43200;
    for (std::int64_t cut = kFirst, n = 0; cut < kNow; cut += 43200 + 3, ++n) {
        TConnectionRecord r;
        r.StartOffset = r.EndOffset = 3600;
        r.TimedBy = TTimedBy::Router;
        r.Router = "FRITZ!Box 7590";
        r.AddressBefore = "203.0.113.7";
        r.AddressAfter = "198.51.100.23";
        if (n % 50 == 7) {  // a drop, and the reconnect after it
            r.Start = start, r.End = cut - 20000, r.Ended = TConnectionEnd::Dropped;
            file.Text += HistoryLine(r);
            start = r.End + 5;
        }
        r.Start = start, r.End = cut, r.Ended = TConnectionEnd::Cut;
        file.Text += HistoryLine(r);
        start = cut + 3;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        THistoryLog log(file);
        const THistoryRead read = log.Load(kNow);
        const TSchedule schedule = LearnSchedule(read.Records);
        benchmark::DoNotOptimize(schedule.Interval);
        lines = read.Records.size();
    }
    state.SetLabel(std::to_string(lines) + " lines");
}
BENCHMARK(HistoryTwoYears)->Unit(benchmark::kMillisecond);

// 20,000 distinct lines left waiting in history-pending.csv (a fault or another program grew
// it), beside an empty history: what the start's second step costs to take them in.
void HistoryPendingLines(benchmark::State& state) {
    constexpr std::int64_t kNow = 1797304327;
    TMemoryFile waiting;
    for (std::int64_t i = 0; i < 20000; ++i) {
        TConnectionRecord r;
        r.End = kNow - 13 * 86400 + i * 56;
        r.Start = r.End - 50;
        r.StartOffset = r.EndOffset = 3600;
        waiting.Text += HistoryLine(r);
    }
    for (auto _ : state) {
        TMemoryFile file, pending = waiting;
        THistoryLog log(file, &pending);
        log.Load(kNow);
        benchmark::DoNotOptimize(log.TakePending().size());
    }
}
BENCHMARK(HistoryPendingLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
