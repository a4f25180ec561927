/*
 * Draws the active sheet of a document as SVG text and writes it out for the render verb.
 * RunRender loads the plant, chooses the document, has RenderSheet build the whole picture in
 * memory and then writes it. RenderSheet picks the sheet and the window, and SheetPainter turns
 * drawing coordinates into pixels through that window's origin, scale and height. The painter
 * appends to one stream in three layers, objects, labels and selection marks, and in SVG what
 * comes later lies on top. Text goes through XmlText and computed coordinates through Num, which
 * raises an InputError for a number it can't write.
 */
#include "labelhost/Render.h"
#include "labelhost/FontMetrics.h"
#include "labelhost/OutputFile.h"
#include "labelhost/Utf8.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace ru380labels::labelhost {

using reference::Box;
using reference::Graphic;
using reference::Outline;
using reference::RefDrawingObject;
using reference::RefPlainObject;
using reference::RefSymbol;
using reference::RefTextBox;
using reference::RefWindow;

namespace {

}  // namespace

// XML 1.0 reads only the characters of its range; anything else, and bytes that are no UTF-8
// (overlong forms included), becomes U+FFFD. Line breaks are kept out of attribute values too.
std::string XmlText(const std::string& s) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        // Each turn moves on by c.length, so the loop relies on the decoder answering at least 1
        // even for a broken byte.
        const Utf8Char c = DecodeUtf8(s, i);
        if (!c.whole || !IsXmlChar(c.cp) || c.cp == '\n' || c.cp == '\r') {
            out += kReplacement;
            i += c.length;  // a well-formed character XML cannot hold is replaced whole, anything else byte by byte
            continue;
        }
        // The apostrophe is left as it is, so attribute values built from this text must stand in
        // double quotes, as they do in this file.
        switch (c.cp) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.append(s, i, c.length);
        }
        i += c.length;
    }
    return out;
}

namespace {

// Writes a number with one decimal, so that equal drawings give equal text.
std::string Num(double v) {
    // The plant loader bounds what is drawn; a value that still overflows is refused, never written as "inf".
    if (!std::isfinite(v) || std::abs(v) > 1e15) throw reference::InputError("a picture cannot hold a coordinate of " + std::to_string(v));
    // The bound above keeps this large enough: 1e15 has 16 digits, and with sign, point, decimal
    // and terminator that makes 20 bytes.
    char buf[32];
    // Tiny values become a plain zero; otherwise -0.04 would be written as "-0.0".
    std::snprintf(buf, sizeof buf, "%.1f", std::abs(v) < 0.05 ? 0.0 : v);
    return buf;
}

// Makes one picture: the stream is never emptied, so a second Paint on the same painter would
// append to the first. Host and window are held by reference and must outlive it.
class SheetPainter {
public:
    SheetPainter(reference::ReferenceHost& host, RefWindow& window) : host_(host), w_(window) {}

    std::string Paint(const reference::RefSheet& sheet, const std::string& title) {
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w_.width << "\" height=\"" << w_.height
             << "\" viewBox=\"0 0 " << w_.width << " " << w_.height << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n"
             << "<title>" << XmlText(title) << "</title>\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
        // Selection is matched by object identity, not by name, so two objects of the same name
        // are told apart.
        std::set<const RefDrawingObject*> selected;
        if (host_.app->selectSet)
            for (const auto& o : host_.app->selectSet->items) selected.insert(o.get());
        out_ << "<g id=\"objects\" fill=\"none\" stroke=\"#404040\" stroke-width=\"1.2\" stroke-linecap=\"round\">\n";
        for (const auto& o : sheet.objects->items) {
            if (auto* p = dynamic_cast<RefPlainObject*>(o.get())) Shape(p->name, p->outline.get());
            // Symbols that are labels are left for the next layer, where they are drawn by their
            // texts instead of their outlines.
            if (auto* s = dynamic_cast<RefSymbol*>(o.get()); s && !IsLabel(*s)) Shape(s->name, s->outline.get());
        }
        out_ << "</g>\n<g id=\"labels\" fill=\"#101010\">\n";
        for (const auto& o : sheet.objects->items) {
            // A text box lying directly on the sheet belongs to no label, so it is drawn without a
            // group and without the hidden check.
            if (auto* tb = dynamic_cast<RefTextBox*>(o.get())) Text(*tb, "text");
            auto* s = dynamic_cast<RefSymbol*>(o.get());
            if (!s || !IsLabel(*s)) continue;
            if (host_.IsHidden(Ref<RefSymbol>(std::static_pointer_cast<RefSymbol>(o.shared())))) continue;  // not on this drawing
            out_ << "<g class=\"label\" data-name=\"" << XmlText(s->name) << "\">\n";
            for (const auto& c : s->Children())
                if (auto* tb = dynamic_cast<RefTextBox*>(c.get()))
                    Text(*tb, tb->attributeSets.count("_SmartText") ? "field" : "text");
            out_ << "</g>\n";
        }
        out_ << "</g>\n<g id=\"selection\" fill=\"none\" stroke=\"#1e64c8\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\">\n";
        for (const auto& o : sheet.objects->items) {
            auto* s = dynamic_cast<RefSymbol*>(o.get());
            const bool hidden = s && IsLabel(*s) && host_.IsHidden(Ref<RefSymbol>(std::static_pointer_cast<RefSymbol>(o.shared())));
            if (selected.count(o.get()) && !hidden) Mark(*o);  // a hidden label is not drawn, so not marked
        }
        out_ << "</g>\n</svg>\n";
        return out_.str();
    }

private:
    // shared_from_this needs the symbol to be owned by a shared pointer, as the sheet's items are.
    // A symbol without a record counts as no label.
    bool IsLabel(RefSymbol& s) const {
        const auto record = host_.RecordOf(std::static_pointer_cast<RefDrawingObject>(s.shared_from_this()));
        return record && record->kind == host::kKindLabel;
    }

    // The drawing's y axis points up and SVG's points down, so y is taken from the window's
    // height. With origin 0, scale 2 and height 600, the point (10, 10) lands on (20, 580).
    void Px(double x, double y, double& px, double& py) const {
        px = (x - w_.originX) * w_.scale;
        py = w_.height - (y - w_.originY) * w_.scale;
    }
    std::string Point(double x, double y) const {
        double px, py;
        Px(x, y, px, py);
        return Num(px) + "," + Num(py);
    }

    void Shape(const std::string& name, const Outline* outline) {
        if (!outline) return;
        out_ << "<g data-name=\"" << XmlText(name) << "\">";
        // An object without graphics of its own is shown by its bounding box.
        if (outline->graphics.empty()) Rect(outline->box, "");
        for (const Graphic& g : outline->graphics) {
            const auto& v = g.values;
            if (g.kind == Graphic::Kind::Line) {
                out_ << "<polyline points=\"";
                // The values are x, y pairs; a single value left over at the end is ignored, so
                // five values give two points.
                for (size_t i = 0; i + 1 < v.size(); i += 2) out_ << (i ? " " : "") << Point(v[i], v[i + 1]);
                out_ << "\"/>";
            } else if (g.kind == Graphic::Kind::Circle) {
                double px, py;
                // A circle's values are centre x, centre y and radius, so at least three must be
                // there. The radius is a length: it is scaled but not shifted by the origin.
                Px(v[0], v[1], px, py);
                out_ << "<circle cx=\"" << Num(px) << "\" cy=\"" << Num(py) << "\" r=\"" << Num(v[2] * w_.scale) << "\"/>";
            } else {
                constexpr double kDeg = 3.14159265358979323846 / 180.0;
                // An arc's values are centre x, centre y, radius, start and end angle in degrees.
                // The sweep is brought into the range above 0 up to 360: from 350 to 10 the
                // remainder is -340, which becomes 20, so the arc runs from 350 to 370 across
                // zero. A sweep over 180 sets SVG's large-arc flag.
                double sweep = std::fmod(v[4] - v[3], 360.0);
                if (sweep <= 0) sweep += 360.0;
                const double a0 = v[3] * kDeg, a1 = (v[3] + sweep) * kDeg;
                // Counter-clockwise in the drawing is counter-clockwise on screen: SVG's sweep flag 0.
                out_ << "<path d=\"M" << Point(v[0] + v[2] * std::cos(a0), v[1] + v[2] * std::sin(a0)) << " A"
                     << Num(v[2] * w_.scale) << "," << Num(v[2] * w_.scale) << " 0 " << (sweep > 180 ? 1 : 0) << " 0 "
                     << Point(v[0] + v[2] * std::cos(a1), v[1] + v[2] * std::sin(a1)) << "\"/>";
            }
        }
        out_ << "</g>\n";
    }

    void Rect(const Box& b, const char* extra) {
        double x0, y0;
        // SVG places a rectangle by its top left corner, the box by its bottom left, hence the
        // added height. With origin 0, scale 2 and height 600, a box at (10, 10) of 20 by 5 starts
        // at (20, 570) and measures 40 by 10.
        Px(b.x, b.y + b.height, x0, y0);
        out_ << "<rect x=\"" << Num(x0) << "\" y=\"" << Num(y0) << "\" width=\"" << Num(b.width * w_.scale)
             << "\" height=\"" << Num(b.height * w_.scale) << "\"" << extra << "/>";
    }

    // A text box's text sits on its box's baseline, a fifth of its height above the bottom.
    void Text(const RefTextBox& tb, const char* kind) {
        if (tb.text.empty()) return;
        // The font size is the box's full height in pixels, so the text grows with the window's
        // scale.
        const double size = tb.box.height * w_.scale;
        double px, py;
        Px(tb.box.x, tb.box.y + tb.box.height * 0.2, px, py);
        out_ << "<text class=\"" << kind << "\" data-name=\"" << XmlText(tb.name) << "\" x=\"" << Num(px) << "\" y=\""
             << Num(py) << "\" font-size=\"" << Num(size) << "\"";
        // A value written longer than the drawing showed it is set narrower to its box, so that it
        // never runs into the text beside it.
        if (tb.box.width > 0 && TextWidth(tb.text, tb.box.height) > tb.box.width * 1.02)
            out_ << " textLength=\"" << Num(tb.box.width * w_.scale) << "\" lengthAdjust=\"spacingAndGlyphs\"";
        if (tb.angle != 0) {
            double cx, cy;
            // The turn is about the middle of the box, not about the text's starting point, which
            // lies at its lower left.
            Px(tb.box.x + tb.box.width / 2, tb.box.y + tb.box.height / 2, cx, cy);
            // Counter-clockwise in the drawing, whose y axis points up, is a negative turn on screen.
            out_ << " transform=\"rotate(" << Num(-tb.angle) << " " << Num(cx) << " " << Num(cy) << ")\"";
        }
        out_ << ">" << XmlText(tb.text) << "</text>\n";
    }

    // Each piece of a selected object is framed on its own: a label's text boxes may stand apart
    // on the sheet, and one frame around all of them would cover whatever lies between.
    void Mark(RefDrawingObject& o) {
        auto frame = [&](Box b) {
            // Widens the box by 0.6 on every side, in drawing units: x 10 with width 20 becomes
            // 9.4 with width 21.2. The box is a copy, so the object itself keeps its size.
            b.x -= 0.6, b.y -= 0.6, b.width += 1.2, b.height += 1.2;
            Rect(b, "");
            out_ << "\n";
        };
        if (auto* tb = dynamic_cast<RefTextBox*>(&o)) frame(tb->box);
        if (auto* s = dynamic_cast<RefSymbol*>(&o)) {
            if (s->outline) frame(s->outline->box);
            // Empty texts of a symbol get no frame, since nothing is drawn where they stand.
            for (const auto& c : s->Children())
                if (auto* tb = dynamic_cast<RefTextBox*>(c.get()); tb && !tb->text.empty()) frame(tb->box);
        }
        if (auto* p = dynamic_cast<RefPlainObject*>(&o); p && p->outline) frame(p->outline->box);
    }

    reference::ReferenceHost& host_;
    RefWindow& w_;
    std::ostringstream out_;
};

}  // namespace

std::string RenderSheet(reference::ReferenceHost& host, const Ref<reference::RefDocument>& document) {
    // activeSheet counts from 0, so with two sheets a value of 2 is already refused. The document
    // itself must not be null.
    if (document->sheets.empty() || document->activeSheet >= document->sheets.size())
        throw reference::InputError("document \"" + document->name + "\" has no sheet to draw");
    // A document without windows is drawn with a default window's size, origin and scale. It has
    // to live here, as the painter keeps a reference to it.
    RefWindow fallback;
    RefWindow& window = document->windows->items.empty() ? fallback : *document->windows->items.front();
    const auto& sheet = *document->sheets[document->activeSheet];
    return SheetPainter(host, window).Paint(sheet, document->name + " - " + sheet.name);
}

void WritePicture(const std::string& path, const std::string& svg, const std::vector<std::string>& inputs) {
    WriteOutputFile(path, svg, "picture", inputs);
}

int RunRender(const std::string& plantPath, const std::string& outPath, const std::string& documentName,
              std::ostream& out) {
    reference::ReferenceHost host;
    reference::LoadPlantFile(host, plantPath);
    // A given name must match: the active document, and after it the first open one, stand in only
    // when no name was given.
    Ref<reference::RefDocument> document = documentName.empty() ? host.app->activeDocument : host.app->FindDocument(documentName);
    if (!document && documentName.empty() && !host.app->documents->items.empty()) document = host.app->documents->items.front();
    if (!document)
        throw reference::InputError(plantPath + ": " +
                                    (documentName.empty() ? "the plant has no document" : "no document is named \"" + documentName + "\""));
    // The picture is complete before writing starts, so a sheet that can't be drawn raises its
    // error before the output is touched.
    WritePicture(outPath, RenderSheet(host, document), {plantPath});
    // Reached after the write succeeded; failures leave this function as exceptions, so the only
    // code returned is 0.
    out << "drew \"" << document->name << "\" into " << (outPath == "-" ? "standard output" : outPath) << "\n";
    return 0;
}

}  // namespace ru380labels::labelhost
