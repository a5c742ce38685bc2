#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/InteractiveSequencesModel.h"

namespace story {

// A trigger set: clip names whose taps pick the next block of a rotation.
class InteractiveSequencesSetModel {
public:
    explicit InteractiveSequencesSetModel(const nlohmann::ordered_json& data);

    // The single trigger; "" when the set has a trigger list or no trigger.
    const std::string& trigger() const { return _trigger; }
    const std::vector<std::string>& triggers() const { return _triggers; }
    const std::vector<std::shared_ptr<InteractiveSequencesModel>>& sections() const { return _sections; }
    bool matches(const std::string& name) const;

    // The block for a tap: the one still playing when the tap repeats it
    // (unless forced), else the next reusable or unused block in rotation;
    // nullptr when the rotation is used up.
    std::shared_ptr<InteractiveSequencesModel> getInteraction(std::int32_t interactionId = -1,
                                                              const InteractiveSequencesModel* playing = nullptr,
                                                              bool force = false);
    void reset();
    void destroy();

private:
    std::string _trigger;
    std::vector<std::string> _triggers;
    std::vector<std::shared_ptr<InteractiveSequencesModel>> _sections;
    std::size_t _currentIndex = 0;
    std::size_t _previousIndex = 0;
};

}  // namespace story
