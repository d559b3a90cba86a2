// The Change Time dialog: one of the six alert and keep-alive times as hours, minutes
// and seconds.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/Form.h"

namespace quorvel {

class TFormChgTime final : public TForm {
public:
    TFormChgTime();

    // Fills the fields with the time's parts (the hours limited to 99) and shows the
    // dialog; if it is already open it is only raised, now editing this time. OK stores the
    // fields into *time and then runs stored.
    void Edit(std::int32_t* time, std::function<void()> stored);

protected:
    void FormShow() override;
    void FormHide() override;

private:
    static const TControlDef Controls[];

    void BitBtnOKClick();
    void BitBtnCancelClick() { Hide(); }

    std::int32_t* time_ = nullptr;
    std::function<void()> stored_;
};

extern TFormChgTime* FormChgTime;

}  // namespace quorvel
