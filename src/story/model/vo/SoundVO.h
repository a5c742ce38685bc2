#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace story {

// One sound cue: the sound's id (its file is id + ".mp3") and the frame,
// number or label, at which it starts. `start` is rewritten in place by the
// page preprocessor.
class SoundVO {
public:
    SoundVO() = default;
    explicit SoundVO(const nlohmann::ordered_json& data);

    std::string id;
    std::string start;
};

}  // namespace story
