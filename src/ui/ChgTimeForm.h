// The Change Time dialog: one of the six alert and keep-alive times as hours, minutes
// and seconds.
#pragma once

#include <cstdint>

#include "toolkit/Form.h"

namespace quorvel {

class TFormChgTime final : public TForm {
public:
    TFormChgTime();

    // Fills the fields with the time's parts (the hours limited to 99) and shows the
    // dialog; if it is already open it is only raised, now editing this time.
    void Edit(std::int32_t time);

protected:
    void FormShow() override;
    void FormHide() override;
    void Click(int index) override;

private:
    void BitBtnOKClick();
    void BitBtnCancelClick() { Hide(); }
};

extern TFormChgTime* FormChgTime;

}  // namespace quorvel
