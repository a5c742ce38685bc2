/*
 * Plays a loading clip by frame scripts and jumps. start() runs the intro until the script on
 * frame 41 stops it, updateLoadBarPosition() then moves the clip forward, and
 * beginCloseAnimation() plays it to the last frame, where onLastFrame() posts LOAD_ANIMATION_DONE.
 */
#include "core/view/components/SparklingBookLoadingBar.h"

#include <cmath>

#include "core/utils/BitmapUtils.h"
#include "runtime/text/TextField.h"
#include "runtime/events/Event.h"

namespace core {

std::shared_ptr<SparklingBookLoadingBar> SparklingBookLoadingBar::create(runtime::MovieClipPtr clip) {
    if (!clip) clip = std::dynamic_pointer_cast<runtime::MovieClip>(BitmapUtils::makeSymbol(SYMBOL));
    // Without its art the bar still counts frames, so the story screen's flow stays the same.
    if (!clip) clip = runtime::MovieClip::create();
    return std::make_shared<SparklingBookLoadingBar>(std::move(clip));
}

SparklingBookLoadingBar::SparklingBookLoadingBar(runtime::MovieClipPtr clip) : _clip(std::move(clip)) {
    _clip->gotoAndStop(1);
    _loadCompleteSpan = _clip->frameOfLabel("complete") - OFFSET;
    _clip->addFrameScript(2, [this] { captionToBitmap(); });
    _clip->addFrameScript(OFFSET + 1, [this] { _clip->stop(); });
    const int last = _clip->totalFrames();
    // A clip too short for an intro ends as soon as it is asked to close.
    if (last > OFFSET + 1) _clip->addFrameScript(last, [this] { onLastFrame(); });
    addChild(_clip);
    _currentFrame = 1;
}

void SparklingBookLoadingBar::captionToBitmap() {
    auto holder = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(_clip->getChildByName("loadingClip"));
    auto tf = holder ? std::dynamic_pointer_cast<runtime::TextField>(holder->getChildByName("tf")) : nullptr;
    if (tf) BitmapUtils::replaceFieldWithBitmap(tf);
}

void SparklingBookLoadingBar::onLastFrame() {
    _clip->stop();
    runtime::Event done(LOAD_ANIMATION_DONE);
    dispatchEvent(done);
}

void SparklingBookLoadingBar::start() {
    _currentFrame = 1;
    _clip->play();
}

void SparklingBookLoadingBar::updateLoadBarPosition(double fraction) {
    // A share computed from a total of zero is NaN or infinite; it is ignored, since it could not
    // be turned into a frame number.
    if (!std::isfinite(fraction)) return;
    const double target = std::trunc(fraction * _loadCompleteSpan);
    if (target <= _currentFrame) return;
    _currentFrame = static_cast<std::int32_t>(std::min<double>(target, _clip->totalFrames()));
    // Targets up to 40 are remembered without touching the clip, so the intro is not cut short by
    // early progress.
    if (_currentFrame > OFFSET) _clip->gotoAndStop(_currentFrame);
}

void SparklingBookLoadingBar::beginCloseAnimation() {
    const int begin = _clip->frameOfLabel("beginClose");
    if (_clip->totalFrames() <= OFFSET + 1) {
        // No script was set on the last frame of so short a clip, so the end is reported from here
        // and whoever waits for it is not left hanging.
        onLastFrame();
        return;
    }
    // A clip already at or past "beginClose" plays on from where it stands rather than jumping
    // back.
    if (_clip->currentFrame() < begin) _clip->gotoAndPlay(begin + 1);
    else _clip->play();
}

}  // namespace core
