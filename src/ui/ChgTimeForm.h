// The Change Time dialog.
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

class TFormChgTime final : public TForm {
public:
    TFormChgTime();

protected:
    void FormHide() override;
};

extern TFormChgTime* FormChgTime;

}  // namespace quorvel
