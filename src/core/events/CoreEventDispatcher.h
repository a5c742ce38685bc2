#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/GenericDataEvent.h"
#include "runtime/core/LiveCounts.h"
#include "runtime/events/Listener.h"

namespace core {

// The core bus: static registry from an event name to its ordered listener
// list. A list never holds one listener twice and keeps the order of
// registration. A dispatch calls a snapshot of the list taken when it is sent,
// at once or after a delay in seconds on the runtime scheduler: a listener
// added meanwhile is not called by it, and a listener removed meanwhile
// (also one removed and added again) is still called by it, once.
//
// Safety of the snapshot. What keeps a snapshot from calling into a freed
// object is the listener's owner guard: a listener whose owner has gone away
// since the snapshot was taken is skipped. Every listener of the app that
// names an owner is tied to that owner's lifetime (an event dispatcher, or an
// object shared-owned when it registers, or guardedBy). Besides,
// destroy() (the start of every run and every full reset) ends the run of
// every listener registered so far: a snapshot still under way, or a delayed
// dispatch still pending, calls none of the previous run's listeners.
// Objects that must survive until the dispatch that is destroying them has
// unwound go to releaseAfterDispatch().
class CoreEventDispatcher {
public:
    CoreEventDispatcher() = delete;

    // Starts a fresh, empty registry; an existing one is dropped as it is.
    static void init();
    // Empties and drops the registry; the bus is uninitialised afterwards.
    static void destroy();
    static bool initialized();

    // Appends the listener unless the name's list already holds it.
    static void addEventListener(const std::string& type, runtime::Listener listener);
    // Removes the listener, or with none given empties the name's list.
    static void removeEventListener(const std::string& type);
    static void removeEventListener(const std::string& type, const runtime::Listener& listener);
    // Removes every listener whose identity names this owner.
    static void removeEventListenersOf(const void* owner);
    // True when the name's list is not empty (and holds the listener, if given).
    static bool hasEventListener(const std::string& type);
    static bool hasEventListener(const std::string& type, const runtime::Listener& listener);
    static std::size_t listenerCount(const std::string& type);
    // Listeners of every name together.
    static std::size_t listenerCount();
    // The listeners registered now by the class of their owners; with the bus destroyed, those its
    // last destroy() found (the ones no owner took back). Builds that keep no count (kCountLive)
    // report none after a destroy.
    static runtime::ClassCounts listenersByClass();

    // True when the name had at least one listener when the event was sent;
    // for a delayed dispatch that says nothing about whether they are reached.
    // A delay of 0 or NaN means now. A delayed dispatch of a record passed by
    // reference keeps a copy of it; pass a shared record to keep the same one.
    static bool dispatchEvent(GenericDataEvent& event, double delay = 0);
    static bool dispatchEvent(const std::shared_ptr<GenericDataEvent>& event, double delay = 0);
    static bool dispatch(const std::string& type, nlohmann::ordered_json data = nullptr, double delay = 0);

    // Called with the name of every event sent: as it reaches its listeners
    // (a delayed one when it is delivered), or when it is sent to none;
    // across bus restarts. For tracing and automation; nullptr removes it.
    using Observer = std::function<void(const std::string& type)>;
    static void setObserver(Observer observer);

    // Keeps obj alive until the outermost dispatch now running has returned
    // (at once when none runs), so that a handler whose owner is torn down
    // during its own call can still unwind.
    static void releaseAfterDispatch(std::shared_ptr<void> obj);

private:
    struct Entry {
        runtime::Listener listener;
        // Registered in a run that destroy() has ended.
        bool retired = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;
    using Snapshot = std::vector<EntryPtr>;
    using Registry = std::unordered_map<std::string, std::vector<EntryPtr>>;

    struct State;
    class DispatchScope;

    static State& state();
    static runtime::ClassCounts countByClass(const Registry& registry);
    // The name's live list after dropping expired guarded listeners, or
    // nullptr when the bus is uninitialised or the name has no list.
    static std::vector<EntryPtr>* listFor(const std::string& type);
    static bool send(GenericDataEvent& event, const std::shared_ptr<GenericDataEvent>& shared, double delay);
    static void callSnapshot(const Snapshot& snapshot, GenericDataEvent& event);
};

}  // namespace core
