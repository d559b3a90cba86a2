// The cutoff warning window.
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

class TFormWarn final : public TForm {
public:
    TFormWarn();

protected:
    void FormHide() override;
};

extern TFormWarn* FormWarn;

}  // namespace quorvel
