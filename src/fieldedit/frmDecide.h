#pragma once
// The retype prompt: shown when the user leaves the value control with a text that cannot be
// read as the field's data type. Its only way out is OK.
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Label.h"

namespace ru380labels {

inline constexpr uint32_t kPaleYellow = 0xC0FFFF;

class frmDecide : public ui::Form {
public:
    frmDecide();

    // True once the user has pressed OK.
    bool bCancelled() const { return m_bCancelled; }

    ui::Label Label1;
    ui::CommandButton cmdOK;

protected:
    void OnLoad() override;

private:
    bool m_bCancelled = false;
};

}  // namespace ru380labels
