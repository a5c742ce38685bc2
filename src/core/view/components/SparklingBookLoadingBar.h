#pragma once
#include <cstdint>
#include <memory>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace core {

// The animated bar laid over a story's title page while the story is
// fetched. It drives the "loadingAnimation" clip in three parts: an intro
// that plays once and holds on frame 41, progress frames that follow the
// download share and never go back, and a closing animation from
// "beginClose" to the last frame, which posts LOAD_ANIMATION_DONE on the bar.
class SparklingBookLoadingBar : public runtime::Sprite {
public:
    static constexpr const char* LOAD_ANIMATION_DONE = "load_animation_done";
    static constexpr const char* SYMBOL = "loadingAnimation";
    // The intro's last frame; it holds on the frame after it.
    static constexpr std::int32_t OFFSET = 40;

    // On the clip given, or a new instance of the library's symbol.
    static std::shared_ptr<SparklingBookLoadingBar> create(runtime::MovieClipPtr clip = nullptr);
    explicit SparklingBookLoadingBar(runtime::MovieClipPtr clip);

    void start();
    // The share of the download, 0 to 1.
    void updateLoadBarPosition(double fraction);
    void beginCloseAnimation();

    const runtime::MovieClipPtr& clip() const { return _clip; }
    std::int32_t currentProgressFrame() const { return _currentFrame; }
    std::int32_t loadCompleteSpan() const { return _loadCompleteSpan; }

private:
    void captionToBitmap();
    void onLastFrame();

    runtime::MovieClipPtr _clip;
    std::int32_t _loadCompleteSpan = 0;
    std::int32_t _currentFrame = 1;
};

}  // namespace core
