/*
 * Keeps the pages of a tab control and which one is current, counting pages from 0. Controls are
 * not listed here: each one carries its container and page number itself. A scripted user's choice
 * goes through the same Tab setter as a change made by code, so both raise Click alike.
 */
#include "RU380Labels/ui/TabControl.h"

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

void TabControl::CheckPage(int32_t page) const {
    if (page < 0 || page >= static_cast<int32_t>(s_.pages.size())) Fail(uierr::InvalidPropertyValue);
}
int32_t TabControl::Tabs() const { return Touch(), static_cast<int32_t>(s_.pages.size()); }
void TabControl::Tabs(int32_t count) {
    Touch();
    if (count < 1) Fail(uierr::InvalidPropertyValue);
    const auto old = s_.pages.size();
    s_.pages.resize(static_cast<size_t>(count));
    // Only new pages get a default caption: growing from 2 to 4 adds "Tab 2" and "Tab 3" and keeps
    // the first two.
    for (size_t i = old; i < s_.pages.size(); ++i) s_.pages[i].caption = "Tab " + std::to_string(i);
    // Going from 4 pages to 2 with page 3 current makes page 1 current. This bypasses the Tab
    // setter, so no Click is raised.
    if (s_.current >= count) s_.current = count - 1;
}
const std::string& TabControl::TabCaption(int32_t page) const {
    Touch();
    CheckPage(page);
    return s_.pages[static_cast<size_t>(page)].caption;
}
void TabControl::TabCaption(int32_t page, std::string caption) {
    Touch();
    CheckPage(page);
    s_.pages[static_cast<size_t>(page)].caption = std::move(caption);
}
bool TabControl::TabEnabled(int32_t page) const {
    Touch();
    CheckPage(page);
    return s_.pages[static_cast<size_t>(page)].enabled;
}
void TabControl::TabEnabled(int32_t page, bool value) {
    Touch();
    CheckPage(page);
    s_.pages[static_cast<size_t>(page)].enabled = value;
}
int32_t TabControl::Tab() const { return Touch(), s_.current; }
void TabControl::Tab(int32_t page) {
    Touch();
    CheckPage(page);
    const int32_t previous = s_.current;
    if (page == previous) return;
    s_.current = page;
    // Click carries the page that was left; the new one is already current, so a handler can read
    // both. Choosing the current page again raises nothing.
    if (Live()) Click.Raise(previous);
}
void TabControl::AddToPage(Control& control, int32_t page) {
    CheckPage(page);
    // A control has one container and page, so adding it again replaces its earlier place.
    control.container_ = this;
    control.page_ = page;
}
void TabControl::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void TabControl::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void TabControl::UserTab(const std::string& tab) {
    int32_t page = -1;
    for (size_t i = 0; i < s_.pages.size(); ++i)
        if (s_.pages[i].caption == tab) page = static_cast<int32_t>(i);
    // A caption match takes precedence over a page number, and among equal captions the last one
    // wins.
    if (page < 0 && (!ParseIndex(tab, page) || page >= Tabs()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no tab \"" + tab + "\"");
    // Only the user is held back by a disabled page; code can still make it current through Tab.
    if (!TabEnabled(page)) CannotTake("tab " + tab);
    Tab(page);
}

}  // namespace ru380labels::ui
