#include "core/events/CoreEventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "runtime/core/Application.h"
#include "runtime/core/LiveCounts.h"
#include "runtime/core/Log.h"

namespace core {

struct CoreEventDispatcher::State {
    std::unique_ptr<Registry> registry;  // absent while uninitialised
    int depth = 0;                       // dispatches now running, nested
    std::vector<std::shared_ptr<void>> keepAlive;
    // One snapshot vector per nesting depth, reused so that dispatching
    // allocates nothing once the bus has warmed up.
    std::deque<Snapshot> snapshots;
    Observer observer;
    // The listeners the last destroy() found still registered, by class (builds that count).
    runtime::ClassCounts leftAtDestroy;
};

namespace {

// A listener's class for the count: its owner's, or "lambda" for one of no one.
std::string listenerClass(const runtime::Listener& listener) {
    return listener.ownerType() ? runtime::typeName(*listener.ownerType()) : std::string("lambda");
}

}  // namespace

CoreEventDispatcher::State& CoreEventDispatcher::state() {
    static State* s = new State();  // outlives static destructors that may still dispatch
    return *s;
}

// Counts a running dispatch and hands out its snapshot vector; when the
// outermost one ends, objects parked by releaseAfterDispatch are let go.
class CoreEventDispatcher::DispatchScope {
public:
    DispatchScope() : _s(state()) {
        if (_s.snapshots.size() <= static_cast<std::size_t>(_s.depth)) _s.snapshots.emplace_back();
        _snapshot = &_s.snapshots[_s.depth];
        ++_s.depth;
    }
    ~DispatchScope() {
        _snapshot->clear();
        if (--_s.depth > 0 || _s.keepAlive.empty()) return;
        // Destructors run here may dispatch again; they find an empty list.
        auto release = std::move(_s.keepAlive);
        _s.keepAlive.clear();
        release.clear();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    Snapshot& snapshot() { return *_snapshot; }

private:
    State& _s;
    Snapshot* _snapshot;
};

void CoreEventDispatcher::init() {
    auto& s = state();
    // Listeners of a registry dropped here belong to a finished run: retire
    // them too, so that no snapshot still in progress reaches them.
    if (s.registry)
        for (auto& [type, list] : *s.registry)
            for (auto& e : list) e->retired = true;
    s.registry = std::make_unique<Registry>();
}

void CoreEventDispatcher::destroy() {
    auto& s = state();
    if (!s.registry) return;
    auto old = std::move(s.registry);
    if constexpr (runtime::kCountLive) s.leftAtDestroy = countByClass(*old);
    for (auto& [type, list] : *old) {
        for (auto& e : list) e->retired = true;
        list.clear();
    }
}

bool CoreEventDispatcher::initialized() { return static_cast<bool>(state().registry); }

std::vector<CoreEventDispatcher::EntryPtr>* CoreEventDispatcher::listFor(const std::string& type) {
    auto& s = state();
    if (!s.registry) return nullptr;
    auto it = s.registry->find(type);
    if (it == s.registry->end()) return nullptr;
    std::erase_if(it->second, [](const EntryPtr& e) { return e->listener.expired(); });
    return &it->second;
}

void CoreEventDispatcher::addEventListener(const std::string& type, runtime::Listener listener) {
    auto& s = state();
    if (!s.registry || !listener) return;
    auto& list = (*s.registry)[type];
    for (auto& e : list)
        if (e->listener.sameAs(listener) && !e->listener.expired()) return;
    list.push_back(std::make_shared<Entry>(Entry{std::move(listener)}));
}

void CoreEventDispatcher::removeEventListener(const std::string& type) {
    if (auto* list = listFor(type)) list->clear();
}

void CoreEventDispatcher::removeEventListener(const std::string& type, const runtime::Listener& listener) {
    auto* list = listFor(type);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const EntryPtr& e) { return e->listener.sameAs(listener); });
    // A dispatch under way keeps the entry in its snapshot and still calls it,
    // unless its owner has gone by then.
    if (it != list->end()) list->erase(it);
}

void CoreEventDispatcher::removeEventListenersOf(const void* owner) {
    auto& s = state();
    // Anonymous lambdas have no owner; a null owner must not match them all.
    if (!s.registry || !owner) return;
    for (auto& [type, list] : *s.registry) {
        std::erase_if(list, [owner](const EntryPtr& e) { return e->listener.object() == owner; });
    }
}

bool CoreEventDispatcher::hasEventListener(const std::string& type) { return listenerCount(type) > 0; }

bool CoreEventDispatcher::hasEventListener(const std::string& type, const runtime::Listener& listener) {
    auto* list = listFor(type);
    return list && std::any_of(list->begin(), list->end(), [&](const EntryPtr& e) { return e->listener.sameAs(listener); });
}

std::size_t CoreEventDispatcher::listenerCount(const std::string& type) {
    auto* list = listFor(type);
    return list ? list->size() : 0;
}

runtime::ClassCounts CoreEventDispatcher::countByClass(const Registry& registry) {
    runtime::ClassCounts counts;
    for (auto& [type, list] : registry)
        for (auto& e : list)
            if (!e->listener.expired()) ++counts[listenerClass(e->listener)];
    return counts;
}

runtime::ClassCounts CoreEventDispatcher::listenersByClass() {
    auto& s = state();
    return s.registry ? countByClass(*s.registry) : s.leftAtDestroy;
}

std::size_t CoreEventDispatcher::listenerCount() {
    auto& s = state();
    if (!s.registry) return 0;
    std::size_t n = 0;
    for (auto& [type, list] : *s.registry)
        n += std::count_if(list.begin(), list.end(), [](const EntryPtr& e) { return !e->listener.expired(); });
    return n;
}

bool CoreEventDispatcher::dispatchEvent(GenericDataEvent& event, double delay) { return send(event, nullptr, delay); }

bool CoreEventDispatcher::dispatchEvent(const std::shared_ptr<GenericDataEvent>& event, double delay) {
    if (!event) return false;
    return send(*event, event, delay);
}

bool CoreEventDispatcher::dispatch(const std::string& type, nlohmann::ordered_json data, double delay) {
    // Without listeners there is nothing to build a record for.
    auto* list = listFor(type);
    if (!list || list->empty()) {
        if (auto& observer = state().observer) observer(type);
        return false;
    }
    GenericDataEvent event(type, std::move(data));
    return send(event, nullptr, delay);
}

bool CoreEventDispatcher::send(GenericDataEvent& event, const std::shared_ptr<GenericDataEvent>& shared,
                               double delay) {
    auto* list = listFor(event.type());
    if (!list || list->empty()) {
        if (auto& observer = state().observer) observer(event.type());
        return false;
    }

    if (delay != 0 && !std::isnan(delay)) {
        auto* app = runtime::Application::current();
        if (!app) {
            runtime::logLine("[ CoreEventDispatcher ] no application to run the delayed dispatch of " + event.type());
            return true;
        }
        auto record = shared ? shared : std::make_shared<GenericDataEvent>(event.type(), event.data, event.refs);
        app->scheduler().delayedCall(delay, [snapshot = Snapshot(list->begin(), list->end()), record] {
            DispatchScope scope;
            callSnapshot(snapshot, *record);
        });
        return true;
    }

    DispatchScope scope;
    auto& snapshot = scope.snapshot();
    snapshot.assign(list->begin(), list->end());
    callSnapshot(snapshot, event);
    return true;
}

void CoreEventDispatcher::setObserver(Observer observer) { state().observer = std::move(observer); }

void CoreEventDispatcher::callSnapshot(const Snapshot& snapshot, GenericDataEvent& event) {
    if (!initialized()) return;
    if (auto& observer = state().observer) observer(event.type());
    for (auto& e : snapshot) {
        if (e->retired || e->listener.expired()) continue;
        e->listener(event);
    }
}

void CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<void> obj) {
    if (!obj) return;
    auto& s = state();
    if (s.depth == 0) return;  // nothing is running: obj goes now
    s.keepAlive.push_back(std::move(obj));
}

}  // namespace core
