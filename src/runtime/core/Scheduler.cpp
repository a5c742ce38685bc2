#include "runtime/core/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>

#include "runtime/core/Clock.h"
#include "runtime/core/Log.h"

namespace runtime {

namespace {
// Ids are unique in the process, not only in their scheduler: a part that
// keeps one may cancel it after its application made way for another, and
// must not cancel that one's call by chance.
CallId nextCallId() {
    static std::atomic<CallId> next{1};
    return next++;
}
}  // namespace

CallId Scheduler::delayedCall(double seconds, std::function<void()> fn) {
    CallId id = nextCallId();
    if (!(seconds > 0)) seconds = 0;  // also for NaN
    auto call = std::make_shared<std::function<void(int)>>([f = std::move(fn)](int) { f(); });
    _items.push_back({id, _clock.nowMs() + seconds * 1000.0, 0, 1, 0, std::move(call), false});
    return id;
}

CallId Scheduler::every(double intervalMs, int repeatCount, std::function<void(int)> fn) {
    CallId id = nextCallId();
    if (!(intervalMs >= 1)) intervalMs = 1;
    auto call = std::make_shared<std::function<void(int)>>(std::move(fn));
    _items.push_back({id, _clock.nowMs() + intervalMs, intervalMs, std::max(0, repeatCount), 0, std::move(call), false});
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
    double now = _clock.nowMs();
    for (auto& i : _items)
        if (!i.cancelled && (best < 0 || i.dueMs - now < best)) best = std::max(0.0, i.dueMs - now);
    return best;
}

void Scheduler::runDue() {
    double now = _clock.nowMs();
    // Pick the due ids first: calls added while running wait for the next
    // frame. Ids grow with scheduling order, so they break ties.
    _due.clear();
    for (auto& i : _items)
        if (!i.cancelled && i.dueMs <= now) _due.emplace_back(i.dueMs, i.id);
    if (_due.empty()) return;
    std::sort(_due.begin(), _due.end());
    for (auto& [due, id] : _due) {
        // Look the item up again each time: a call may add items and move them.
        auto it = std::find_if(_items.begin(), _items.end(), [id = id](const Item& i) { return i.id == id; });
        if (it == _items.end() || it->cancelled) continue;
        int run = ++it->runs;
        bool last = it->intervalMs == 0 || (it->repeatCount > 0 && run >= it->repeatCount);
        if (last) {
            it->cancelled = true;
        } else {
            it->dueMs += it->intervalMs;
            if (it->dueMs <= now) it->dueMs = now + it->intervalMs;
        }
        auto fn = it->fn;  // stays alive even if the call cancels itself
        try {
            (*fn)(run);
        } catch (const std::exception& e) {
            logLine(std::string("[ Scheduler ] uncaught error in a scheduled call: ") + e.what());
        } catch (...) {
            logLine("[ Scheduler ] uncaught non-standard error in a scheduled call");
        }
    }
    std::erase_if(_items, [](const Item& i) { return i.cancelled; });
}

}  // namespace runtime
