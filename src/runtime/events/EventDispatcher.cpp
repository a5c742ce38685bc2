#include "runtime/events/EventDispatcher.h"

#include <algorithm>
#include <deque>

namespace runtime {

namespace {

// Scratch vectors reused across dispatches (one per nesting depth), so that a
// steady frame's dispatches allocate nothing.
template <class T>
class ScratchStack {
public:
    std::vector<T>& acquire() {
        if (_depth == _pool.size()) _pool.emplace_back();
        auto& v = _pool[_depth++];
        v.clear();
        return v;
    }
    void release() { _pool[--_depth].clear(); }

    // Releases on scope exit, also when a listener throws.
    struct Lease {
        ScratchStack& stack;
        std::vector<T>& v;
        explicit Lease(ScratchStack& s) : stack(s), v(s.acquire()) {}
        ~Lease() { stack.release(); }
    };

private:
    std::deque<std::vector<T>> _pool;  // stable references while nested
    std::size_t _depth = 0;
};

struct BroadcastEntry {
    EventDispatcher* target;
    std::weak_ptr<void> alive;
};

struct BroadcastRegistry {
    std::unordered_map<std::string, std::vector<BroadcastEntry>> byType;
    ScratchStack<BroadcastEntry> scratch;
};

BroadcastRegistry& registry() {
    static BroadcastRegistry* r = new BroadcastRegistry();  // outlives static destructors
    return *r;
}

}  // namespace

EventDispatcher::EventDispatcher() : _alive(std::make_shared<int>(0)) {}

EventDispatcher::~EventDispatcher() {
    for (auto& [type, list] : _listeners) {
        if (isBroadcastType(type)) {
            auto& reg = registry().byType[type];
            std::erase_if(reg, [this](const BroadcastEntry& e) { return e.target == this; });
        }
        for (auto& e : list) e->removed = true;
    }
}

bool EventDispatcher::isBroadcastType(const std::string& type) {
    return type == Event::ENTER_FRAME || type == Event::EXIT_FRAME || type == Event::FRAME_CONSTRUCTED ||
           type == Event::ACTIVATE || type == Event::DEACTIVATE;
}

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture, int priority,
                                       bool /*useWeakReference*/) {
    if (!listener) return;
    auto& list = _listeners[type];
    purgeExpired(list);
    for (auto& e : list)
        if (e->capture == useCapture && e->listener.sameAs(listener)) return;
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), priority, useCapture});
    // Higher priority first; equal priorities keep the order of registration.
    auto pos = std::find_if(list.begin(), list.end(), [&](const EntryPtr& e) { return e->priority < priority; });
    list.insert(pos, std::move(entry));
    updateBroadcastRegistration(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->capture == useCapture && (*e)->listener.sameAs(listener)) {
            (*e)->removed = true;
            list.erase(e);
            break;
        }
    }
    updateBroadcastRegistration(type);
}

void EventDispatcher::removeAllEventListeners() {
    auto old = std::move(_listeners);
    _listeners.clear();
    for (auto& [type, list] : old) {
        for (auto& e : list) e->removed = true;
        updateBroadcastRegistration(type);
    }
}

void EventDispatcher::removeEventListenersOf(const void* owner) {
    for (auto& [type, list] : _listeners) {
        std::erase_if(list, [owner](const EntryPtr& e) {
            if (e->listener.object() != owner) return false;
            e->removed = true;
            return true;
        });
        updateBroadcastRegistration(type);
    }
}

void EventDispatcher::purgeExpired(std::vector<EntryPtr>& list) {
    std::erase_if(list, [](const EntryPtr& e) {
        if (!e->listener.expired()) return false;
        e->removed = true;
        return true;
    });
}

bool EventDispatcher::hasEventListener(const std::string& type) const { return listenerCount(type) > 0; }

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const EntryPtr& e) { return !e->listener.expired(); });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::updateBroadcastRegistration(const std::string& type) {
    if (!isBroadcastType(type)) return;
    auto& reg = registry().byType[type];
    auto it = std::find_if(reg.begin(), reg.end(), [this](const BroadcastEntry& e) { return e.target == this; });
    bool listening = false;
    if (auto l = _listeners.find(type); l != _listeners.end()) listening = !l->second.empty();
    if (listening && it == reg.end()) reg.push_back({this, _alive});
    if (!listening && it != reg.end()) reg.erase(it);
}

std::size_t EventDispatcher::broadcastListenerCount(const std::string& type) {
    auto it = registry().byType.find(type);
    return it == registry().byType.end() ? 0 : it->second.size();
}

void EventDispatcher::broadcast(Event& event) {
    auto& reg = registry();
    auto it = reg.byType.find(event.type());
    if (it == reg.byType.end() || it->second.empty()) return;
    ScratchStack<BroadcastEntry>::Lease lease(reg.scratch);
    auto& targets = lease.v;
    targets.assign(it->second.begin(), it->second.end());
    for (auto& t : targets) {
        if (t.alive.expired()) continue;
        t.target->dispatchEvent(event);
    }
}

namespace {
struct DispatchScratch {
    ScratchStack<std::shared_ptr<void>> keepAlive;
    ScratchStack<EventDispatcher*> path;
};
DispatchScratch& dispatchScratch() {
    static DispatchScratch* s = new DispatchScratch();
    return *s;
}
ScratchStack<std::shared_ptr<void>>& entryScratch() {
    static auto* s = new ScratchStack<std::shared_ptr<void>>();
    return *s;
}
}  // namespace

bool EventDispatcher::invoke(Event& event, bool capture) {
    auto it = _listeners.find(event.type());
    if (it == _listeners.end() || it->second.empty()) return true;
    std::weak_ptr<void> alive = _alive;
    ScratchStack<std::shared_ptr<void>>::Lease lease(entryScratch());
    auto& copy = lease.v;
    for (auto& e : it->second)
        if (e->capture == capture) copy.push_back(e);
    event._currentTarget = this;
    for (auto& p : copy) {
        auto* e = static_cast<Entry*>(p.get());
        if (e->removed || e->listener.expired()) continue;
        e->listener(event);
        if (alive.expired() || event._stoppedImmediate) break;
    }
    return !alive.expired();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.resetDispatchState();
    event._target = this;
    auto& scratch = dispatchScratch();
    ScratchStack<std::shared_ptr<void>>::Lease keepLease(scratch.keepAlive);
    ScratchStack<EventDispatcher*>::Lease pathLease(scratch.path);
    auto& keep = keepLease.v;
    auto& path = pathLease.v;

    // Keep the target and its ancestors alive for the whole dispatch when they
    // are shared-owned; otherwise their alive tokens tell us they are gone.
    if (auto self = weak_from_this().lock()) keep.push_back(self);
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        path.push_back(p);
        if (auto s = p->weak_from_this().lock()) keep.push_back(s);
    }

    bool targetAlive = true;
    if (!path.empty()) {
        event._phase = EventPhase::Capturing;
        for (auto i = path.size(); i-- > 0 && !event._stopped;) path[i]->invoke(event, true);
    }
    if (!event._stopped) {
        event._phase = EventPhase::AtTarget;
        targetAlive = invoke(event, false);
    }
    if (event._bubbles && !event._stopped) {
        event._phase = EventPhase::Bubbling;
        for (std::size_t i = 0; i < path.size() && !event._stopped; ++i) path[i]->invoke(event, false);
    }
    (void)targetAlive;
    event._phase = EventPhase::None;
    event._currentTarget = nullptr;
    return !event._defaultPrevented;
}

}  // namespace runtime
