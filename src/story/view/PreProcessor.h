#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/Singleton.h"
#include "runtime/display/MovieClip.h"

namespace story {

class InteractiveSequencesModel;
class PageView;

// Turns the frame-label names of a page's sequence blocks into frame
// numbers, in place in the page description, once the page's clips are
// placed and before anything plays: "-1" for a label the clip lacks.
// Keeps no state between calls.
class PreProcessor {
public:
    explicit PreProcessor(runtime::SingletonKey<PreProcessor>) {}
    static PreProcessor& getInstance();
    static void destroySingleton();

    void processPage(PageView& page) const;
    // The frame of the label on the clip (the last of that name), or -1.
    static std::int32_t checkFrameLabel(const runtime::MovieClip* clip, const std::string& labelName);

private:
    void processNarration(PageView& page, InteractiveSequencesModel& block) const;
    void processInteraction(PageView& page, InteractiveSequencesModel& block) const;
    void processParameter(PageView& page, nlohmann::ordered_json& value) const;

    static std::unique_ptr<PreProcessor> _instance;
};

}  // namespace story
