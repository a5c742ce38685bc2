#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/vo/SoundVO.h"

namespace story {

// The sound cues of a block, in the order of their start frames.
class SoundSequence {
public:
    SoundSequence() = default;
    // `sounds` is the block's "sounds" value; anything but a list gives no cues.
    explicit SoundSequence(const nlohmann::ordered_json& sounds);

    const std::vector<std::shared_ptr<SoundVO>>& sounds() const { return _sections; }
    void destroy() { _sections.clear(); }

private:
    std::vector<std::shared_ptr<SoundVO>> _sections;
};

}  // namespace story
