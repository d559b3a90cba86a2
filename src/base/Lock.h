// What the GUI thread shares with a worker: a critical section held for a scope, and the
// shared state's base, which whoever lets go of it last frees.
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

// Held by the two sides from the start; each lets go with Release.
struct TWorkerShared {
    LONG refs = 2;
    CRITICAL_SECTION lock;

    TWorkerShared() { InitializeCriticalSection(&lock); }
    ~TWorkerShared() { DeleteCriticalSection(&lock); }
    TWorkerShared(const TWorkerShared&) = delete;
    TWorkerShared& operator=(const TWorkerShared&) = delete;
};

template <class TShared>
void Release(TShared* shared) {
    if (InterlockedDecrement(&shared->refs) == 0) delete shared;
}

}  // namespace quorvel
