// The Change Time dialog: one of the six alert and keep-alive times as hours, minutes
// and seconds.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/Form.h"

namespace quorvel {

class TFormChgTime final : public TForm {
public:
    explicit TFormChgTime(TApplication& app);

    // Fills the fields with the time's parts (the hours limited to 99) and shows the
    // dialog; if it is already open it is only raised, now editing this time. OK hands the
    // fields' time to stored.
    void Edit(std::int32_t time, std::function<void(std::int32_t)> stored);

protected:
    void FormShow() override;
    void FormHide() override;

private:
    static const TControlDef Controls[];

    void OnOk();
    void OnCancel() { Hide(); }

    std::function<void(std::int32_t)> stored_;
};

}  // namespace quorvel
