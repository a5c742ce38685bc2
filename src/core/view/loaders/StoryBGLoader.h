#pragma once
#include <memory>
#include <string>

#include "core/view/loaders/BGLoaderBase.h"

namespace core {

class Story;

// A story's spread: its saved cover picture, or the page shape tinted in
// the story's colour while no cover of the expected size is saved.
class StoryBGLoader : public BGLoaderBase {
public:
    static constexpr const char* ID_PREFIX = "STORY_";
    static constexpr const char* NULL_STORY = "StoryBGLoader-->loadBg called with null story";

    void loadBg(const std::shared_ptr<Story>& story, Callback callback);
    static PageBitmaps getPageBitmaps(bool dispose = true);
    // The local URL of the story's saved cover, or "".
    static std::string getSavedBackgroundUrl(const Story& story);
};

}  // namespace core
