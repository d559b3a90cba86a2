// GoogleTest 1.12 needs std::mutex for one helper of its own, which the win32 thread
// model of mingw-w64 does not have; this stands in for it with a Win32 event.
#pragma once

#if defined(_WIN32) && !defined(GTEST_HAS_NOTIFICATION_)
#include <windows.h>

namespace testing::internal {
class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    ~Notification() { CloseHandle(event_); }
    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};
}  // namespace testing::internal

#define GTEST_HAS_NOTIFICATION_ 1
#endif
