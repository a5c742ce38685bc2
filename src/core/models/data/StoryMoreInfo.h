/*
 * Holds the texts, lists and partner details of a story's info panel.
 */
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/data/CoproductionPartner.h"
#include "core/models/data/Licensor.h"

namespace core {

// The content of a story's info panel.
class StoryMoreInfo {
public:
    StoryMoreInfo() = default;
    // A null pointer or a non-object gives the same result as the default constructor.
    explicit StoryMoreInfo(const nlohmann::ordered_json* object);

    std::string storyDescription;
    std::string photoCredits;
    // Starts as an empty array rather than null.
    nlohmann::ordered_json credits = nlohmann::ordered_json::array();
    nlohmann::ordered_json cast = nlohmann::ordered_json::array();
    Licensor licensor;
    CoproductionPartner coproductionPartner;
};

}  // namespace core
