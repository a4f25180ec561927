#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

// A tab control whose pages hold controls; only the controls of the current page are reachable.
class RU380LABELS_API TabControl : public Control {
public:
    TabControl() : Control(true) {}
    const char* TypeName() const override { return "TabControl"; }
    int32_t Tabs() const;
    void Tabs(int32_t count);
    const std::string& TabCaption(int32_t page) const;
    void TabCaption(int32_t page, std::string caption);
    bool TabEnabled(int32_t page) const;
    void TabEnabled(int32_t page, bool value);
    int32_t Tab() const;  // the current page, from 0
    // Makes a page current (380 out of range) and raises Click with the previous page.
    void Tab(int32_t page);
    // Puts a control of the same form on a page (at design).
    void AddToPage(Control& control, int32_t page);

    Event<int32_t> Click;  // the page that was current before

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserTab(const std::string& tab) override;

private:
    void CheckPage(int32_t page) const;
    struct Page {
        std::string caption;
        bool enabled = true;
    };
    struct State {
        std::vector<Page> pages{Page{"Tab 0"}};
        int32_t current = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
