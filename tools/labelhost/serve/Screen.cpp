/*
 * Describes the whole screen as one JSON value for the page to draw. DescribeScreen gathers
 * documents, sheet, tooltip, commands and windows from the host and from the ScreenState that
 * PageHost keeps. It calls DescribeWindow for each window, which in turn calls Controls for a
 * loaded form. Form measures are kept in twips and leave here in pixels. Channel::Publish compares
 * the dumped text with the last one, so the same state should give the same text.
 */
#include "labelhost/serve/Screen.h"

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Frame.h"
#include "RU380Labels/ui/HostControlSlot.h"
#include "RU380Labels/ui/ImageList.h"
#include "RU380Labels/ui/Label.h"
#include "RU380Labels/ui/ListView.h"
#include "RU380Labels/ui/OutsideControl.h"
#include "RU380Labels/ui/RichTextBox.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TabStrip.h"
#include "RU380Labels/ui/TextBox.h"
#include "labelhost/Render.h"

namespace ru380labels::labelhost::serve {

using nlohmann::json;

namespace {

// At 15 twips to the pixel, 1500 twips are 100 pixels. Fractions are kept, and tpp must not be
// zero.
double Px(float twips, int tpp) { return static_cast<double>(twips) / tpp; }

// A control is seen when it, its tab page and the tab control holding it are visible.
bool Seen(const ui::Control& c) {
    if (!c.Visible()) return false;
    const ui::TabControl* tab = c.Container();
    // Calls itself for the tab control, so a control two tab controls deep is seen only when both
    // show the right page. A control outside any tab control ends the chain.
    return !tab || (tab->Tab() == c.ContainerPage() && Seen(*tab));
}

json Controls(const ui::Form& form, int tpp) {
    json list = json::array();
    for (ui::Control* c : form.Controls()) {
        // Neither of these is listed for the page.
        if (dynamic_cast<ui::ImageList*>(c) || dynamic_cast<ui::HostControlSlot*>(c)) continue;
        // Members common to all controls. A control on a hidden page is still listed, with visible
        // false.
        json j{{"name", c->Name()},
               {"type", c->TypeName()},
               {"left", Px(c->Left(), tpp)},
               {"top", Px(c->Top(), tpp)},
               {"width", Px(c->Width(), tpp)},
               {"height", Px(c->Height(), tpp)},
               {"visible", Seen(*c)},
               {"enabled", c->Enabled() && c->Reachable()},
               {"tabIndex", c->TabIndex()},
               {"tabStop", c->TabStop()}};
        // Reading a property can raise a Failure. The control then keeps what was filled in so
        // far, gets "unreadable", and the others are still described.
        try {
            // The first matching type decides which members are added; a control of no type named
            // here keeps the common ones alone.
            if (auto* l = dynamic_cast<ui::Label*>(c)) {
                j["caption"] = l->Caption();
            } else if (auto* f = dynamic_cast<ui::Frame*>(c)) {
                j["caption"] = f->Caption();
            } else if (auto* b = dynamic_cast<ui::CommandButton*>(c)) {
                j["caption"] = b->Caption();
                j["default"] = b->Default();
                j["cancel"] = b->Cancel();
            } else if (auto* k = dynamic_cast<ui::CheckBox*>(c)) {
                j["caption"] = k->Caption();
                j["value"] = k->Value();
            } else if (auto* t = dynamic_cast<ui::TextBoxBase*>(c)) {
                j["text"] = t->Text();
                j["multiLine"] = t->MultiLine();
                j["locked"] = t->Locked();
                j["maxLength"] = t->MaxLength();
            } else if (auto* x = dynamic_cast<ui::ComboBox*>(c)) {
                json items = json::array();
                // List counts from 0, unlike the tabs of a TabStrip and the rows of a ListView
                // below, which count from 1.
                for (int32_t i = 0; i < x->ListCount(); ++i) items.push_back(x->List(i));
                j["items"] = std::move(items);
                j["editable"] = x->Editable();
                j["listIndex"] = x->ListIndex();
                j["text"] = x->Text();
            } else if (auto* d = dynamic_cast<ui::DTPicker*>(c)) {
                const Variant v = d->Value();
                // A picker without a date holds Null, which is sent as an empty text.
                j["text"] = v.IsNull() ? std::string() : CStr(v);
                j["checkBox"] = d->CheckBox();
            } else if (auto* tab = dynamic_cast<ui::TabControl*>(c)) {
                json pages = json::array();
                for (int32_t i = 0; i < tab->Tabs(); ++i)
                    pages.push_back({{"caption", tab->TabCaption(i)}, {"enabled", tab->TabEnabled(i)}});
                j["pages"] = std::move(pages);
                j["page"] = tab->Tab();
            } else if (auto* strip = dynamic_cast<ui::TabStrip*>(c)) {
                json tabs = json::array();
                for (int32_t i = 1; i <= strip->TabCount(); ++i) tabs.push_back(strip->Tabs(i).Caption);
                j["tabs"] = std::move(tabs);
                // 0 stands for no selection. Tabs count from 1, so it cannot be mistaken for one,
                // and SelectedItem is not asked when there are no tabs.
                j["selected"] = strip->TabCount() ? strip->SelectedItem().Index : 0;
            } else if (auto* v = dynamic_cast<ui::ListView*>(c)) {
                json columns = json::array();
                for (int32_t i = 1; i <= v->ColumnCount(); ++i)
                    columns.push_back({{"text", v->ColumnText(i)}, {"width", Px(v->ColumnWidth(i), tpp)}});
                json rows = json::array();
                for (int32_t i = 1; i <= v->ItemCount(); ++i) {
                    // The first column is the item's own text and the others are its sub-items:
                    // with three columns the cells are ItemText, SubItem 1 and SubItem 2.
                    json cells = json::array({v->ItemText(i)});
                    for (int32_t s = 1; s < v->ColumnCount(); ++s) cells.push_back(v->SubItem(i, s));
                    rows.push_back({{"key", v->ItemKey(i)}, {"cells", std::move(cells)}, {"selected", v->Selected(i)}});
                }
                j["columns"] = std::move(columns);
                j["rows"] = std::move(rows);
                j["multiSelect"] = v->MultiSelect();
                j["sorted"] = v->Sorted();
                j["sortKey"] = v->SortKey();
                j["sortOrder"] = v->SortOrder();
            } else if (auto* o = dynamic_cast<ui::OutsideControl*>(c)) {
                // The hosted object need not offer IOutsideControl; the cast then gives null and
                // the text stays empty.
                auto* outside = dynamic_cast<ui::IOutsideControl*>(o->Hosted().get());
                j["class"] = o->ClassName();
                j["text"] = outside ? outside->DisplayText() : std::string();
            }
        } catch (const Failure& f) {
            j["unreadable"] = f.Description();
        }
        list.push_back(std::move(j));
    }
    return list;
}

// What a client window offers to choose from, read from the data server it serves.
json ClientChoices(reference::ReferenceHost& host, const std::string& name) {
    // Stays an empty array for every other window, so the page can rely on the member being a
    // list.
    json choices = json::array();
    if (name == reference::kCaseSelectorWindow)
        for (const auto& c : host.server->cases) choices.push_back(c.name);
    if (name == reference::kUnitSetSelectorWindow)
        for (const auto& u : host.server->unitSets) choices.push_back(u);
    if (name == reference::kReasonPromptWindow)
        for (const auto& r : host.server->reasons) choices.push_back(r.text);
    return choices;
}

}  // namespace

std::string CommandCaption(const std::string& className) {
    // Two names the rule below would get wrong: it would give "Case Select" and "Mark Up".
    if (className == "CaseSelect") return "Set Case";
    if (className == "MarkUp") return "Mark-up";
    // The class name with a blank before each inner capital: "ModifyField" is "Modify Field".
    std::string caption;
    for (size_t i = 0; i < className.size(); ++i) {
        // The first letter gets no blank in front. The cast is needed because isupper is undefined
        // for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(className[i]))) caption += ' ';
        caption += className[i];
    }
    return caption;
}

// "kind" tells the page how to draw the window: a loaded form with its controls, a message box, or
// a client window with choices. A form that is not loaded falls through to the later cases.
json DescribeWindow(reference::ReferenceHost& host, host::IModalWindow& window, bool modal, int tpp) {
    json j{{"name", window.WindowName()}, {"caption", window.Caption()}, {"modal", modal}};
    auto* form = dynamic_cast<ui::Form*>(&window);
    if (form && form->Loaded()) {
        // The frame is half of what the outer width has over the inner one. With 4800 and 4710
        // twips it is 45, which is 3 pixels at 15 twips each.
        const float frame = form->BorderStyle() == ui::BorderStyle::None ? 0 : (form->Width() - form->ScaleWidth()) / 2;
        j["kind"] = "form";
        j["left"] = Px(form->Left(), tpp);
        j["top"] = Px(form->Top(), tpp);
        j["width"] = Px(form->Width(), tpp);
        j["height"] = Px(form->Height(), tpp);
        j["frame"] = Px(frame, tpp);
        // What is left of the height after the inner area and the frame at top and bottom. With
        // 3600 outside, 3195 inside and a frame of 45 it is 315 twips, or 21 pixels.
        j["titleBar"] = Px(form->Height() - form->ScaleHeight() - 2 * frame, tpp);
        j["controlBox"] = form->ControlBox();
        // Empty when no control has the focus.
        j["active"] = form->ActiveControl() ? form->ActiveControl()->Name() : std::string();
        j["controls"] = Controls(*form, tpp);
        return j;
    }
    if (window.WindowName() == "MsgBox") {
        j["kind"] = "msgbox";
        const auto picture = window.Picture();
        // front() may not be called on an empty picture. Only the first entry is read, and of it
        // only the prompt and the buttons.
        if (!picture.empty())
            for (const auto& [name, value] : picture.front())
                if (name == "prompt" || name == "buttons") j[name] = CStr(value);
        return j;
    }
    j["kind"] = "client";
    // The windows that offer choices are known by name; the rest get an empty list.
    j["choices"] = ClientChoices(host, window.WindowName());
    j["typed"] = window.WindowName() == reference::kClientCallWindow ||
                 window.WindowName() == reference::kReasonPromptWindow;
    return j;
}

json DescribeScreen(reference::ReferenceHost& host, const ScreenState& state) {
    // Falls back to 15, the value at 96 dots per inch, and so keeps Px from dividing by zero.
    const int tpp = host.platform->twipsPerPixel > 0 ? host.platform->twipsPerPixel : 15;
    json j;
    json documents = json::array();
    for (const auto& d : host.app->documents->items)
        documents.push_back({{"name", d->name}, {"active", d == host.app->activeDocument}});
    j["documents"] = std::move(documents);

    // Set to null first, so the member is there even when no sheet can be shown. The tooltip below
    // does the same.
    j["sheet"] = nullptr;
    const auto document = host.app->activeDocument;
    const auto window = host.app->ActiveRefWindow();
    // The index is checked against the list because it is used to fetch the sheet's name.
    if (document && !document->sheets.empty() && document->activeSheet < document->sheets.size()) {
        json sheet{{"svg", RenderSheet(host, document)}, {"name", document->sheets[document->activeSheet]->name}};
        // The drawing is sent even without a sheet window; the place and size on the screen are
        // added only when there is one.
        if (window && window->IsSheetWindow()) {
            const auto origin = host.platform->ScreenPointOf(window->hwnd, {0, 0});
            sheet.update({{"left", origin.x}, {"top", origin.y}, {"width", window->width}, {"height", window->height}});
        }
        j["sheet"] = std::move(sheet);
    }
    j["tooltip"] = nullptr;
    if (const auto& tip = host.app->tooltip; tip->shown && window && window->IsSheetWindow()) {
        host::Point p;
        // Two steps: from model coordinates to pixels of the sheet window, then from there to the
        // screen, where the other windows are placed too.
        window->PixelOf(tip->x, tip->y, p.x, p.y);
        p = host.platform->ScreenPointOf(window->hwnd, p);
        j["tooltip"] = {{"text", tip->text}, {"left", p.x}, {"top", p.y},
                        {"horizontal", tip->horizontal}, {"vertical", tip->vertical}};
    }

    json commands = json::array();
    const auto registered = RegisteredProgIds();
    // Goes through the whole table, so commands that are not built are listed as well, but
    // disabled. While a modal window waits, all are disabled, in line with AwaitUser, which
    // refuses a start.
    for (const auto& info : CommandClassTable()) {
        const std::string progId = std::string(kLibraryName) + "." + info.className;
        const bool built = std::find(registered.begin(), registered.end(), progId) != registered.end();
        commands.push_back({{"progId", progId}, {"caption", CommandCaption(info.className)},
                            {"title", info.shortText}, {"enabled", built && !state.waiting}});
    }
    j["commands"] = std::move(commands);
    j["command"] = state.command;
    j["picking"] = state.picking;
    j["prompt"] = host.app->prompt;
    j["status"] = host.app->statusBar;
    j["notice"] = state.notice;

    json windows = json::array();
    // Remembers whether the loop met the waiting window, so that it is neither left out nor listed
    // twice.
    bool waitingListed = false;
    for (const auto& w : state.windows) {
        windows.push_back(DescribeWindow(host, *w.window, w.modal, tpp));
        // Marks the window whose answer AwaitUser will take, which need not be the last one in the
        // list.
        windows.back()["waiting"] = w.window == state.waiting;
        waitingListed = waitingListed || w.window == state.waiting;
    }
    if (state.waiting && !waitingListed) {  // a message box is in no list of shown windows
        windows.push_back(DescribeWindow(host, *state.waiting, true, tpp));
        windows.back()["waiting"] = true;
    }
    j["windows"] = std::move(windows);
    j["screen"] = {{"width", host.platform->screenWidthPixels}, {"height", host.platform->screenHeightPixels}};
    return j;
}

}  // namespace ru380labels::labelhost::serve
