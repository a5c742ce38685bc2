#pragma once
// Object references that an event carries beside its loose JSON data: a sound
// channel, a story record, a loader. Each travels under the payload field's
// name and comes back only as the type it was stored as, so a receiver never
// reinterprets an object. A weak reference does not keep its object alive;
// reading it after the object is gone gives nullptr.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace story {

class EventRefs {
public:
    // Key under which an object that is the whole payload travels (the
    // payload is the object itself, not a record holding it).
    static constexpr const char* SELF = "";

    template <class T>
    void set(const std::string& key, std::shared_ptr<T> object) { _refs[key] = std::move(object); }
    template <class T>
    void setWeak(const std::string& key, std::weak_ptr<T> object) { _refs[key] = std::move(object); }
    void setCallback(const std::string& key, std::function<void()> fn) { _refs[key] = std::move(fn); }

    // The object stored under key as T (strong or weak), else nullptr.
    template <class T>
    std::shared_ptr<T> get(const std::string& key) const {
        auto it = _refs.find(key);
        if (it == _refs.end()) return nullptr;
        if (auto* strong = std::any_cast<std::shared_ptr<T>>(&it->second)) return *strong;
        if (auto* weak = std::any_cast<std::weak_ptr<T>>(&it->second)) return weak->lock();
        return nullptr;
    }
    // The callback stored under key, else an empty function.
    std::function<void()> callback(const std::string& key) const {
        auto it = _refs.find(key);
        if (it == _refs.end()) return {};
        if (auto* fn = std::any_cast<std::function<void()>>(&it->second)) return *fn;
        return {};
    }

    bool has(const std::string& key) const { return _refs.count(key) > 0; }
    void remove(const std::string& key) { _refs.erase(key); }
    bool empty() const { return _refs.empty(); }

private:
    std::map<std::string, std::any> _refs;
};

}  // namespace story
