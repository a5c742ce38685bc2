#pragma once
// Fills an nlohmann::ordered_json object member by member in linear time.
// The object keeps its members in a vector and looks a name up by walking
// it, so adding n members one by one through operator[] costs n^2/2
// comparisons: a reply or file of a few hundred thousand members would stall
// the app for minutes. This keeps a hash index beside the object instead. A
// repeated name keeps its first position and takes the last value, as
// operator[] does.
#include <string>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace runtime {

class OrderedObjectBuilder {
public:
    using Json = nlohmann::ordered_json;

    // `object` must be an object; members already in it are indexed.
    explicit OrderedObjectBuilder(Json& object)
        : _members(static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())) {
        for (std::size_t i = 0; i < _members.size(); ++i) _index.emplace(_members[i].first, i);
    }

    // The value slot of the name, appended as null when new. The reference
    // holds until the next call.
    Json& member(const std::string& name) {
        auto [it, added] = _index.emplace(name, _members.size());
        if (added) _members.emplace_back(name, Json());
        return _members[it->second].second;
    }

private:
    // The object's member vector itself: its own lookups are the slow part.
    Json::object_t::Container& _members;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace runtime
