// Plants from anywhere, drawn: every plant that loads draws each document's sheet as a picture an
// XML reader takes (UTF-8 in XML's character range, well-formed, no number that is none), or is
// refused with an input error.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "Check.h"
#include "labelhost/Render.h"
#include "labelhost/Utf8.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace {

// Where `svg` holds a byte that is no UTF-8 or a character XML 1.0 has none for; npos when none.
size_t FirstUnreadable(const std::string& svg) {
    for (size_t i = 0; i < svg.size();) {
        const ru380labels::labelhost::Utf8Char c = ru380labels::labelhost::DecodeUtf8(svg, i);
        if (!c.whole || !ru380labels::labelhost::IsXmlChar(c.cp)) return i;
        i += c.length;
    }
    return std::string::npos;
}

// The attributes that hold numbers hold only finite ones, and no size is negative.
struct NumberCheck : pugi::xml_tree_walker {
    std::string bad;
    bool for_each(pugi::xml_node& node) override {
        for (const pugi::xml_attribute a : node.attributes()) {
            const std::string name = a.name(), value = a.value();
            static const std::string kNumbers[] = {"x", "y", "width", "height", "cx", "cy", "r", "font-size",
                                                   "viewBox", "points", "d", "x1", "y1", "x2", "y2"};
            bool numeric = false;
            for (const auto& n : kNumbers) numeric = numeric || n == name;
            if (!numeric) continue;
            if (value.find("inf") != std::string::npos || value.find("nan") != std::string::npos)
                bad = name + "=\"" + value + "\"";
            if ((name == "width" || name == "height" || name == "r" || name == "font-size") && value.rfind('-', 0) == 0)
                bad = name + "=\"" + value + "\"";
        }
        return bad.empty();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    reference::TheJournal().Clear();
    reference::ReferenceHost host;
    try {
        reference::LoadPlantText(host, std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const reference::InputError&) {
        return 0;
    }
    for (const auto& document : host.app->documents->items) {
        std::string svg;
        try {
            svg = labelhost::RenderSheet(host, document);
        } catch (const reference::InputError&) {
            continue;
        }
        const size_t bad = FirstUnreadable(svg);
        FUZZ_REQUIRE(bad == std::string::npos, "at byte " + std::to_string(bad) + " of\n" + svg);
        pugi::xml_document parsed;
        const auto result = parsed.load_buffer(svg.data(), svg.size());
        FUZZ_REQUIRE(result, std::string(result.description()) + " at byte " + std::to_string(result.offset) + " of\n" + svg);
        NumberCheck numbers;
        parsed.traverse(numbers);
        FUZZ_REQUIRE(numbers.bad.empty(), numbers.bad + " in\n" + svg);
    }
    return 0;
}
