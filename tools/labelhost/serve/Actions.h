#pragma once
// The actions a page may send, checked for their shape before they are queued: a bad one is
// refused with a message and reaches nothing.
#include <string>

#include <nlohmann/json.hpp>

namespace ru380labels::labelhost::serve {

// The largest request body taken, in bytes.
inline constexpr size_t kMaxBody = 16 * 1024;

// "" when `action` is one of:
//   {"kind": "start", "progId": ...}
//   {"kind": "mouse", "event": MouseMove|MouseDown|MouseUp|MouseDblClick|MouseDrag, "x", "y" (pixels
//    of the sheet window), "button": 1|2|4, "shift": 0-7, "state": 0-2 (a drag's start, move, end)}
//   {"kind": "key", "key": "Escape"|"Enter"}
//   {"kind": "window", "window": ..., "action": a user action, "control": ..., "value": ...}
//   {"kind": "activate", "document": ...}
// else what is wrong with it.
std::string CheckAction(const nlohmann::json& action);

}  // namespace ru380labels::labelhost::serve
