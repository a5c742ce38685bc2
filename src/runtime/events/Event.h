#pragma once
#include <memory>
#include <string>

namespace runtime {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// Base of every event. Subclasses carry their own typed payload and override
// clone(): a dispatcher re-sends a copy when an event that is still travelling
// is dispatched again.
class Event {
public:
    // Names of the runtime's own events.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* OPEN = "open";
    static constexpr const char* INIT = "init";
    static constexpr const char* UNLOAD = "unload";
    static constexpr const char* SELECT = "select";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* SCROLL = "scroll";
    // Sent to the stage when the window is asked to close; preventing its
    // default keeps the app running.
    static constexpr const char* EXITING = "exiting";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    bool cancelable() const { return _cancelable; }
    EventPhase eventPhase() const { return _phase; }
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }

    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() { _stopped = _stoppedImmediate = true; }
    void preventDefault() { if (_cancelable) _defaultPrevented = true; }
    bool isDefaultPrevented() const { return _defaultPrevented; }
    bool propagationStopped() const { return _stopped; }
    bool immediatePropagationStopped() const { return _stoppedImmediate; }

    // A fresh copy with the same type and payload and no dispatch state.
    virtual std::unique_ptr<Event> clone() const { return std::make_unique<Event>(_type, _bubbles, _cancelable); }

    template <class T> T* as() { return dynamic_cast<T*>(this); }
    template <class T> const T* as() const { return dynamic_cast<const T*>(this); }

private:
    friend class EventDispatcher;
    void resetDispatchState() { _phase = EventPhase::None; _target = _currentTarget = nullptr; _stopped = _stoppedImmediate = false; }

    std::string _type;
    bool _bubbles;
    bool _cancelable;
    EventPhase _phase = EventPhase::None;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    bool _stopped = false;
    bool _stoppedImmediate = false;
    bool _defaultPrevented = false;
};

}  // namespace runtime
