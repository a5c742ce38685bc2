/*
 * Turns a story folder name, and optionally a file path, into a URL through FileUtils, answering
 * with an empty string when no folder or address can be had.
 */
#include "story/utils/AssetUtils.h"

#include "runtime/fs/PathError.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/FileUtils.h"

namespace story {

std::string AssetUtils::getAssetsLocation(std::string_view storyFolderName, bool create) {
    auto folder = FileUtils::getStoryDir(storyFolderName, create);
    return folder ? folder->url() : std::string();
}

// "img/a.png" gives "a.png" and "img/" gives an empty name. The result is a view into location and
// must not outlive it.
std::string_view AssetUtils::fileNameOf(std::string_view location) {
    const auto slash = location.rfind('/');
    return slash == std::string_view::npos ? location : location.substr(slash + 1);
}

// Directories in filePath are dropped, so "img/a.png" and "snd/a.png" lead to the same address.
std::string AssetUtils::getAssetLocation(std::string_view storyFolderName, std::string_view filePath) {
    auto folder = FileUtils::getStoryDir(storyFolderName, true);
    if (!folder) return {};
    const std::string_view fileName = fileNameOf(filePath);
    if (fileName.empty()) return folder->url();
    try {
        // Always inside the folder: a bare file name gets its separator too.
        return folder->resolveName(fileName).url();
    } catch (const runtime::PathError& e) {
        AppDebugger::getInstance().error(std::string("getAssetLocation refused: ") + e.what(), "[ AssetUtils ]");
        return {};
    }
}

}  // namespace story
