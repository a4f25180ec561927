#include "RU380Labels/reference_host/SharedText.h"

#include <mutex>
#include <unordered_map>

namespace ru380labels::reference {

namespace {
// The texts by their characters, each a view of its own entry's text. Made once and never freed,
// so that records in statics may still let go of their texts at exit.
struct Pool {
    std::mutex mutex;
    std::unordered_map<std::string_view, void*> entries;
};
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}
}  // namespace

SharedText::Entry* SharedText::Find(std::string_view text) {
    if (text.empty()) return nullptr;
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (const auto it = pool.entries.find(text); it != pool.entries.end()) {
        auto* entry = static_cast<Entry*>(it->second);
        entry->refs.fetch_add(1, std::memory_order_relaxed);
        return entry;
    }
    auto* entry = new Entry{{1}, std::string(text)};
    pool.entries.emplace(entry->text, entry);
    return entry;
}

void SharedText::Release(Entry* entry) {
    // Only the last holder takes the lock: a text found in the pool meanwhile is counted under it,
    // so the count read under the lock is the final word.
    uint32_t refs = entry->refs.load(std::memory_order_relaxed);
    while (refs > 1)
        if (entry->refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel)) return;
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (entry->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    pool.entries.erase(std::string_view(entry->text));
    delete entry;
}

size_t SharedText::Distinct() {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.entries.size();
}

}  // namespace ru380labels::reference
