#pragma once
#include "runtime/core/LifeToken.h"

namespace runtime {

// A plain pointer to an event dispatcher (a display object, a timer...) that
// answers "gone" once the object is destroyed, without keeping it alive and
// without needing the object to be shared-owned. It reads the object's alive
// token, so copying and checking it never allocates.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* obj) { reset(obj); }  // NOLINT: implicit, like a pointer

    void reset(T* obj = nullptr) {
        _obj = obj;
        if (obj) _alive = obj->lifeWatch();
        else _alive = {};
    }
    // The object, or nullptr when none was set or it has been destroyed.
    T* get() const { return _obj && !_alive.expired() ? _obj : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    // True for the same object while it lives.
    bool is(const T* obj) const { return obj && get() == obj; }

private:
    T* _obj = nullptr;
    LifeToken::Watch _alive;
};

}  // namespace runtime
