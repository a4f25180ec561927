#include "RU380Labels/reference_host/SmallMap.h"

#include <mutex>
#include <unordered_set>

namespace ru380labels::reference {

namespace {
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
}  // namespace

const std::string& SharedName::Intern(std::string_view text) {
    // Deliberately never destroyed: names outlive every object, statics of other sources included.
    static auto& names = *new std::unordered_set<std::string, NameHash, std::equal_to<>>;
    static auto& guard = *new std::mutex;
    const std::lock_guard lock(guard);
    auto it = names.find(text);
    if (it == names.end()) it = names.emplace(text).first;
    return *it;
}

}  // namespace ru380labels::reference
