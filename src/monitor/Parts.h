// The optional parts of the tick (a fetch, a sound, the router's client, the history, a
// notification), each run so that its failure is told once, until it works again, and
// stops nothing else: the countdown, the warnings and the tray go on.
#pragma once

#include <exception>
#include <string>

#include "monitor/Ports.h"
#include "texts/Texts.h"

namespace quorvel {

class TParts {
public:
    explicit TParts(IFailures& failures) : failures_(failures) {}
    TParts(const TParts&) = delete;
    TParts& operator=(const TParts&) = delete;

    // The part's work, f: true when it did not fail.
    template <class F>
    bool Run(TPart part, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Failed(part, e.what());
            return false;
        } catch (...) {
            Failed(part, Tr(TText::UnknownError));
            return false;
        }
        failing_ &= ~Bit(part);
        return true;
    }

    bool Failing(TPart part) const { return (failing_ & Bit(part)) != 0; }

private:
    static unsigned Bit(TPart part) { return 1u << static_cast<unsigned>(part); }
    void Failed(TPart part, const std::string& text) {
        if (Failing(part)) return;
        failing_ |= Bit(part);
        failures_.Failed(part, text);
    }

    IFailures& failures_;
    unsigned failing_ = 0;
};

}  // namespace quorvel
