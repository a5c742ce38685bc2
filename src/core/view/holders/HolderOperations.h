#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

class CoreDisplayObjectHolder;

// The operations of a holder class that can be called by name
// (callAllChildHolders), each with its declared parameter count. A class's
// table is its base's table with its own entries added or replaced; there is
// no reflection behind it.
class HolderOperations {
public:
    using Args = std::vector<nlohmann::ordered_json>;
    using Fn = std::function<void(CoreDisplayObjectHolder&, const Args&)>;
    struct Operation {
        int paramCount = 0;
        Fn fn;
    };
    using Entries = std::initializer_list<std::pair<const std::string, Operation>>;

    HolderOperations(Entries entries) : _ops(entries) {}
    HolderOperations(const HolderOperations& base, Entries entries) : _ops(base._ops) {
        for (auto& [name, op] : entries) _ops[name] = op;
    }

    // nullptr when the class has no operation of that name.
    const Operation* find(const std::string& name) const {
        auto it = _ops.find(name);
        return it == _ops.end() ? nullptr : &it->second;
    }

    // Argument i, or the fallback when fewer were given.
    static bool flag(const Args& args, std::size_t i, bool fallback) {
        return i < args.size() && args[i].is_boolean() ? args[i].get<bool>() : fallback;
    }

private:
    std::map<std::string, Operation> _ops;
};

}  // namespace core
