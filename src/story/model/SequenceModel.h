#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace story {

// One clip sequence of a block. The frame references are writable: the page
// preprocessor replaces label names by frame numbers in place.
class SequenceModel {
public:
    explicit SequenceModel(const nlohmann::ordered_json& data);

    std::string target;
    std::string sequenceStart;  // "" when absent
    std::string sequenceEnd;    // "" when absent
    std::string autoAdvance;    // lower-cased; "" for nowhere
    bool interruptSelf = false;
    bool hideTextbox = false;

    // Whether an autoAdvance value moves the story on: "" and "false" do not.
    static bool advances(const std::string& autoAdvance) { return !autoAdvance.empty() && autoAdvance != "false"; }

    void destroy() {}
};

}  // namespace story
