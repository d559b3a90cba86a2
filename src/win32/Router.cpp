#include "win32/Router.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/Lock.h"
#include "monitor/RouterJudge.h"
#include "win32/Http.h"
#include "win32/Ssdp.h"
#include "win32/XmlLite.h"
#include "settings/Durations.h"
#include "texts/Texts.h"
#include "upnp/Ascii.h"
#include "upnp/SoapValues.h"
#include "upnp/UpnpDocuments.h"

// One worker thread asks the router, one request at a time; Latest only copies what it
// found last. Every wait of the worker (a reply, a connect, the pause between two
// questions) gives way to the stop event within ~50 ms; only the lookup of a host name set
// by hand cannot be cut short. So destruction never waits for the worker: it says stop and
// goes, and the worker, which holds the shared state by reference count, ends by itself.

namespace quorvel {

namespace {

using TState = TRouterStatus::TState;

constexpr std::size_t kMaxDescription = 64 * 1024;
constexpr std::size_t kMaxAnswer = 16 * 1024;
// Floors, so that options of zero make a slow client and not a spinning one.
constexpr DWORD kMinPollMs = 10;
constexpr DWORD kMinTimeoutMs = 10;
constexpr DWORD kMaxBackoffMs = 5 * 60 * 1000;

// What failed to come: the router's description or its answer.
enum class TDocument { Description, Answer };

std::string FailureText(THttpOutcome outcome, TDocument document, const std::string& host) {
    const bool description = document == TDocument::Description;
    switch (outcome) {
        case THttpOutcome::NotInTime:
            return Tr(description ? TText::DescriptionNotInTime : TText::AnswerNotInTime);
        case THttpOutcome::TooLong:
            return Tr(description ? TText::DescriptionTooLong : TText::AnswerTooLong);
        case THttpOutcome::NotHttp:
            return Tr(description ? TText::DescriptionNotHttp : TText::AnswerNotHttp);
        case THttpOutcome::CutShort:
            return Tr(description ? TText::DescriptionCutShort : TText::AnswerCutShort);
        case THttpOutcome::NoHost:
            return Tr(TText::CannotFindHost, {host});
        case THttpOutcome::NotLocal:
            return Tr(TText::HostNotLocal, {host});
        case THttpOutcome::Complete:
        case THttpOutcome::Stopped:
        case THttpOutcome::NoConnection:
        case THttpOutcome::NoAnswer:
            break;
    }
    return Tr(TText::NoAnswerFrom, {host});
}

std::string StatusCodeText(int status) { return Tr(TText::RouterHttpStatus, {std::to_string(status)}); }

bool SameHost(const THttpUrl& a, const THttpUrl& b) { return a.Port == b.Port && EqualNoCase(a.Host, b.Host); }

// A question without arguments to a WAN connection service.
std::string ActionEnvelope(const std::string& serviceType, const char* action) {
    return "<?xml version=\"1.0\"?>\r\n"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<s:Body><u:" +
           std::string(action) + " xmlns:u=\"" + serviceType + "\"></u:" + action + "></s:Body></s:Envelope>\r\n";
}

}  // namespace

// What the router client shares with its worker. Whoever lets go of it last frees it.
struct TRouterShared : TWorkerShared {
    TRouterOptions options;
    TKernelHandle stop;    // manual-reset: the end
    TRouterStatus status;  // under lock
};

namespace {

// The worker's own state: where the router is and how it is asked.
class TAsker {
public:
    explicit TAsker(TRouterShared& shared)
        : s_(shared), discover_(shared.options.Location.empty()), location_(shared.options.Location),
          timeout_(std::max(shared.options.TimeoutMs, kMinTimeoutMs)) {}

    void Run() {
        const DWORD poll = std::max(s_.options.PollMs, kMinPollMs);
        DWORD wait = poll;
        do {
            unreachable_ = false;
            try {
                if (!controls_.empty() || FindControl()) Ask();
            } catch (...) {
                Forget();
                Report(TState::NoAnswer, Tr(TText::RouterFailed));
            }
            // A name that does not resolve, or an address off the local network, will not
            // change in a few seconds: asked again ever later, up to every few minutes.
            wait = unreachable_ ? std::max(poll, std::min(wait * 2, kMaxBackoffMs)) : poll;
        } while (WaitForSingleObject(s_.stop.get(), wait) == WAIT_TIMEOUT);
    }

private:
    struct TControl {
        THttpUrl Url;
        std::string ServiceType;
    };

    THttpResponse Exchange(const THttpRequest& request) {
        THttpResponse response = HttpExchange(request);
        if (response.Outcome == THttpOutcome::NoHost || response.Outcome == THttpOutcome::NotLocal) unreachable_ = true;
        return response;
    }

    // The router's control URL from its description, found first when need be.
    bool FindControl() {
        if (location_.empty()) {
            const TSearchResult found =
                SearchGateway(s_.options.SearchAddress, s_.options.SearchPort, timeout_, s_.stop.get());
            switch (found.Outcome) {
                case TSearchOutcome::Found:
                    location_ = found.Location;
                    break;
                case TSearchOutcome::Stopped:
                    return false;
                case TSearchOutcome::NothingFound:
                    Report(TState::NoAnswer, Tr(TText::RouterNoneAnswered));
                    return false;
                case TSearchOutcome::Failed:
                    Report(TState::NoAnswer, Tr(TText::RouterNoSearch));
                    return false;
            }
        }
        const auto url = ParseHttpUrl(location_);
        if (!url) return Fail(Tr(TText::RouterNotHttpUrl));

        THttpRequest request;
        request.Url = *url;
        request.MaxBody = kMaxDescription;
        request.TimeoutMs = timeout_;
        request.Stop = s_.stop.get();
        request.LocalOnly = true;
        const THttpResponse response = Exchange(request);
        if (response.Outcome == THttpOutcome::Stopped) return false;
        if (response.Outcome != THttpOutcome::Complete)
            return Fail(FailureText(response.Outcome, TDocument::Description, url->Host));
        if (response.Status != 200) return Fail(StatusCodeText(response.Status));

        TDeviceDescription description;
        switch (ReadXml(response.Body, [&](IXmlEvents& xml) { return ReadDeviceDescription(xml, description); })) {
            case TXmlRead::Read:
                break;
            case TXmlRead::NotXml:
                return Fail(Tr(TText::RouterDescriptionNotXml));
            case TXmlRead::NoReader:
                return Fail(Tr(TText::RouterNoXmlReader));
        }
        if (!description.Name.empty() || !description.Udn.empty()) {
            TLock lock(s_.lock);
            if (!description.Name.empty()) s_.status.Name = description.Name;
            s_.status.Udn = description.Udn;
        }
        if (description.Services.empty()) return Fail(Tr(TText::RouterNoService));
        // A description may name any host: a service is only asked on the one it came from.
        // The first service's fault is the one told when no service can be asked.
        const char* fault = nullptr;
        for (const TWanService& service : description.Services) {
            const auto control = ParseHttpUrl(
                ResolveUrl(description.UrlBase.empty() ? location_ : description.UrlBase, service.ControlUrl));
            const char* why = !control ? Tr(TText::RouterNoControl) : !SameHost(*control, *url) ? Tr(TText::RouterElsewhere) : nullptr;
            if (why == nullptr)
                controls_.push_back(TControl{*control, service.ServiceType});
            else if (fault == nullptr)
                fault = why;
        }
        if (controls_.empty()) return Fail(fault);
        return true;
    }

    // What one service answered.
    struct TReply {
        enum class TKind { Stopped, Failed, Refused, Disconnected, Connected } Kind;
        std::string Detail;
        std::uint32_t Tick = 0;
        std::int64_t Uptime = 0;
        std::string ExternalAddress = {};  // Connected: as the service told it, or empty
    };

    // Every WAN service is asked in the description's order until one says it is
    // connected: that one counts. Without one, the first that said it is not connected
    // counts, and without that the first service's reply.
    void Ask() {
        std::optional<TReply> first, disconnected;
        for (const TControl& control : controls_) {
            TReply reply = AskOne(control);
            if (reply.Kind == TReply::TKind::Stopped) return;
            if (reply.Kind == TReply::TKind::Connected) {
                // The external address is asked of the connected service alone; whatever
                // becomes of that question, the service stays connected.
                if (!ExternalAddress(control, reply.ExternalAddress)) return;
                return Take(reply);
            }
            if (reply.Kind == TReply::TKind::Disconnected && !disconnected) disconnected = reply;
            if (!first) first = std::move(reply);
        }
        Take(disconnected ? *disconnected : *first);
    }

    void Take(const TReply& reply) {
        switch (reply.Kind) {
            case TReply::TKind::Stopped:
                return;
            case TReply::TKind::Failed:
                Fail(reply.Detail);
                return;
            case TReply::TKind::Refused:
                return Refuse(reply.Tick, reply.Detail);
            case TReply::TKind::Disconnected:
                return Answer(reply.Tick, TState::Disconnected, reply.Detail);
            case TReply::TKind::Connected:
                return Answer(reply.Tick, TState::Connected, reply.Detail, reply.Uptime, reply.ExternalAddress);
        }
    }

    // One question without arguments, with the same deadline and cap for each.
    THttpResponse Post(const TControl& control, const char* action) {
        THttpRequest request;
        request.Method = "POST";
        request.Url = control.Url;
        request.Headers = "Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + control.ServiceType + "#" +
                          action + "\"\r\n";
        request.Body = ActionEnvelope(control.ServiceType, action);
        request.MaxBody = kMaxAnswer;
        request.TimeoutMs = timeout_;
        request.Stop = s_.stop.get();
        request.LocalOnly = true;
        return Exchange(request);
    }

    TReply AskOne(const TControl& control) {
        using TKind = TReply::TKind;
        const THttpResponse response = Post(control, "GetStatusInfo");
        if (response.Outcome == THttpOutcome::Stopped) return {TKind::Stopped, {}};
        if (response.Outcome != THttpOutcome::Complete)
            return {TKind::Failed, FailureText(response.Outcome, TDocument::Answer, control.Url.Host)};

        const std::uint32_t tick = GetTickCount();
        if (response.Status != 200) return {TKind::Refused, StatusCodeText(response.Status), tick};
        TStatusInfo info;
        switch (ReadXml(response.Body, [&](IXmlEvents& xml) { return ReadStatusInfo(xml, info); })) {
            case TXmlRead::Read:
                break;
            case TXmlRead::NotXml:
                return {TKind::Refused, Tr(TText::RouterAnswerNotXml), tick};
            case TXmlRead::NoReader:
                return {TKind::Refused, Tr(TText::RouterNoXmlReader), tick};
        }
        const TStatusVerdict verdict = JudgeStatusInfo(info);
        switch (verdict.Kind) {
            case TStatusVerdict::TKind::Refused:
                return {TKind::Refused, verdict.Detail, tick};
            case TStatusVerdict::TKind::Disconnected:
                return {TKind::Disconnected, verdict.Detail, tick};
            case TStatusVerdict::TKind::Connected:
                break;
        }
        return {TKind::Connected, Tr(TText::ConnectedFor, {ClockText(verdict.Uptime)}), tick, verdict.Uptime};
    }

    // The service's answer to GetExternalIPAddress: an IPv4 address, or empty when it gave
    // none (no answer, a fault, anything else). False when told to stop meanwhile.
    bool ExternalAddress(const TControl& control, std::string& address) {
        address.clear();
        const THttpResponse response = Post(control, "GetExternalIPAddress");
        if (response.Outcome == THttpOutcome::Stopped) return false;
        if (response.Outcome != THttpOutcome::Complete || response.Status != 200) return true;
        TExternalAddressInfo info;
        if (ReadXml(response.Body, [&](IXmlEvents& xml) { return ReadExternalAddress(xml, info); }) == TXmlRead::Read)
            address = ExternalAddressValue(info);
        return true;
    }

    // Next time from the start: the search, or the Location set by hand.
    void Forget() {
        controls_.clear();
        if (discover_) location_.clear();
    }

    bool Fail(const std::string& detail) {
        Forget();
        Report(TState::NoAnswer, detail);
        return false;
    }

    // The router answered, and the answer is of no use.
    void Refuse(std::uint32_t tick, const std::string& detail) {
        Forget();
        Answer(tick, TState::NoAnswer, detail);
    }

    void Report(TState state, const std::string& detail) {
        TLock lock(s_.lock);
        s_.status.State = state;
        s_.status.Uptime = 0;
        s_.status.ExternalAddress.clear();
        s_.status.Detail = detail;
    }

    void Answer(std::uint32_t tick, TState state, const std::string& detail, std::int64_t uptime = 0,
                const std::string& externalAddress = {}) {
        TLock lock(s_.lock);
        s_.status.State = state;
        s_.status.Uptime = uptime;
        s_.status.ExternalAddress = externalAddress;
        s_.status.Detail = detail;
        s_.status.AnswerTick = tick;
        ++s_.status.Answers;
    }

    TRouterShared& s_;
    const bool discover_;
    std::string location_;  // empty: search first
    const DWORD timeout_;
    std::vector<TControl> controls_;  // the WAN services asked, found in the description
    bool unreachable_ = false;         // this round: no such host, or not a local one
};

DWORD WINAPI Worker(void* param) {
    auto* s = static_cast<TRouterShared*>(param);
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) == 0) {
        try {
            TAsker(*s).Run();
        } catch (...) {
            // Only the asker's own strings could not be made: nothing is left to do.
        }
        WSACleanup();
    } else {
        TLock lock(s->lock);
        s->status.State = TState::NoAnswer;
        s->status.Detail = Tr(TText::RouterNoSockets);
    }
    Release(s);
    return 0;
}

}  // namespace

TWinRouter::TWinRouter(TRouterOptions options) {
    auto* s = new TRouterShared;
    s->options = std::move(options);
    s->status.Detail = s->options.Location.empty() ? Tr(TText::LookingForRouter) : Tr(TText::RouterAsking);
    s->stop.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    worker_.reset(s->stop != nullptr ? CreateThread(nullptr, 0, Worker, s, 0, nullptr) : nullptr);
    if (worker_ == nullptr) {
        s->refs = 1;
        s->status.State = TState::NoAnswer;
        s->status.Detail = Tr(TText::RouterNotStarted);
    }
    shared_ = s;
}

TWinRouter::~TWinRouter() {
    if (shared_->stop != nullptr) SetEvent(shared_->stop.get());
    Release(shared_);
}

TRouterStatus TWinRouter::Latest() {
    TLock lock(shared_->lock);
    return shared_->status;
}

}  // namespace quorvel
