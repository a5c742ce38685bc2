#pragma once
#include <string>
#include <string_view>

namespace story {

// Addresses of a story's folder on the device and of files inside it, as
// URLs; "" when the device folders refuse the name.
class AssetUtils {
public:
    // The story folder lookup of FileUtils::getStoryDir.
    static std::string getAssetsLocation(std::string_view storyFolderName, bool create = true);
    // The story's folder (created when missing) and, inside it, the file
    // named by the part of filePath after its last "/" (the whole of a path
    // without "/"); the folder itself for an empty file name.
    static std::string getAssetLocation(std::string_view storyFolderName, std::string_view filePath);
    // The part of a path or URL after its last "/" (all of it when there is none).
    static std::string_view fileNameOf(std::string_view location);
};

}  // namespace story
