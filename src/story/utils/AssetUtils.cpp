#include "story/utils/AssetUtils.h"

#include "runtime/fs/PathError.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/FileUtils.h"

namespace story {

std::string AssetUtils::getAssetsLocation(std::string_view storyFolderName, bool create) {
    auto folder = FileUtils::getStoryDir(storyFolderName, create);
    return folder ? folder->url() : std::string();
}

std::string AssetUtils::getAssetLocation(std::string_view storyFolderName, std::string_view filePath) {
    auto folder = FileUtils::getStoryDir(storyFolderName, true);
    if (!folder) return {};
    const auto slash = filePath.rfind('/');
    const std::string_view fileName = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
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
