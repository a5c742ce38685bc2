#pragma once
#include <memory>
#include <string>

#include "runtime/core/Scheduler.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class Event;
}

namespace story {

class PageView;

// The controls that lie over whatever the story engine shows: close, next
// and previous (with the spinner that stands in for next while a page
// downloads) and, where playback can pause, a tap area, a strip of controls
// and a play/pause group that fade in on a tap and out 5 s later. The views
// that derive from it fix the display mode and say what a press finally does.
class UserInterface : public runtime::Sprite {
public:
    static constexpr const char* STORY_MODE = "story_mode";
    static constexpr const char* VIDEO_MODE = "video_mode";
    static constexpr const char* END_MODE = "end_mode";
    static constexpr double FADE_SECONDS = 0.3;
    static constexpr int HIDE_CONTROLS_MS = 5000;

    UserInterface();
    ~UserInterface() override;

    void adjustNavButtons(const PageView* page = nullptr, int index = 0);
    virtual void enableNextButton();
    void disableNextButton();
    void showSpinner();
    void enablePreviousButton();
    void disablePreviousButton();
    virtual void slideLastPage(bool toEnd);
    void disablePauseInterface();
    void toggleButtons(bool playing);
    void onPlay(runtime::Event* event = nullptr);
    virtual void onPause(runtime::Event* event = nullptr, bool sound = true);
    void hideInterface(bool force = false);
    virtual void hideCloseButton();
    virtual void showCloseButton();
    virtual void onCloseClick(runtime::Event* event = nullptr, bool sound = true);
    virtual void destroy();

    bool nextActive() const { return _nextActive; }
    bool previousActive() const { return _previousActive; }
    bool controlsAreVisible() const { return _controlsAreVisible; }
    bool isPlaying() const { return _isPlaying; }
    bool hideTimerRunning() const { return _hideControlsTimer != 0; }
    const std::string& displayMode() const { return _displayMode; }

    const std::shared_ptr<runtime::MovieClip>& closeButton() const { return _closeButton; }
    const std::shared_ptr<runtime::MovieClip>& closeButtonAlt() const { return _closeButtonAlt; }
    const std::shared_ptr<runtime::MovieClip>& nextButton() const { return _nextButton; }
    const std::shared_ptr<runtime::MovieClip>& nextButtonSpinner() const { return _nextButtonSpinner; }
    const std::shared_ptr<runtime::MovieClip>& previousButton() const { return _previousButton; }
    const std::shared_ptr<runtime::Sprite>& buttonsContainer() const { return _buttonsContainer; }
    const std::shared_ptr<runtime::Sprite>& progressBar() const { return _progressBar; }
    const std::shared_ptr<runtime::Sprite>& hitArea() const { return _hitArea; }

protected:
    void createNavInterface(const std::string& mode);
    void createPlayerInterface(const std::string& mode);
    virtual void onNextPrevious(runtime::MovieClip& pressed);
    virtual void onHideControlsTimer() {}
    virtual void onHitAreaClick(runtime::Event* event);
    virtual void onVideoScrubMouseUp(runtime::Event&) {}
    virtual void onSeekMouseEvent(runtime::Event&) {}
    void startHideControlsTimer();
    void killHideControlsTimer();
    void showInterface();
    // The interface library's symbol by name; an empty clip (logged) when the
    // art lacks it, so a missing symbol never stops a story.
    static std::shared_ptr<runtime::MovieClip> makeControl(const std::string& symbol);

    std::string _displayMode;
    std::shared_ptr<runtime::MovieClip> _closeButton;
    std::shared_ptr<runtime::MovieClip> _closeButtonAlt;
    std::shared_ptr<runtime::MovieClip> _nextButton;
    std::shared_ptr<runtime::MovieClip> _nextButtonSpinner;
    std::shared_ptr<runtime::MovieClip> _previousButton;
    std::shared_ptr<runtime::Sprite> _progressBar;
    std::shared_ptr<runtime::Sprite> _buttonsContainer;
    std::shared_ptr<runtime::MovieClip> _playButton;
    std::shared_ptr<runtime::MovieClip> _pauseButton;
    std::shared_ptr<runtime::MovieClip> _pauseButtonSpinner;
    std::shared_ptr<runtime::Sprite> _hitArea;
    bool _nextActive = false;
    bool _previousActive = false;
    bool _controlsAreVisible = false;
    bool _isPlaying = false;
    bool _firstPass = false;
    bool _previousReturnsToLastPage = false;
    runtime::CallId _hideControlsTimer = 0;
    int _hideControlsTime = 0;
    std::string _eventScreen;
    bool _videoCaptureMode = false;

private:
    void onNavPress(runtime::Event& event);
    void onNavRelease(runtime::Event& event);
    void onPlayPress(runtime::Event& event);
    void onPausePress(runtime::Event& event);
    void fade(const std::shared_ptr<runtime::Sprite>& target, bool in);
    void dropPauseSpinner();
};

}  // namespace story
