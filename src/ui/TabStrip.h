#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

// A strip of tabs without pages; the form decides what a tab shows. Tabs count from 1.
class RU380LABELS_API TabStrip : public Control {
public:
    struct TabInfo {
        int32_t Index = 0;
        std::string Caption;
        std::string Key;
    };

    TabStrip() : Control(true) {}
    const char* TypeName() const override { return "TabStrip"; }
    void AddTab(std::string caption, std::string key = {});
    int32_t TabCount() const;
    TabInfo Tabs(int32_t index) const;  // 35600 out of range
    TabInfo SelectedItem() const;
    // Selects a tab (35600 out of range); raises Click when the selection changes.
    void SelectedItem(int32_t index);

    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserTab(const std::string& tab) override;

private:
    struct State {
        std::vector<TabInfo> tabs;
        int32_t selected = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
