/*
 * Keeps an ordered list of tabs and the 1-based number of the selected one, where 0 means there is
 * no tab yet. Selecting by code and through UserTab both end in SelectedItem, which checks the
 * range and raises Click only for a real change while Live(). SaveDesign and RestoreDesign copy
 * the whole state after the base class has done its part.
 */
#include "RU380Labels/ui/TabStrip.h"

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

void TabStrip::AddTab(std::string caption, std::string key) {
    Touch();
    TabInfo t;
    t.Index = static_cast<int32_t>(s_.tabs.size()) + 1;
    t.Caption = std::move(caption);
    t.Key = std::move(key);
    s_.tabs.push_back(std::move(t));
    // The first tab becomes the selected one without a Click.
    if (s_.selected == 0) s_.selected = 1;
}
int32_t TabStrip::TabCount() const { return Touch(), static_cast<int32_t>(s_.tabs.size()); }
TabStrip::TabInfo TabStrip::Tabs(int32_t index) const {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.tabs.size())) Fail(uierr::IndexOutOfBounds);
    return s_.tabs[static_cast<size_t>(index - 1)];
}
TabStrip::TabInfo TabStrip::SelectedItem() const {
    Touch();
    if (s_.selected == 0) return {};
    return s_.tabs[static_cast<size_t>(s_.selected - 1)];
}
void TabStrip::SelectedItem(int32_t index) {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.tabs.size())) Fail(uierr::IndexOutOfBounds);
    if (index == s_.selected) return;
    s_.selected = index;
    if (Live()) Click.Raise();
}
void TabStrip::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void TabStrip::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
// A caption match wins over a number, and among equal captions the last tab wins because the loop
// runs on. Only text that matches no caption is read as a position from 1.
void TabStrip::UserTab(const std::string& tab) {
    int32_t index = 0;
    for (const auto& t : s_.tabs)
        if (t.Caption == tab) index = t.Index;
    if (index == 0 && (!ParseIndex(tab, index) || index < 1 || index > TabCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no tab \"" + tab + "\"");
    SelectedItem(index);
}

}  // namespace ru380labels::ui
