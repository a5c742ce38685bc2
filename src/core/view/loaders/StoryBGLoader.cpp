/*
 * Chooses a story's background: the saved cover when one is found, otherwise a bitmap tinted in
 * the story's colour. The cover goes through loadFromUrl, while the tinted bitmap is made and
 * handed over inside loadBg itself.
 */
#include "core/view/loaders/StoryBGLoader.h"

#include <stdexcept>

#include "core/models/data/Story.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/ColorUtil.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "runtime/display/BitmapData.h"
#include "story/utils/FileUtils.h"

namespace core {

std::string StoryBGLoader::getSavedBackgroundUrl(const Story& story) {
    const std::string& name = story.coverBackgroundFileName();
    // Without a cover to look for, no folder is made.
    if (name.empty() || story.coverBackgroundFileSize() <= 0) return "";
    auto folder = story::FileUtils::getStoryDir(story.slug);
    if (!folder) return "";
    if (!story::FileUtils::isStoryAssetSaved(name, story.coverBackgroundFileSize())) return "";
    return folder->url() + "/" + name;
}

void StoryBGLoader::loadBg(const std::shared_ptr<Story>& story, Callback callback) {
    if (!story || story->slug.empty()) throw std::runtime_error(NULL_STORY);
    // The colour is a "0x" hexadecimal text.
    std::string_view hex = story->bgColor;
    if (hex.rfind("0x", 0) == 0 || hex.rfind("0X", 0) == 0) hex.remove_prefix(2);
    else if (hex.rfind('#', 0) == 0) hex.remove_prefix(1);
    // The mask keeps the low 24 bits, so a leading alpha byte is dropped: FFFF8800 becomes FF8800.
    const std::uint32_t color = ColorUtil::colorStringToUint(hex) & 0xFFFFFF;
    // The colour is passed on before the id test, so the spread loader receives it even when the
    // current spread is reused.
    if (_spreadLoader) _spreadLoader->setBgColor(color);
    const std::string saved = getSavedBackgroundUrl(*story);
    // The last digit tells the tinted spread from the saved cover. Once the cover is stored, the
    // id goes from "_0" to "_1" and the next call loads the picture instead of reusing the tint.
    const std::string id = ID_PREFIX + story->slug + "_" + (saved.empty() ? "0" : "1");
    if (id == _currentId) {
        if (callback) callback(_currentSpread);
        return;
    }
    _currentId = id;
    if (!saved.empty()) return loadFromUrl(saved, std::move(callback));
    setCurrent(id, BitmapUtils::getColoredTitleBgBitmaData(color));
    if (callback) callback(_currentSpread);
}

BGLoaderBase::PageBitmaps StoryBGLoader::getPageBitmaps(bool dispose) {
    return BGLoaderBase::getPageBitmaps(_currentSpread, dispose);
}

}  // namespace core
