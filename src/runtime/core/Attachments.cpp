#include "runtime/core/Attachments.h"

#include <algorithm>

namespace runtime {

namespace {
// Never destroyed: a singleton emptied by its static's destructor at exit
// may still detach after the other statics are gone.
std::vector<Attachments::Entry>& list() {
    static auto* entries = new std::vector<Attachments::Entry>;
    return *entries;
}
}  // namespace

const std::vector<Attachments::Entry>& Attachments::entries() { return list(); }

void Attachments::add(std::type_index role, void* implementer, const std::string& name, std::function<void()> destroy,
                      Ends ends) {
    if (!implementer) return;
    auto& entries = list();
    for (const auto& e : entries)
        if (e.role == role && e.implementer == implementer) return;
    entries.push_back({role, implementer, name, std::move(destroy), ends});
}

void Attachments::tearDownSince(const std::vector<Entry>& before) {
    tearDown([&](const Entry& e) {
        return std::none_of(before.begin(), before.end(),
                            [&](const Entry& b) { return b.role == e.role && b.implementer == e.implementer; });
    });
}

void Attachments::tearDown(const std::function<bool(const Entry&)>& which) {
    // A destroy may detach, or attach, others: look again after each one,
    // and stop should destroying keep making new ones.
    for (int round = 0; round < 256; ++round) {
        const auto& entries = list();
        auto it = std::find_if(entries.rbegin(), entries.rend(), which);
        if (it == entries.rend()) return;
        const Entry newest = *it;
        if (newest.destroy) newest.destroy();
        remove(newest.role, newest.implementer);
    }
}

void Attachments::remove(std::type_index role, void* implementer) {
    auto& entries = list();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.role == role && e.implementer == implementer; }),
                  entries.end());
}

void* Attachments::lookup(std::type_index role) {
    const auto& entries = list();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->role == role) return it->implementer;
    return nullptr;
}

}  // namespace runtime
