#pragma once
#include <memory>
#include <string>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"

namespace core {

class CacheLoader;

// The ended story's picture with its full title below, as the end page
// shows it. The title comes only once the picture is there, so a picture
// that cannot be had leaves the place empty.
class EndScreenStoryIcon : public runtime::Sprite {
public:
    static constexpr double ICON_WIDTH = 480;
    static constexpr std::uint32_t TITLE_COLOR = 0x4D4D4D;
    static constexpr int TITLE_SIZE = 30;

    EndScreenStoryIcon(const std::string& iconUrl, std::string title, int space, double scale = 1);
    ~EndScreenStoryIcon() override;

    void onIconLoaded();
    void destroy();

    bool hasPicture() const { return _picture != nullptr; }
    double scale() const { return _scale; }

private:
    std::shared_ptr<CacheLoader> _storyIcon;
    std::string _titleStr;
    int _vSpace;
    double _scale;
    runtime::DisplayObjectPtr _picture;
    runtime::SpritePtr _title;
    runtime::LifeToken _alive;
};

}  // namespace core
