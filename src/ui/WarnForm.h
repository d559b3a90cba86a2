// The cutoff warning window: the time left in large figures and an OK button.
#pragma once

#include "monitor/Ports.h"
#include "toolkit/Form.h"

namespace quorvel {

class TFormWarn final : public TForm, public IWarnView {
public:
    explicit TFormWarn(TApplication& app);

    // Opened, the window is told to a screen reader as an alert; only raised, it is not.
    void Show() override;
    void Hide() override { TForm::Hide(); }
    void SetTimeText(const std::string& text) override;
    std::string TimeText() const;

protected:
    void FormShow() override;
    void FormHide() override;

private:
    static const TControlDef Controls[];

    void OnOk() { Hide(); }
};

// Half of n, a halfway result rounded to the even neighbour (881 -> 440, 879 -> 440).
int HalfRoundEven(int n);

}  // namespace quorvel
