#include "runtime/core/Scheduler.h"

#include <algorithm>

#include "runtime/core/Clock.h"

namespace runtime {

CallId Scheduler::delayedCall(double seconds, std::function<void()> fn) {
    CallId id = _nextId++;
    _items.push_back({id, _clock.nowMs() + std::max(0.0, seconds) * 1000.0, 0, 1, 0,
                      [f = std::move(fn)](int) { f(); }, false});
    return id;
}

CallId Scheduler::every(double intervalMs, int repeatCount, std::function<void(int)> fn) {
    CallId id = _nextId++;
    intervalMs = std::max(1.0, intervalMs);
    _items.push_back({id, _clock.nowMs() + intervalMs, intervalMs, std::max(0, repeatCount), 0, std::move(fn), false});
    return id;
}

void Scheduler::cancel(CallId id) {
    for (auto& it : _items)
        if (it.id == id) it.cancelled = true;
}

void Scheduler::cancelAll() {
    for (auto& it : _items) it.cancelled = true;
}

bool Scheduler::isScheduled(CallId id) const {
    return std::any_of(_items.begin(), _items.end(), [id](const Item& i) { return i.id == id && !i.cancelled; });
}

std::size_t Scheduler::pendingCount() const {
    return std::count_if(_items.begin(), _items.end(), [](const Item& i) { return !i.cancelled; });
}

double Scheduler::msUntilNext() const {
    double best = -1;
    for (auto& i : _items)
        if (!i.cancelled && (best < 0 || i.dueMs - _clock.nowMs() < best)) best = std::max(0.0, i.dueMs - _clock.nowMs());
    return best;
}

void Scheduler::runDue() {
    double now = _clock.nowMs();
    // Pick the due ids first: calls added while running wait for the next frame.
    _due.clear();
    std::vector<std::pair<double, CallId>> order;
    for (auto& i : _items)
        if (!i.cancelled && i.dueMs <= now) order.emplace_back(i.dueMs, i.id);
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [due, id] : order) {
        auto it = std::find_if(_items.begin(), _items.end(), [id = id](const Item& i) { return i.id == id; });
        if (it == _items.end() || it->cancelled) continue;
        int run = ++it->runs;
        bool last = it->intervalMs == 0 || (it->repeatCount > 0 && run >= it->repeatCount);
        if (last) it->cancelled = true;
        else it->dueMs += it->intervalMs;
        auto fn = it->fn;  // the vector may grow while fn runs
        fn(run);
    }
    std::erase_if(_items, [](const Item& i) { return i.cancelled; });
}

}  // namespace runtime
