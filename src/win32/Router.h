// The router asked by UPnP: a worker finds the Internet gateway (SSDP), reads its device
// description, and asks its WAN connection service GetStatusInfo every few seconds, and
// a connected one GetExternalIPAddress too. Latest hands out the last answer at once.
#pragma once

#include <windows.h>

#include <string>

#include "base/Handles.h"
#include "monitor/Ports.h"

namespace quorvel {

struct TRouterOptions {
    // The device description URL, as SSDP's LOCATION gives it; empty: the worker searches.
    // One set here is taken as given (a name is looked up), if it is an http URL.
    std::string Location;
    std::string SearchAddress = "239.255.255.250";  // where the search goes: an IPv4 literal
    unsigned short SearchPort = 1900;
    DWORD PollMs = 5000;     // between two questions (and between two searches)
    DWORD TimeoutMs = 2000;  // the whole of one request, connect to last byte; also how long a search listens
};

struct TRouterShared;

// TRouterStatus as this client fills it:
// - Answers and AnswerTick move with every whole HTTP answer to GetStatusInfo, whatever
//   it says (Disconnected, a fault, nonsense); not with silence or a broken answer.
// - ExternalAddress is what the connected service answered to GetExternalIPAddress,
//   asked right after it said Connected and published with that answer: dotted decimal,
//   or empty when it did not answer, faulted or answered anything else. That question
//   never changes the state, the line or the count of answers.
// - Name is the root device's friendlyName; it stays while the router cannot be reached.
// - After a failure the search (or the Location set by hand) starts over.
class TWinRouter final : public IRouter {
public:
    explicit TWinRouter(TRouterOptions options);
    // Never waits: the worker is told to end and ends by itself once its call of the moment
    // returns; whichever of the two is last frees what they share.
    ~TWinRouter() override;
    TWinRouter(const TWinRouter&) = delete;
    TWinRouter& operator=(const TWinRouter&) = delete;

    TRouterStatus Latest() override;

private:
    TRouterShared* shared_ = nullptr;  // also held by the worker, which may outlive this
    TKernelHandle worker_;
};

}  // namespace quorvel
