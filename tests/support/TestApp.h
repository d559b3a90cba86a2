// The application object of an in-process test of the windows: one per test program, made
// with the program's own window class and icon at first use.
#pragma once

#include "toolkit/Application.h"
#include "ui/Identity.h"

namespace quorvel::test {

inline TApplication& TestApp() {
    static TApplication app;
    app.Initialize(kAppClassName, kProgramIcon);
    return app;
}

}  // namespace quorvel::test
