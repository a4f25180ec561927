// A form described control by control, for printing an open window.
#include <cmath>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Frame.h"
#include "RU380Labels/ui/Label.h"
#include "RU380Labels/ui/ListView.h"
#include "RU380Labels/ui/OutsideControl.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TabStrip.h"
#include "RU380Labels/ui/TextBoxBase.h"

namespace ru380labels::ui {

namespace {
// The measures are floats; widening one to double is exact, so the Variant holds the same number.
Variant Twips(float value) { return static_cast<double>(value); }

// What a control shows: its caption, its text or its value, by kind.
void Shows(Control& c, host::IModalWindow::Properties& p) {
    // The first cast that succeeds decides, so a control is described by one branch only. A kind
    // that no branch knows adds nothing here and still gets its name, type and place from Picture.
    if (auto* l = dynamic_cast<Label*>(&c)) {
        p.emplace_back("caption", l->Caption());
    } else if (auto* f = dynamic_cast<Frame*>(&c)) {
        p.emplace_back("caption", f->Caption());
    } else if (auto* b = dynamic_cast<CommandButton*>(&c)) {
        p.emplace_back("caption", b->Caption());
    } else if (auto* k = dynamic_cast<CheckBox*>(&c)) {
        p.emplace_back("caption", k->Caption());
        p.emplace_back("value", k->Value());
    } else if (auto* t = dynamic_cast<TextBoxBase*>(&c)) {
        p.emplace_back("text", t->Text());
    } else if (auto* x = dynamic_cast<ComboBox*>(&c)) {
        p.emplace_back("text", x->Text());
        p.emplace_back("items", x->ListCount());
    } else if (auto* d = dynamic_cast<DTPicker*>(&c)) {
        p.emplace_back("value", d->Value());
    } else if (auto* tab = dynamic_cast<TabControl*>(&c)) {
        p.emplace_back("page", tab->Tab());
        p.emplace_back("pageCaption", tab->TabCaption(tab->Tab()));
    } else if (auto* strip = dynamic_cast<TabStrip*>(&c)) {
        // A strip without tabs has no selected item to ask, so the count is tested first and the
        // property is then an empty Variant.
        p.emplace_back("tab", strip->TabCount() ? Variant(strip->SelectedItem().Caption) : Variant());
    } else if (auto* v = dynamic_cast<ListView*>(&c)) {
        p.emplace_back("rows", v->ItemCount());
        // The image each column header shows, in column order (0: none), as the sorted column's
        // triangle tells the user the order.
        std::string images;
        // Columns count from 1. Three columns with icons 0, 2 and 0 give "0 2 0".
        for (int32_t col = 1; col <= v->ColumnCount(); ++col)
            images += (col > 1 ? " " : "") + std::to_string(v->ColumnIcon(col));
        p.emplace_back("headerImages", images);
        // The rows in their current order, cells parted by " | ", rows by " / ", selected ones marked.
        std::string cells;
        // The row's own text fills the first column, so sub-items run from 1 to ColumnCount() - 1.
        // Two columns with rows A, 1 and B, 2, the second selected, give "A | 1 / *B | 2".
        for (int32_t row = 1; row <= v->ItemCount(); ++row) {
            cells += (row > 1 ? " / " : "") + std::string(v->Selected(row) ? "*" : "") + v->ItemText(row);
            for (int32_t sub = 1; sub < v->ColumnCount(); ++sub) cells += " | " + v->SubItem(row, sub);
        }
        p.emplace_back("cells", cells);
    } else if (auto* o = dynamic_cast<OutsideControl*>(&c)) {
        p.emplace_back("class", o->ClassName());
        // The cast gives null when nothing is hosted or the hosted object lacks this interface;
        // the text is then an empty Variant.
        auto* outside = dynamic_cast<IOutsideControl*>(o->Hosted().get());
        p.emplace_back("text", outside ? Variant(outside->DisplayText()) : Variant());
    }
}
}  // namespace

// The first entry describes the window, and one entry for each control follows in the order of
// controls_.
std::vector<host::IModalWindow::Properties> Form::Picture() const {
    std::vector<Properties> picture;
    // Room for every property up front: growing a vector of variants from one element makes GCC 12
    // at -O2 warn falsely of an overflow (-Wstringop-overflow).
    Properties w;
    w.reserve(10);
    w.emplace_back("window", name_);
    // Reading a control's property loads its form, so an unloaded form is reported with its name
    // alone and its controls are not asked.
    if (!loaded_) {
        w.emplace_back("loaded", false);
        picture.push_back(std::move(w));
        return picture;
    }
    w.emplace_back("caption", s_.caption);
    w.emplace_back("left", Twips(s_.left));
    w.emplace_back("top", Twips(s_.top));
    w.emplace_back("width", Twips(s_.width));
    w.emplace_back("height", Twips(s_.height));
    w.emplace_back("scaleWidth", Twips(ScaleWidth()));
    w.emplace_back("scaleHeight", Twips(ScaleHeight()));
    w.emplace_back("visible", visible_);
    w.emplace_back("active", activeControl_ ? Variant(activeControl_->Name()) : Variant());
    picture.push_back(std::move(w));
    for (Control* c : controls_) {
        Properties p;
        p.reserve(14);
        p.emplace_back("name", c->Name());
        p.emplace_back("type", c->TypeName());
        // A control that fails while being read keeps the properties added so far and gains the
        // failure's description; the loop then goes on to the next control. Exceptions other than
        // Failure leave Picture.
        try {
            Shows(*c, p);
        } catch (const Failure& f) {
            p.emplace_back("unreadable", f.Description());
        }
        // These come straight from common_ and stand outside the try, so an unreadable control has
        // them too.
        p.emplace_back("left", Twips(c->common_.left));
        p.emplace_back("top", Twips(c->common_.top));
        p.emplace_back("width", Twips(c->common_.width));
        p.emplace_back("height", Twips(c->common_.height));
        p.emplace_back("visible", c->common_.visible);
        p.emplace_back("enabled", c->common_.enabled);
        // A control without a container gets neither of these two keys.
        if (c->Container()) {
            p.emplace_back("container", c->Container()->Name());
            p.emplace_back("onPage", c->ContainerPage());
        }
        picture.push_back(std::move(p));
    }
    return picture;
}

}  // namespace ru380labels::ui
