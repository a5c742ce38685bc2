/*
 * Plays one character's clip in labelled segments. dohInit puts a frame script on the end of each
 * segment, animIn and animOut send the playhead to a segment's start, and when it reaches the end
 * the script calls finished, which stops the clip and reports the slot. setPosition has to come
 * before animIn, which takes its place on screen and its finish callback from there.
 */
#include "core/view/holders/components/CharacterSWF.h"

#include "core/models/data/ListingData.h"
#include "core/settings/AppConfig.h"
#include "core/utils/MovieClipUtils.h"

namespace core {

void CharacterSWF::dohInit() {
    MCButton::dohInit();
    if (!doc || doc->numChildren() == 0) return;
    _charClip = std::dynamic_pointer_cast<runtime::MovieClip>(doc->getChildAt(0));
    if (!_charClip) return;
    _initialized = true;
    for (const char* label : {IN, IN_BACK, OUT, OUT_BACK}) {
        const int start = _charClip->frameOfLabel(label);
        _startFrames[label] = start > 0 ? start : 1;
        const int end = _charClip->frameOfLabel(std::string(FINISHED_PREFIX) + label);
        // A segment without its end label never reports; its start frame
        // then stands in, so the turn of the bar still ends.
        const int at = end > 0 ? end : _startFrames[label];
        // The clip keeps this script and the holder keeps the clip, so a strong pointer here would
        // hold both alive for good.
        std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
        _charClip->addFrameScript(at, [weak] {
            if (auto self = std::static_pointer_cast<CharacterSWF>(weak.lock())) self->finished();
        });
    }
    _charClip->gotoAndStop(1);
}

int CharacterSWF::startFrame(const std::string& label) const {
    auto it = _startFrames.find(label);
    return it == _startFrames.end() ? 1 : it->second;
}

void CharacterSWF::setPosition(int slotIndex, runtime::Point position, FinishFunc onFinished) {
    _slotIndex = slotIndex;
    _position = position;
    _onFinished = std::move(onFinished);
    setVisible(false);
}

void CharacterSWF::animIn(int direction) {
    // Without a clip nothing plays and the callback does not run; initialized() tells a caller so
    // beforehand.
    if (!_initialized) return;
    setX(_position.x);
    setY(_position.y);
    const bool small = AppConfig::formFactorIsSmall();
    setScaleX(small ? SMALL_SCALE_X : 1);
    setScaleY(small ? SMALL_SCALE_Y : 1);
    setVisible(true);
    // A direction of 0 counts as forward, here and in animOut.
    playFrom(direction < 0 ? IN_BACK : IN);
}

void CharacterSWF::animOut(FinishFunc onFinished, int direction) {
    if (!_initialized) return;
    _onFinished = std::move(onFinished);
    playFrom(direction < 0 ? OUT_BACK : OUT);
}

void CharacterSWF::playFrom(const std::string& label) {
    // Holding on: the segment's end can run the bar's turn, which may drop us.
    auto keep = shared_from_this();
    _charClip->gotoAndPlay(startFrame(label));
}

void CharacterSWF::finished() {
    if (_charClip) _charClip->stop();
    // Emptied before the call, so the callback runs once and may itself store a new one through
    // setPosition or animOut without losing it on return.
    auto done = std::move(_onFinished);
    _onFinished = nullptr;
    if (done) done(_slotIndex);
}

void CharacterSWF::updateDisplay(const std::string& displayMode) {
    if (!view || displayMode == _lastDisplayMode) return;
    _lastDisplayMode = displayMode;
    MovieClipUtils::reEnable(view);
    if (displayMode == ListingData::FULL_ACCESS) {
        visStateLocked = false;
    } else if (displayMode == ListingData::OFFLINE) {
        MovieClipUtils::hiliteMCWhiteOnly(view);
        visStateLocked = true;
    }
}

void CharacterSWF::destroy() {
    auto keep = shared_from_this();
    // Dropped before the clip is stopped, so nobody is told of a finish once destruction has
    // begun.
    _onFinished = nullptr;
    if (_charClip) _charClip->stop();
    _charClip.reset();
    _initialized = false;
    MCButton::destroy();
}

}  // namespace core
