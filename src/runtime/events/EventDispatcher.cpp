/*
 * Keeps a list of listeners per event type and delivers events in two ways. dispatchEvent travels
 * a path of ancestors down to the target and up again, while broadcast takes objects from a
 * process-wide registry and runs the target phase on each. Both end in invoke, which works on a
 * snapshot of one object's list. Shared entries with a removed flag and watches on _life let
 * listeners change lists or destroy objects meanwhile. A change that fills or empties a list must
 * be followed by updateBroadcastRegistration, or the registry goes stale. The registry and scratch
 * pools are unlocked, so all this belongs on one thread.
 */
#include "runtime/events/EventDispatcher.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "runtime/core/Log.h"

namespace runtime {

namespace {

// Scratch vectors reused across dispatches (one per nesting depth), so that a
// steady frame's dispatches allocate nothing.
template <class T>
class ScratchStack {
public:
    // The outermost dispatch gets _pool[0], one started inside its listener gets _pool[1], and so
    // on. Vectors are cleared but not freed, which keeps their capacity. Leases must end in
    // reverse order, because release gives back the latest one.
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
    LifeToken::Watch alive;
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

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (auto& [type, list] : _listeners) {
        if (isBroadcastType(type)) {
            // The registry holds plain pointers, so this object has to leave it before it is gone.
            // A broadcast already running has its own copy of the entries and relies on their
            // alive watch instead.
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
    // Purging comes before the duplicate check: a new object may sit at the address of a destroyed
    // one, and the dead entry would then pass for the same listener and block the new one.
    purgeExpired(list);
    for (auto& e : list)
        if (e->capture == useCapture && e->listener.sameAs(listener)) return;
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), priority, useCapture});
    // Higher priority first; equal priorities keep the order of registration.
    auto pos = std::find_if(list.begin(), list.end(), [&](const EntryPtr& e) { return e->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 lands before the first 0 and a new 0 goes to
    // the end.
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
            // Erasing alone would not reach a running invoke, whose snapshot still shares the
            // entry; the flag does. Adding refuses duplicates, so the first match is the only one,
            // and the loop must stop here because erase invalidates e.
            list.erase(e);
            break;
        }
    }
    updateBroadcastRegistration(type);
}

void EventDispatcher::removeAllEventListeners() {
    // The map is emptied before the loop because updateBroadcastRegistration reads _listeners and
    // must find nothing there to unregister this object. The clear is needed since a moved-from
    // map has no guaranteed content.
    auto old = std::move(_listeners);
    _listeners.clear();
    for (auto& [type, list] : old) {
        for (auto& e : list) e->removed = true;
        updateBroadcastRegistration(type);
    }
}

// A null owner matches the listeners made by Listener::lambda, as they name no object.
void EventDispatcher::removeEventListenersOf(const void* owner) {
    for (auto& [type, list] : _listeners) {
        std::erase_if(list, [owner](const EntryPtr& e) {
            if (e->listener.object() != owner) return false;
            e->removed = true;
            return true;
        });
        // This only looks the type up and adds no key to _listeners, so the surrounding iteration
        // stays valid. Emptied lists keep their key.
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

bool EventDispatcher::hasEventListener(std::string_view type) const { return listenerCount(type) > 0; }

// A const query cannot purge, so expired entries stay in the list and are merely not counted; the
// result can be 0 for a list that is not empty.
std::size_t EventDispatcher::listenerCount(std::string_view type) const {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const EntryPtr& e) { return !e->listener.expired(); });
}

bool EventDispatcher::willTrigger(std::string_view type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

// Brings the registry in line with whether the list for this type is empty, keeping one entry per
// object however many listeners it has. An object that drops its last listener and adds one again
// moves to the end of the broadcast order.
void EventDispatcher::updateBroadcastRegistration(const std::string& type) {
    if (!isBroadcastType(type)) return;
    auto& reg = registry().byType[type];
    auto it = std::find_if(reg.begin(), reg.end(), [this](const BroadcastEntry& e) { return e.target == this; });
    bool listening = false;
    if (auto l = _listeners.find(type); l != _listeners.end()) listening = !l->second.empty();
    if (listening && it == reg.end()) reg.push_back({this, _life.watch()});
    if (!listening && it != reg.end()) reg.erase(it);
}

// Counts objects, not listeners: one object with three enterFrame listeners counts as 1.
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
    // Listeners may register or unregister objects and so reallocate the registry's vector, hence
    // the copy. An object that starts listening during this broadcast is first reached by the next
    // one.
    targets.assign(it->second.begin(), it->second.end());
    for (auto& t : targets) {
        if (t.alive.expired()) continue;
        // One failing listener must not starve every object after it.
        try {
            t.target->dispatchAtTarget(event);
        } catch (const std::exception& e) {
            logLine("[ EventDispatcher ] uncaught error in \"" + event.type() + "\" listener: " + e.what());
        } catch (...) {
            logLine("[ EventDispatcher ] uncaught non-standard error in \"" + event.type() + "\" listener");
        }
    }
}

namespace {
struct PathEntry {
    EventDispatcher* target;
    LifeToken::Watch alive;
};
struct DispatchScratch {
    ScratchStack<std::shared_ptr<void>> keepAlive;
    ScratchStack<PathEntry> path;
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
    // Taken before any listener runs, since a listener may destroy this object; afterwards only
    // locals and the event may be touched until the watch has been checked.
    auto alive = _life.watch();
    // Entry is private to the class, so the file-level pool stores shared_ptr<void> and the loop
    // casts back. The shared ownership keeps a listener's closure alive even when it removes
    // itself while running.
    ScratchStack<std::shared_ptr<void>>::Lease lease(entryScratch());
    auto& copy = lease.v;
    for (auto& e : it->second)
        if (e->capture == capture) copy.push_back(e);
    event._currentTarget = this;
    for (auto& p : copy) {
        auto* e = static_cast<Entry*>(p.get());
        // Checked right before each call, because an earlier listener in this snapshot may have
        // removed this one or destroyed its owner.
        if (e->removed || e->listener.expired()) continue;
        e->listener(event);
        if (alive.expired() || event._stoppedImmediate) break;
    }
    return !alive.expired();
}

bool EventDispatcher::dispatchAtTarget(Event& event) {
    if (event._phase != EventPhase::None) {
        auto copy = event.clone();
        return dispatchAtTarget(*copy);
    }
    event.resetDispatchState();
    event._target = this;
    auto self = weak_from_this().lock();  // alive for the whole dispatch when shared-owned
    event._phase = EventPhase::AtTarget;
    // Runs on exceptions too. broadcast passes the same event on to the next object after
    // catching, and a phase left at AtTarget would make it look as if it were still travelling.
    struct PhaseReset {
        Event& e;
        ~PhaseReset() { e._phase = EventPhase::None; e._currentTarget = nullptr; }
    } phaseReset{event};
    invoke(event, false);
    return !event._defaultPrevented;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Dispatching an event that is still travelling (a listener passing on
    // the event it got) sends a copy, so the outer dispatch keeps its state.
    if (event._phase != EventPhase::None) {
        auto copy = event.clone();
        // The copy must start its own trip, or it would come back here forever.
        copy->_phase = EventPhase::None;
        copy->_currentTarget = nullptr;
        return dispatchEvent(*copy);
    }
    event.resetDispatchState();
    event._target = this;
    auto& scratch = dispatchScratch();
    ScratchStack<std::shared_ptr<void>>::Lease keepLease(scratch.keepAlive);
    ScratchStack<PathEntry>::Lease pathLease(scratch.path);
    auto& keep = keepLease.v;
    auto& path = pathLease.v;

    // The path is fixed before the first listener runs. Ancestors that are
    // shared-owned stay alive for the whole dispatch; the others are skipped
    // once their alive token says they are gone.
    if (auto self = weak_from_this().lock()) keep.push_back(std::move(self));
    // The path holds ancestors only, nearest first. For a button in a panel in a root it is
    // [panel, root].
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        path.push_back({p, p->_life.watch()});
        if (auto s = p->weak_from_this().lock()) keep.push_back(std::move(s));
    }
    auto targetAlive = _life.watch();

    struct PhaseReset {
        Event& e;
        ~PhaseReset() { e._phase = EventPhase::None; e._currentTarget = nullptr; }
    } phaseReset{event};

    if (!path.empty()) {
        event._phase = EventPhase::Capturing;
        // Walks the path backwards, outermost first: root, then panel. _stopped is tested between
        // objects, so the other listeners of the current object still run, whereas
        // _stoppedImmediate ends the loop inside invoke.
        for (auto i = path.size(); i-- > 0 && !event._stopped;)
            if (!path[i].alive.expired()) path[i].target->invoke(event, true);
    }
    // Only non-capture listeners run at the target; a capture listener is called only when the
    // event is on its way to a descendant.
    if (!event._stopped && !targetAlive.expired()) {
        event._phase = EventPhase::AtTarget;
        invoke(event, false);
    }
    if (event._bubbles && !event._stopped) {
        event._phase = EventPhase::Bubbling;
        for (std::size_t i = 0; i < path.size() && !event._stopped; ++i)
            if (!path[i].alive.expired()) path[i].target->invoke(event, false);
    }
    return !event._defaultPrevented;
}

}  // namespace runtime
