/*
 * Loads a story's picture and, once it has arrived, adds it scaled with the title beneath. The
 * constructor starts the load, onIconLoaded() builds both children, and destroy() ends _alive,
 * which the load callbacks check before touching the object.
 */
#include "core/view/components/EndScreenStoryIcon.h"

#include "core/utils/BitmapUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/display/Bitmap.h"

namespace core {

EndScreenStoryIcon::EndScreenStoryIcon(const std::string& iconUrl, std::string title, int space, double scale)
    : _titleStr(std::move(title)), _vSpace(space), _scale(scale) {
    setName("storyIcon");
    if (iconUrl.empty()) return;
    _storyIcon = CacheLoader::create();
    auto alive = _alive.watch();
    // _storyIcon is assigned before loading starts because both callbacks reach the loader through
    // it.
    _storyIcon->loadUrl(
        iconUrl,
        [this, alive] {
            if (!alive.expired()) onIconLoaded();
        },
        [this, alive](const std::string&) {
            // No picture: the place stays empty and the page works on.
            if (alive.expired() || !_storyIcon) return;
            _storyIcon->destroy();
            _storyIcon.reset();
        });
}

EndScreenStoryIcon::~EndScreenStoryIcon() { destroy(); }

void EndScreenStoryIcon::onIconLoaded() {
    auto picture = _storyIcon ? _storyIcon->getLoadedBitmap(true) : nullptr;
    // A second call finds _picture set and adds nothing twice.
    if (!picture || _picture) return;
    _picture = BitmapUtils::getScaledBmp(picture, ICON_WIDTH * _scale, std::nullopt);
    if (!_picture) return;
    _picture->setName("picture");
    addChild(_picture);
    const nlohmann::ordered_json options = {{"center", true}, {"bold", true}, {"size", TITLE_SIZE}, {"color", TITLE_COLOR}};
    const double width = _picture->width();
    _title = BitmapUtils::createPvrFieldBmpSprite(_titleStr, options, 0, 0, width, 0);
    if (!_title) return;
    _title->setName("title");
    _title->setX(0);
    // A picture 360 high with a space of 20 puts the title at y 380.
    _title->setY(_picture->height() + _vSpace);
    addChild(_title);
}

void EndScreenStoryIcon::destroy() {
    // Ended first, so a load that finishes later finds its watch expired and does nothing.
    _alive.end();
    if (_storyIcon) _storyIcon->destroy();
    _storyIcon.reset();
    if (_title && contains(_title.get())) removeChild(_title.get());
    _title.reset();
}

}  // namespace core
