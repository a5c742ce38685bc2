#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The billboard's promotion groups from the categories reply.
class Promos {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* PROMO_BOARD = "promo_board";
    static constexpr const char* ANONYMOUS_USER_SUFFIX = "_anonymous_user";
    static constexpr const char* DEFAULT_SUFFIX = "_default";

    Promos() = default;
    explicit Promos(const Json& categories) { setData(categories); }

    void setData(const Json& categories);
    // The first launch's group, else the default group; the default when the chosen one is absent.
    Json getPromos() const;
    Json getDefaultPromos() const;
    void reset() { _groups.clear(); }

private:
    Json group(const std::string& key) const;
    std::map<std::string, Json> _groups;
};

}  // namespace core
