/*
 * Drives a button whose clip has an off frame, an opening run up to the on frame, a closing run
 * after it and an optional hint run. dohInit() finds the frames by label and plants scripts that
 * end each run; show() and hint() then only pick where to jump. Presses are accepted according to
 * the current frame and _clicked.
 */
#include "core/view/holders/components/AnimateEnabledStateButton.h"

namespace core {

void AnimateEnabledStateButton::dohInit() {
    MCButton::dohInit();
    if (!mc) return;
    _onFrame = std::max(1, mc->frameOfLabel("on"));
    _offFrame = std::max(1, mc->frameOfLabel("off"));
    // With off 1, on 10, hint 20 and 30 frames in all, opening plays 2 to 10, closing 11 to 19 and
    // then back to 1, and the hint 20 to 30.
    _openFrame = _offFrame + 1;
    _closeFrame = _onFrame + 1;
    _hintFrame = std::max(0, mc->frameOfLabel("hint"));
    const int last = mc->totalFrames();
    // The clip stores these scripts, so a strong pointer in them would make it own itself.
    std::weak_ptr<runtime::MovieClip> weak = mc;
    mc->addFrameScript(_onFrame, [weak] {
        if (auto clip = weak.lock()) clip->stop();
    });
    const int off = _offFrame;
    if (_hintFrame > 1) {
        mc->addFrameScript(_hintFrame - 1, [weak, off] {
            if (auto clip = weak.lock()) clip->gotoAndStop(off);
        });
        mc->addFrameScript(last, [weak] {
            if (auto clip = weak.lock()) clip->stop();
        });
    } else if (last > _onFrame) {
        mc->addFrameScript(last, [weak, off] {
            if (auto clip = weak.lock()) clip->gotoAndStop(off);
        });
    }
    mc->gotoAndStop(_offFrame);
    setPlayAudio(true);
}

void AnimateEnabledStateButton::show(bool visible, bool animate) {
    _showing = visible;
    if (!mc) return;
    const bool resting = mc->currentFrame() == _offFrame;
    if (visible) {
        _clicked = false;
        disabled = false;
        setPlayAudio(true);
        // A clip that has left the off frame is not restarted by a repeated show.
        if (!resting) return;
        if (animate) mc->gotoAndPlay(_openFrame);
        else mc->gotoAndStop(_onFrame);
    } else {
        disabled = true;
        setPlayAudio(false);
        if (resting) return;
        if (animate) mc->gotoAndPlay(_closeFrame);
        else mc->gotoAndStop(_offFrame);
    }
}

runtime::Rectangle AnimateEnabledStateButton::shownBounds(const runtime::DisplayObject* space) {
    if (!view) return {};
    if (!mc) return view->getBounds(space);
    const int frame = mc->currentFrame();
    const bool playing = mc->isPlaying();
    mc->gotoAndStop(_onFrame);
    const auto bounds = view->getBounds(space);
    mc->gotoAndStop(frame);
    if (playing) mc->play();
    return bounds;
}

void AnimateEnabledStateButton::stopAnimation() {
    if (mc) mc->gotoAndStop(_showing ? _onFrame : _offFrame);
}

void AnimateEnabledStateButton::hint() {
    if (!disabled && mc && _hintFrame > 0) mc->gotoAndPlay(_hintFrame);
}

bool AnimateEnabledStateButton::acceptsPress() const {
    if (_clicked || !mc) return false;
    const int f = mc->currentFrame();
    return (f > _openFrame && f <= _onFrame) || (_hintFrame > 0 && f >= _hintFrame);
}

void AnimateEnabledStateButton::press(runtime::MouseEvent* event, bool finish) {
    if (!acceptsPress()) return;
    MCButton::press(event, finish);
}

void AnimateEnabledStateButton::clicked(const ClickInfo& info) {
    // Set before the base call, so that a show(true) made during it can clear the flag again.
    _clicked = true;
    MCButton::clicked(info);
}

}  // namespace core
