#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace story {

// One entry of the story-wide "audio" list.
class AudioModel {
public:
    explicit AudioModel(const nlohmann::ordered_json& data);

    const std::string& id() const { return _id; }
    const std::string& location() const { return _archiveLocation; }

private:
    std::string _id;
    std::string _archiveLocation;
};

}  // namespace story
