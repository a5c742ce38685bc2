#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"

namespace runtime {

// Listener registry with capture, target and bubble phases and priorities.
// A dispatch works on a copy of the listener list, so a listener may add or
// remove listeners or destroy any object, its own target included; a
// listener removed during a dispatch is not called afterwards.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Adding the same listener again for the same type and phase does nothing
    // (it keeps its first priority). Higher priorities are called first,
    // equal ones in the order they were added.
    // Every registration is weak: a listener holds its owner by a plain
    // pointer and never keeps it alive, so useWeakReference changes nothing
    // and exists for call sites written for the platform. A listener with an
    // owner guard (see Listener) is skipped and dropped once the owner is gone.
    void addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false);
    void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    void removeAllEventListeners();
    // Removes every listener whose identity names this owner object.
    void removeEventListenersOf(const void* owner);
    // The queries take a view, so a type named by a constant costs no string.
    bool hasEventListener(std::string_view type) const;
    // True when this object or an ancestor listens for the type.
    bool willTrigger(std::string_view type) const;
    std::size_t listenerCount(std::string_view type) const;

    // Returns false when a listener called preventDefault(). Exceptions from
    // listeners reach the caller; the loop's own dispatches (frames, input,
    // broadcasts) catch and log them.
    bool dispatchEvent(Event& event);
    template <class E, class... A>
    bool dispatch(A&&... args) { E e(std::forward<A>(args)...); return dispatchEvent(e); }

    // The ancestors an event travels through, nearest first (display objects).
    virtual EventDispatcher* eventParent() const { return nullptr; }

    // Sends an event to every object that listens for a broadcast type
    // (enterFrame, exitFrame, frameConstructed, activate, deactivate), on the
    // display list or not, in the order they started listening. Each object
    // gets it at the target phase only: ancestors are not visited. An
    // exception from one object is logged and the others are still called.
    static void broadcast(Event& event);
    static bool isBroadcastType(const std::string& type);
    static std::size_t broadcastListenerCount(const std::string& type);

    // Answers "gone" once this object is destroyed.
    LifeToken::Watch lifeWatch() const { return _life.watch(); }

private:
    // The target phase alone, for broadcasts.
    bool dispatchAtTarget(Event& event);

    struct Entry {
        Listener listener;
        int priority;
        bool capture;
        bool removed = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    // Calls the listeners of one phase; false when this object died meanwhile.
    bool invoke(Event& event, bool capture);
    void purgeExpired(std::vector<EntryPtr>& list);
    void updateBroadcastRegistration(const std::string& type);

    // Looked up by any string type without making a std::string of it.
    struct TypeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<EntryPtr>, TypeHash, std::equal_to<>> _listeners;
    LifeToken _life;
};

}  // namespace runtime
