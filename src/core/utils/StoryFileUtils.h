#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fs/File.h"
#include "story/model/vo/StoryRequestVO.h"

namespace core {

class Story;

// The saved stories on disk: the scan of the cache's "stories/" folder, the
// request that opens a story and where its description is read from.
class StoryFileUtils {
public:
    StoryFileUtils() = delete;

    static constexpr const char* STORY_MANIFEST_FILENAME = "storyManifest.json";

    using ListCallback = std::function<void(const std::vector<std::string>* slugs)>;
    enum class CleanUp { Keep, DeleteUnsaved };

    // Calls back, before it returns, with the names of the folders that hold
    // a story description, or nullptr when the folder cannot be listed. With
    // DeleteUnsaved every other entry is deleted.
    static void getStoryList(const ListCallback& callback, CleanUp cleanUp = CleanUp::Keep);
    // The saved story's folder under the cache's "stories/", through the
    // checked join; nullopt for a name that is not a plain name.
    static std::optional<runtime::File> storyFolder(const std::string& slug);
    static story::StoryRequestVO getStoryRequestVO(const Story& story);
    static std::string getStoryManifestLocation(const Story& story, bool forceRemote = false);
    static std::string getStoryManifestUrlFromSlug(const std::string& slug);
};

}  // namespace core
