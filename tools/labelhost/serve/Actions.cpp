/*
 * Checks one JSON action and answers "" when its shape is good, else a message about the first
 * fault found. The small helpers each look at one thing and share that convention, so CheckAction
 * can chain them through First. The kind is checked ahead of the rest because it decides which
 * members are allowed and required. Nothing is changed or kept here, and PageHost relies on these
 * checks when it later reads the members.
 */
#include "labelhost/serve/Actions.h"

#include <cmath>
#include <set>

namespace ru380labels::labelhost::serve {

using nlohmann::json;

namespace {

// Texts a person can type into a window are limited well below the body's size.
constexpr size_t kMaxText = 4096;

std::string Keys(const json& a, const std::set<std::string>& allowed) {
    // One stray member is enough to refuse the action, so a misspelt optional member is reported
    // rather than silently ignored.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!allowed.count(it.key())) return "unknown member \"" + it.key() + "\"";
    return {};
}

std::string Text(const json& a, const char* key, bool required, size_t max = 256) {
    if (!a.contains(key)) return required ? std::string("missing member \"") + key + "\"" : std::string();
    if (!a[key].is_string()) return std::string("\"") + key + "\" must be a text";
    // The size counts bytes of UTF-8, not characters, so a text with accents reaches the limit
    // sooner. An empty text passes even where the member is required.
    if (a[key].get_ref<const std::string&>().size() > max)
        return std::string("\"") + key + "\" is longer than " + std::to_string(max) + " bytes";
    return {};
}

std::string OneOf(const json& a, const char* key, const std::set<std::string>& values) {
    // Text goes first: once it has passed, the member exists and is a string, so the get below
    // cannot throw.
    if (auto e = Text(a, key, true); !e.empty()) return e;
    if (!values.count(a[key].get<std::string>())) {
        std::string list;
        for (const auto& v : values) list += (list.empty() ? "" : ", ") + v;
        return std::string("\"") + key + "\" must be one of " + list;
    }
    return {};
}

std::string Whole(const json& a, const char* key, int64_t low, int64_t high, bool required) {
    if (!a.contains(key)) return required ? std::string("missing member \"") + key + "\"" : std::string();
    // The type is tested before the value is read. 2.0 is refused, as JSON stores it as a floating
    // number, while 2 passes.
    if (!a[key].is_number_integer() || a[key].get<int64_t>() < low || a[key].get<int64_t>() > high)
        return std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high);
    return {};
}

std::string Coordinate(const json& a, const char* key) {
    if (!a.contains(key)) return std::string("missing member \"") + key + "\"";
    // The bound of a million pixels also keeps the value within int32_t when PageHost::Mouse
    // rounds it.
    if (!a[key].is_number() || !std::isfinite(a[key].get<double>()) || std::abs(a[key].get<double>()) > 1e6)
        return std::string("\"") + key + "\" must be a number of pixels";
    return {};
}

template <class... Checks>
std::string First(Checks&&... checks) {
    // The checks run from left to right, and once one has left a message the others are not
    // called. A check may therefore rely on those before it.
    std::string e;
    ((e.empty() ? (void)(e = checks()) : (void)0), ...);
    return e;
}

}  // namespace

std::string CheckAction(const json& a) {
    if (!a.is_object()) return "an action is a JSON object";
    if (auto e = OneOf(a, "kind", {"start", "mouse", "key", "window", "activate"}); !e.empty()) return e;
    // This conversion would throw on anything but a string; OneOf has just ruled that out.
    const std::string kind = a["kind"];
    if (kind == "start")
        return First([&] { return Keys(a, {"kind", "progId"}); }, [&] { return Text(a, "progId", true); });
    if (kind == "mouse")
        return First([&] { return Keys(a, {"kind", "event", "x", "y", "button", "shift", "state"}); },
                     [&] { return OneOf(a, "event", {"MouseMove", "MouseDown", "MouseUp", "MouseDblClick", "MouseDrag"}); },
                     [&] { return Coordinate(a, "x"); }, [&] { return Coordinate(a, "y"); },
                     [&] {
                         // The button may be left out, and PageHost::Mouse then takes 1. A string
                         // such as "1" equals none of the three numbers and is refused.
                         if (a.contains("button") && a["button"] != 1 && a["button"] != 2 && a["button"] != 4)
                             return std::string("\"button\" must be 1, 2 or 4");
                         return std::string();
                     },
                     [&] { return Whole(a, "shift", 0, 7, false); }, [&] { return Whole(a, "state", 0, 2, false); });
    if (kind == "key")
        return First([&] { return Keys(a, {"kind", "key"}); }, [&] { return OneOf(a, "key", {"Escape", "Enter"}); });
    if (kind == "window")
        // What the toolkit's windows, the client windows and message boxes take from a person;
        // looking at a window (print, render) is no user action.
        return First([&] { return Keys(a, {"kind", "window", "action", "control", "value"}); },
                     [&] { return Text(a, "window", true); },
                     [&] {
                         return OneOf(a, "action", {"type", "tick", "clear", "choose", "tab", "press", "key", "close",
                                                    "focus", "dblclick", "unselect", "header", "resize", "answer"});
                     },
                     [&] { return Text(a, "control", false); }, [&] { return Text(a, "value", false, kMaxText); });
    // Only "activate" is left here, since OneOf let no other kind through.
    return First([&] { return Keys(a, {"kind", "document"}); }, [&] { return Text(a, "document", true); });
}

}  // namespace ru380labels::labelhost::serve
