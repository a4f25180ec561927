// Pictures of dialogs: a form drawn control by control at the geometry the component gave it.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "labelhost/FontMetrics.h"
#include "labelhost/Render.h"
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
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TabStrip.h"
#include "RU380Labels/ui/TextBoxBase.h"

namespace ru380labels::labelhost {

namespace {

// Line breaks and tabs inside a caption are drawn as blanks.
std::string Esc(std::string s) {
    // Must come before XmlText, which would turn line breaks into replacement characters. A "\r\n"
    // pair becomes two blanks.
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\t', ' ');
    return XmlText(s);
}

// A text cut to the room it has, with an ellipsis, as a list column or a tab shows it.
std::string Fit(const std::string& text, double room) {
    // Measured at size 11, the font size set on the picture's root element; the two must change
    // together.
    if (TextWidth(text, 11) <= room) return text;
    std::string cut = text;
    while (!cut.empty() && TextWidth(cut + "...", 11) > room) {
        // one character: its continuation bytes, then its first byte
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        // Removing whole characters keeps the cut text valid UTF-8: for a two-byte "é" the loop
        // above drops the second byte and this line the first.
        if (!cut.empty()) cut.pop_back();
    }
    // When not even the ellipsis fits, the text is cut to nothing and "..." is still returned,
    // wider than the room.
    return cut + "...";
}

// The caption without its access-key marker ("&OK" shows "OK", "&&" an ampersand).
std::string Shown(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Skips the marker and takes the next character as it is, so "A&&B" gives "A&B". An
        // ampersand at the very end marks nothing and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// A hosted control's title from its class: "KXCGenericSvcsCtl.KXCRealFormatCtl" is "Real format".
std::string OutsideTitle(const std::string& className) {
    // Without a dot rfind answers npos, and adding 1 wraps to 0, so the whole name is taken.
    std::string name = className.substr(className.rfind('.') + 1);
    if (name.rfind("KXC", 0) == 0) name.erase(0, 3);
    // "FormatCtl" has 9 letters and must end the name: in "RealFormatCtl" it starts at 4, and 4 +
    // 9 is the full length of 13. A name that is nothing but "FormatCtl" stays as it is, since no
    // word would be left before "format".
    if (const auto at = name.rfind("FormatCtl"); at != std::string::npos && at + 9 == name.size() && at > 0)
        return name.substr(0, at) + " format";
    return name;
}

// Draws one form into one stream. Paint first works out the border and title bar, because X and Y
// add them to every control's position; calling those earlier would place controls as if the form
// had no frame.
class DialogPainter {
public:
    // A scale of zero or less is replaced by 15, so the division in Px has a positive divisor.
    DialogPainter(const ui::Form& form, int twipsPerPixel) : form_(form), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {}

    std::string Paint() {
        const double w = Px(form_.Width()), h = Px(form_.Height());
        const bool framed = form_.BorderStyle() != ui::BorderStyle::None;
        // The border is half of what the outer width has over the inner one, and the title bar is
        // the rest of the height difference. At 15 twips a pixel, widths of 4590 and 4500 give a
        // border of 3; heights of 3435 and 3000 differ by 29 pixels, which leaves 23 for the
        // title.
        frame_ = framed ? Px((form_.Width() - form_.ScaleWidth()) / 2) : 0;
        title_ = framed ? Px(form_.Height() - form_.ScaleHeight()) - 2 * frame_ : 0;
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << N(w)
             << "\" height=\"" << N(h) << "\" viewBox=\"0 0 " << N(w) << " " << N(h)
             << "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n<title>" << Esc(form_.Caption())
             << "</title>\n";
        Box(0, 0, w, h, "#d4d0c8", "#404040");
        if (framed) {
            out_ << "<rect x=\"" << N(frame_) << "\" y=\"" << N(frame_) << "\" width=\"" << N(w - 2 * frame_)
                 << "\" height=\"" << N(title_) << "\" fill=\"#0a246a\"/>\n";
            Text(frame_ + 5, frame_ + title_ / 2 + 4, form_.Caption(), "#ffffff", true);
            if (form_.ControlBox())
                Text(w - frame_ - 16, frame_ + title_ / 2 + 4, "\xC3\x97", "#ffffff", true);  // the close box
        }
        // Tab controls first: the controls of their pages sit on them.
        for (ui::Control* c : form_.Controls())
            if (dynamic_cast<ui::TabControl*>(c) && Shows(*c)) Control(*c);
        // The second pass draws everything else in the form's own order, over the tab panels that
        // would otherwise cover it.
        for (ui::Control* c : form_.Controls())
            if (!dynamic_cast<ui::TabControl*>(c) && Shows(*c)) Control(*c);
        out_ << "</svg>\n";
        return out_.str();
    }

private:
    // Twips to pixels: at 15 twips a pixel, 1500 twips are 100 pixels.
    double Px(float twips) const { return static_cast<double>(twips) / tpp_; }
    static std::string N(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return buf;
    }
    // A control on a tab page is placed relative to its tab control.
    double X(const ui::Control& c) const { return frame_ + Px(c.Left() + (c.Container() ? c.Container()->Left() : 0)); }
    // Adds the offset of one container, the tab control the control sits on, besides the border
    // and title bar.
    double Y(const ui::Control& c) const {
        return frame_ + title_ + Px(c.Top() + (c.Container() ? c.Container()->Top() : 0));
    }

    static bool Shows(ui::Control& c) {
        // Image lists and the host's own controls are not drawn at run time.
        if (dynamic_cast<ui::ImageList*>(&c) || dynamic_cast<ui::HostControlSlot*>(&c) || !c.Visible()) return false;
        // A control on a tab page shows when its tab control is visible and has that page in
        // front; one without a container needs nothing more than its own visibility.
        const ui::TabControl* tabs = c.Container();
        return !tabs || (tabs->Visible() && tabs->Tab() == c.ContainerPage());
    }

    void Box(double x, double y, double w, double h, const char* fill, const char* stroke) {
        // Sizes are held at zero or above, since callers subtract margins from small controls and
        // SVG doesn't allow a negative width or height.
        out_ << "<rect x=\"" << N(x) << "\" y=\"" << N(y) << "\" width=\"" << N(std::max(w, 0.0)) << "\" height=\""
             << N(std::max(h, 0.0)) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"/>\n";
    }
    // Takes raw text and escapes it itself; text escaped beforehand would show its entities. y is
    // the baseline, and without an anchor the text starts at x.
    void Text(double x, double y, const std::string& s, const char* color, bool bold = false, const char* anchor = nullptr) {
        if (s.empty()) return;
        out_ << "<text x=\"" << N(x) << "\" y=\"" << N(y) << "\" fill=\"" << color << "\"" << (bold ? " font-weight=\"bold\"" : "")
             << (anchor ? std::string(" text-anchor=\"") + anchor + "\"" : std::string()) << ">" << Esc(s) << "</text>\n";
    }

    // The first cast that fits decides how a control is drawn. Whatever the branch, it is wrapped
    // in one group carrying its name and kind.
    void Control(ui::Control& c) {
        const double x = X(c), y = Y(c), w = Px(c.Width()), h = Px(c.Height());
        const char* ink = c.Enabled() ? "#000000" : "#808080";
        // Baseline for text centred in the control's height: SVG places text by its baseline, so
        // it sits 4 pixels below the middle. With y 10 and height 25 that is 26.5.
        const double mid = y + h / 2 + 4;
        out_ << "<g data-name=\"" << Esc(c.Name()) << "\" data-kind=\"" << c.TypeName() << "\">\n";
        if (auto* l = dynamic_cast<ui::Label*>(&c)) {
            Text(x, y + 11, Shown(l->Caption()), ink);
        } else if (auto* f = dynamic_cast<ui::Frame*>(&c)) {
            // The border starts 6 pixels down, so that the caption sits across its top line.
            out_ << "<rect x=\"" << N(x) << "\" y=\"" << N(y + 6) << "\" width=\"" << N(w) << "\" height=\"" << N(h - 6)
                 << "\" fill=\"none\" stroke=\"#808080\"/>\n";
            if (!f->Caption().empty()) {
                // A box in the form's colour hides the border behind the caption, so it has to be
                // drawn after the border and before the text.
                Box(x + 6, y, TextWidth(Shown(f->Caption()), 11) + 6, 12, "#d4d0c8", "none");
                Text(x + 9, y + 10, Shown(f->Caption()), ink);
            }
        } else if (auto* b = dynamic_cast<ui::CommandButton*>(&c)) {
            Box(x, y, w, h, "#d4d0c8", b->Default() ? "#000000" : "#404040");
            // The default button gets a second outline one pixel inside the first.
            if (b->Default()) Box(x + 1, y + 1, w - 2, h - 2, "none", "#000000");
            Text(x + w / 2, mid, Shown(b->Caption()), ink, false, "middle");
        } else if (auto* k = dynamic_cast<ui::CheckBox*>(&c)) {
            Box(x + 1, y + h / 2 - 6, 12, 12, "#ffffff", "#404040");
            // The tick stands for the value 1 alone; any other value leaves the box empty.
            if (k->Value() == 1) Text(x + 7, y + h / 2 + 4, "\xE2\x9C\x93", ink, true, "middle");
            Text(x + 18, mid, Shown(k->Caption()), ink);
        } else if (auto* t = dynamic_cast<ui::TextBoxBase*>(&c)) {
            Box(x, y, w, h, t->Locked() ? "#f0f0f0" : "#ffffff", "#808080");
            std::string text = t->Text();
            std::istringstream lines(text);
            std::string line;
            double ly = y + 13;
            while (std::getline(lines, line) && ly < y + h) {
                // getline splits at "\n", so text with "\r\n" breaks keeps a "\r" that Esc would
                // draw as a trailing blank.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                Text(x + 3, ly, line, ink);
                // Lines are 13 pixels apart and stop once a baseline reaches the bottom: in a box
                // 21 high the first, at 13, is drawn and the second, at 26, is not.
                ly += 13;
            }
        } else if (auto* combo = dynamic_cast<ui::ComboBox*>(&c)) {
            Box(x, y, w, h, "#ffffff", "#808080");
            Box(x + w - 16, y + 1, 15, h - 2, "#d4d0c8", "#808080");
            // The arrow is centred on its button, which is 15 wide and starts 16 from the right
            // edge: -16 + 7.5 is -8.5.
            Text(x + w - 8.5, mid, "\xE2\x96\xBE", ink, false, "middle");
            Text(x + 3, mid, combo->Text(), ink);
        } else if (auto* d = dynamic_cast<ui::DTPicker*>(&c)) {
            Box(x, y, w, h, "#ffffff", "#808080");
            const Variant v = d->Value();
            // A picker holding Null shows an empty box; Text skips the empty string.
            Text(x + 3, mid, v.IsNull() ? std::string() : CStr(v), ink);
        } else if (auto* tabs = dynamic_cast<ui::TabControl*>(&c)) {
            Box(x, y + 20, w, h - 20, "#d4d0c8", "#808080");
            // The tabs share the control's width in one row.
            const double tw = tabs->Tabs() > 0 ? (w - 4) / tabs->Tabs() : w;
            // Pages count from 0 here, unlike the tabs of a tab strip below, which count from 1.
            for (int32_t p = 0; p < tabs->Tabs(); ++p) {
                const double tx = x + 2 + p * tw;
                // The tab in front starts 2 pixels higher and reaches 21 down, one pixel over the
                // panel's top edge at 20, so it looks joined to the panel. The others end exactly
                // at that edge.
                Box(tx, p == tabs->Tab() ? y : y + 2, tw, p == tabs->Tab() ? 21 : 18, "#d4d0c8", "#808080");
                Text(tx + tw / 2, y + 14, Fit(Shown(tabs->TabCaption(p)), tw - 6), tabs->TabEnabled(p) ? ink : "#808080",
                     p == tabs->Tab(), "middle");
            }
        } else if (auto* strip = dynamic_cast<ui::TabStrip*>(&c)) {
            Box(x, y + 20, w, h - 20, "#d4d0c8", "#808080");
            double tx = x + 2;
            for (int32_t i = 1; i <= strip->TabCount(); ++i) {
                const std::string cap = Shown(strip->Tabs(i).Caption);
                // Each tab is as wide as its caption plus 7 pixels on either side; unlike a tab
                // control's, these are neither shared out over the width nor cut.
                const double tw = TextWidth(cap, 11) + 14;
                Box(tx, y, tw, 20, "#d4d0c8", "#808080");
                Text(tx + 7, y + 14, cap, ink);
                tx += tw;
            }
        } else if (auto* list = dynamic_cast<ui::ListView*>(&c)) {
            ListView(*list, x, y, w, h, ink);
        } else if (auto* outside = dynamic_cast<ui::OutsideControl*>(&c)) {
            // A hosted control draws nothing of its own here: its title bar says what it is, and
            // the box below shows the text it holds.
            Box(x, y, w, h, "#ffffff", "#808080");
            Box(x, y, w, 16, "#e8e8e8", "#808080");
            Text(x + 3, y + 12, Fit(OutsideTitle(outside->ClassName()), w - 6), ink);
            // An object that doesn't offer this interface, or none at all, leaves the box empty.
            // The text is centred in the space below the title bar, of which at most 20 pixels
            // count: in a tall control its baseline is 30 below the top.
            if (auto* shown = dynamic_cast<ui::IOutsideControl*>(outside->Object().get()))
                Text(x + 3, y + 16 + std::min(h - 16, 20.0) / 2 + 4, shown->DisplayText(), ink);
        } else {
            // Kinds not handled above still show their place as a grey outline.
            Box(x, y, w, h, "none", "#a0a0a0");
        }
        out_ << "</g>\n";
    }

    void ListView(ui::ListView& list, double x, double y, double w, double h, const char* ink) {
        Box(x, y, w, h, "#ffffff", "#808080");
        double cx = x;
        for (int32_t col = 1; col <= list.ColumnCount(); ++col) {
            const double cw = Px(list.ColumnWidth(col));
            Box(cx, y, cw, 18, "#d4d0c8", "#808080");
            std::string head = list.ColumnText(col);
            // SortKey counts columns from 0 and the list from 1, so key 0 marks the first column.
            // Order 0 draws the upward arrow, anything else the downward one.
            if (list.SortKey() == col - 1) head += list.SortOrder() == 0 ? " \xE2\x96\xB2" : " \xE2\x96\xBC";
            // The room is the column's width or what is left of the list, whichever is smaller,
            // less 4 pixels on both sides, so a heading is cut at the list's edge too.
            Text(cx + 4, y + 13, Fit(head, std::min(cw, x + w - cx) - 8), ink);
            cx += cw;
        }
        double ry = y + 18;
        // Rows are drawn while they fit whole: a list 70 high has 52 pixels below its 18 pixel
        // header, enough for three rows of 16.
        for (int32_t row = 1; row <= list.ItemCount() && ry + 16 <= y + h; ++row, ry += 16) {
            if (list.Selected(row)) Box(x + 1, ry, w - 2, 16, "#0a246a", "none");
            // A selected row is white on its dark bar even in a disabled list, where the other
            // rows are grey.
            const char* color = list.Selected(row) ? "#ffffff" : ink;
            double tx = x;
            for (int32_t col = 1; col <= list.ColumnCount(); ++col) {
                // The first column is the item's own text and the later ones its subitems,
                // numbered from 1: column 2 shows subitem 1.
                Text(tx + 4, ry + 12, Fit(col == 1 ? list.ItemText(row) : list.SubItem(row, col - 1),
                                          std::min(Px(list.ColumnWidth(col)), x + w - tx) - 8),
                     color);
                tx += Px(list.ColumnWidth(col));
            }
        }
    }

    const ui::Form& form_;
    int tpp_;
    // Pixels of border and title bar, set by Paint; both stay 0 for a form without a border.
    double frame_ = 0, title_ = 0;
    std::ostringstream out_;
};

}  // namespace

// Each call uses a fresh painter, because the stream inside it is never emptied.
std::string RenderWindow(const ui::Form& form, int twipsPerPixel) { return DialogPainter(form, twipsPerPixel).Paint(); }

}  // namespace ru380labels::labelhost
