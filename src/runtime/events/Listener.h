#pragma once
// A listener is a callable with an identity. Two listeners are the same when
// they name the same object and member function, or the same function id, so
// removing "this listener" and refusing duplicates work like the platform's
// method closures.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "runtime/core/LifeToken.h"
#include "runtime/events/Event.h"

namespace runtime {

class Listener {
public:
    using Fn = std::function<void(Event&)>;

    Listener() = default;

    // obj->method(event); the method may take Event& or a subclass reference.
    // Events of another class than the method expects are not delivered.
    // When the object can tell that it is gone (an event dispatcher, or an
    // object already owned through enable_shared_from_this), the listener is
    // guarded by it: once the object is destroyed it is never called again
    // and its registrations are dropped.
    template <class T, class E>
    static Listener member(T* obj, void (T::*method)(E&)) {
        static_assert(std::is_base_of_v<Event, E>);
        Listener l;
        l._object = obj;
        l._ownerType = &typeid(T);
        l.setMethodKey(method);
        l._fn = [obj, method](Event& e) {
            if constexpr (std::is_same_v<E, Event>) (obj->*method)(e);
            else if (auto* typed = dynamic_cast<E*>(&e)) (obj->*method)(*typed);
        };
        l.guardByOwner(obj);
        return l;
    }
    // obj->method() for listeners that ignore the event.
    template <class T>
    static Listener member(T* obj, void (T::*method)()) {
        Listener l;
        l._object = obj;
        l._ownerType = &typeid(T);
        l.setMethodKey(method);
        l._fn = [obj, method](Event&) { (obj->*method)(); };
        l.guardByOwner(obj);
        return l;
    }
    // A member listener that also stops being called once the owner is gone.
    template <class T, class M>
    static Listener member(const std::shared_ptr<T>& obj, M method) {
        Listener l = member(obj.get(), method);
        l._guard = LifeToken::Watch(obj);
        l._hasGuard = true;
        return l;
    }
    // A free function or lambda, identified by owner pointer and a key text.
    static Listener function(const void* owner, std::string key, Fn fn) {
        Listener l;
        l._object = owner;
        l._key = std::move(key);
        l._fn = std::move(fn);
        return l;
    }
    // The same for a lambda of an object: guarded by it where it can tell
    // that it is gone, as a member listener is.
    template <class T>
    static Listener function(T* owner, std::string key, Fn fn) {
        Listener l = function(static_cast<const void*>(owner), std::move(key), std::move(fn));
        if constexpr (!std::is_void_v<std::remove_cv_t<T>>) {
            l._ownerType = &typeid(T);
            l.guardByOwner(owner);
        }
        return l;
    }
    // A lambda identified only by itself: each call makes a distinct listener.
    static Listener lambda(Fn fn) {
        static std::uint64_t next = 0;
        return function(nullptr, "#" + std::to_string(++next), std::move(fn));
    }

    // Ties the listener to an owner's lifetime without keeping it alive.
    Listener& guardedBy(LifeToken::Watch owner) { _guard = std::move(owner); _hasGuard = true; return *this; }

    bool sameAs(const Listener& o) const { return _object == o._object && _method == o._method && _key == o._key; }
    bool operator==(const Listener& o) const { return sameAs(o); }
    bool expired() const { return _hasGuard && _guard.expired(); }
    explicit operator bool() const { return static_cast<bool>(_fn); }
    const void* object() const { return _object; }
    const std::string& key() const { return _key; }
    // The class of the object it names, as declared where it was made; nullptr for a lambda of no one.
    const std::type_info* ownerType() const { return _ownerType; }

    void operator()(Event& e) const {
        if (!_fn) return;
        if (_hasGuard) {
            auto keep = _guard.lock();
            if (!keep) return;
            _fn(e);
        } else {
            _fn(e);
        }
    }

private:
    template <class T>
    void guardByOwner(T* obj) {
        if constexpr (std::is_base_of_v<LifeToken, T>) {
            guardedBy(static_cast<const LifeToken*>(obj)->watch());
        } else if constexpr (requires { obj->lifeWatch(); }) {
            guardedBy(obj->lifeWatch());
        } else if constexpr (requires { obj->weak_from_this(); }) {
            // Only once shared-owned: in a constructor there is nothing to watch yet.
            auto w = obj->weak_from_this();
            if (!w.expired()) guardedBy(LifeToken::Watch(w));
        }
    }

    template <class M>
    void setMethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(_method));
        _method.fill(0);
        std::memcpy(_method.data(), &method, sizeof(M));
    }

    const void* _object = nullptr;
    const std::type_info* _ownerType = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    std::string _key;
    Fn _fn;
    LifeToken::Watch _guard;
    bool _hasGuard = false;
};

}  // namespace runtime
