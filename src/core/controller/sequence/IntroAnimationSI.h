#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace runtime {
class DisplayObjectContainer;
class MovieClip;
}

namespace core {

// Plays the intro clip (a tap skips its title part; every run after the first
// skips it) and stops on the closed book, whose opening clip it hands to the
// background view.
class IntroAnimationSI : public SequenceItem {
public:
    static constexpr const char* ID = "INTRO_ANIMATION";
    static constexpr const char* CLIP_NAME = "IntroAnimation";
    static constexpr const char* TITLE_DONE_LABEL = "titleAnimDone";
    static constexpr const char* OPEN_BOOK_LABEL = "openBook";
    static constexpr const char* BOOK_OPENING_CHILD = "bookOpening";
    static constexpr double OVERLAY_FADE_SECONDS = 0.5;

    // The library's intro clip, beneath everything in the background layer.
    IntroAnimationSI();
    // This clip (none: the intro is skipped), put beneath everything in layer.
    IntroAnimationSI(std::shared_ptr<runtime::MovieClip> clip, runtime::DisplayObjectContainer* layer);
    // The library clip "IntroAnimation", or none.
    static std::shared_ptr<runtime::MovieClip> libraryClip();
    void start() override;
    void destroy() override;

    const std::shared_ptr<runtime::MovieClip>& clip() const { return _clip; }

private:
    void skipCheck();
    void jump();
    void endIntro();
    void detach();

    std::shared_ptr<runtime::MovieClip> _clip;
    std::shared_ptr<runtime::MovieClip> _bookOpening;
    bool _skip = false;
    int _titleDoneFrame = 0;
    int _openBookFrame = 0;
    int _skipFrame = 0;
};

}  // namespace core
