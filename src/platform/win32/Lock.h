// A critical section held for a scope: what the GUI thread shares with a worker.
#pragma once

#include <windows.h>

namespace quorvel {

class TLock {
public:
    explicit TLock(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~TLock() { LeaveCriticalSection(&cs_); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

}  // namespace quorvel
