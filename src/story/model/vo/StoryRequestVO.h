#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {

class StoryModel;

// A request to open one story, filled on the app side from a catalogue
// story and handed to the story controller.
class StoryRequestVO {
public:
    std::string title;
    std::string slug;
    std::string dataLocation;
    std::string storyType;
    double bgColor = 0;
    std::string storyIcon;
    bool saved = false;
    bool isNewVersion = false;
    std::int32_t partnerId = 0;
    std::string licensedProperty;
    std::string byline;
    std::vector<std::string> modes;
    std::string pveVersion;
    std::int32_t version = 0;
    bool isTutorial = false;
    // A document already loaded for this story; the controller then skips loading.
    std::weak_ptr<StoryModel> storyModel;
    bool isBundled = false;

    // Sets one field by its name from loose data (the property copy of a
    // catalogue record). Answers false for a name the record does not have.
    bool setProperty(const std::string& name, const nlohmann::ordered_json& value);
};

}  // namespace story
