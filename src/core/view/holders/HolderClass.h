#pragma once
#include <functional>
#include <memory>
#include <string>

namespace core {

class CoreDisplayObjectHolder;

// A holder class as a value: its name and a way to construct an instance
// that has no display object yet. Holders are built in two phases, so that
// the most derived set-up hooks run once the object is whole: construct()
// here, then attach() on the new holder.
class HolderClass {
public:
    using Factory = std::function<std::shared_ptr<CoreDisplayObjectHolder>()>;

    HolderClass() = default;
    HolderClass(std::string name, Factory factory) : _name(std::move(name)), _factory(std::move(factory)) {}

    template <class T>
    static HolderClass of(std::string name) {
        return HolderClass(std::move(name), [] { return std::make_shared<T>(); });
    }

    const std::string& name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_factory); }
    bool operator==(const HolderClass& o) const { return _name == o._name && bool(*this) == bool(o); }

    // A new, unattached instance; nullptr for the empty class.
    std::shared_ptr<CoreDisplayObjectHolder> construct() const { return _factory ? _factory() : nullptr; }

private:
    std::string _name;
    Factory _factory;
};

}  // namespace core
