#pragma once
// The reference host's format controls (integer, real, date and Boolean): a format text the user
// edits, and the format chosen, which follows the edited text whenever that text is a format the
// value formatter accepts for the control's kind (see ValueFormatter.h). Hosted on a form, a control
// takes its geometry and visibility from its site and raises its LostFocus when the site loses the
// focus; the scripted user types a format into it with "type".
#include <functional>
#include <string>
#include <vector>

#include "RU380Labels/host/FormatControls.h"
#include "RU380Labels/ui/OutsideControl.h"

namespace ru380labels::reference {

class ReferenceHost;

class RefFormatControl : public host::FormatControl, public ui::IOutsideControl {
public:
    enum class Kind { Integer, Real, Date, Boolean };
    explicit RefFormatControl(Kind kind);
    ~RefFormatControl() override;

    bool Visible() override;
    void Visible(bool value) override;
    int32_t Left() override;
    void Left(int32_t twips) override;
    int32_t Top() override;
    void Top(int32_t twips) override;
    int32_t Width() override;
    void Width(int32_t twips) override;
    int32_t Height() override;
    void Height(int32_t twips) override;
    std::string Format() override;
    void FormatText(const std::string& format) override;
    std::string FormatText() override;
    void OnLostFocus(std::function<void()> handler) override;

    void Sited(ui::OutsideControl* site) override;
    void UserType(const std::string& text) override;
    std::string DisplayText() override;

    // Whether the formatter accepts the text as a format of this control's kind.
    bool Accepts(const std::string& format) const;

private:
    void Edit(const std::string& text);
    Kind kind_;
    ui::OutsideControl* site_ = nullptr;
    ui::Subscription lostFocus_;
    std::vector<std::function<void()>> handlers_;
    // Used while the control is not on a form.
    bool visible_ = true;
    int32_t left_ = 0, top_ = 0, width_ = 1335, height_ = 315;
    std::string edited_, chosen_;
};

// Registers the four classes on the host's factory.
void InstallFormatControlClasses(ReferenceHost& host);

}  // namespace ru380labels::reference
