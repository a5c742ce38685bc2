#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class Event;
class TextField;
}

namespace core {

class CacheLoader;
class Story;

// A story's title page inside the story screen: the story's icon and title,
// one button per reading mode the story offers, the byline and a
// hold-for-info button. It reveals itself in timed steps, has the title
// audio and the choose-mode prompt played, lights the mode buttons in turn
// while the prompt plays, and turns a tap on a mode into START_STORY about
// 0.9 s later. It is also what the reader comes back to from the story.
class StoryCoverPage : public runtime::Sprite {
public:
    static constexpr double WIDTH = 800;
    static constexpr double HEIGHT = 900;
    // The story icon's room: on the book's page, between the page's top edge and the title.
    static constexpr double ICON_TOP = 195;
    static constexpr double ICON_BOTTOM = 370;
    static constexpr double ICON_MAX_WIDTH = 440;
    // Where an icon of that size goes: centred in its room, made smaller to fit, never larger.
    static runtime::Rectangle iconRect(double width, double height);
    static constexpr const char* SCREEN = "title-screen";
    static constexpr double REVEAL_DELAY = 0.8;
    static constexpr double REVEAL_STEP = 0.12;
    static constexpr double TITLE_AUDIO_DELAY = 1;
    static constexpr double RETURN_AUDIO_DELAY = 0.75;
    static constexpr double RELEASE_DELAY = 0.1;
    static constexpr double START_DELAY = 0.8;
    static constexpr double HIGHLIGHT_STEP = 1.5;
    static constexpr double FADE_TIME = 0.3;
    static constexpr double PRESS_TIME = 1;
    static constexpr int BLINK_FRAMES = 7;

    StoryCoverPage();
    ~StoryCoverPage() override;

    // The button clip's library name for a mode of a story.
    static std::string buttonClassFor(const std::string& mode, bool song);

    void init(std::shared_ptr<Story> story);
    void revealCoverPageButtons();
    const std::string& currentStoryMode() const { return _currentStoryMode; }
    void onReturnToTitle(bool replay = true);
    void onGoToBackground();
    void stopDelayedActions();
    void destroy();

    // What the page is built of, for the story screen and tests.
    const std::vector<runtime::MovieClipPtr>& modeButtons() const { return _modeButtons; }
    const runtime::SpritePtr& buttonsContainer() const { return _buttonsContainer; }
    const runtime::SpritePtr& storyIcon() const { return _storyIcon; }
    const runtime::SpritePtr& title() const { return _title; }
    const std::shared_ptr<runtime::TextField>& byline() const { return _byline; }
    const runtime::MovieClipPtr& moreInfoButton() const { return _moreInfo; }
    bool startPending() const { return _startPending; }
    bool revealed() const { return _revealed; }

private:
    void build();
    void addOnStage(runtime::Event& e);
    void removedFromStage(runtime::Event& e);
    void fadeInIconAndTitle();
    void revealStep();
    void completeReveal();
    void requestTitleAudio(double delay);
    void onIconOrTitleTap(const std::string& label);
    void onModeDown(const runtime::MovieClipPtr& button);
    void releaseStep(runtime::MovieClipPtr button);
    void startStep();
    void allButtonsUp();
    void onPromptStart(runtime::Event& e);
    void highlight(std::size_t index);
    void onModalOpen();
    void onInfoDown(runtime::Event& e);
    void onInfoUp(runtime::Event& e);
    void onInfoOut(runtime::Event& e);
    void stopInfoListening();
    void onPressTimer();
    void onBlinkFrame(runtime::Event& e);
    void onIconLoaded();
    void showScreenView();
    void killDelayed();
    runtime::DisplayObjectPtr infoChild(const char* name) const;

    std::shared_ptr<Story> _story;
    runtime::SpritePtr _storyIcon;
    runtime::SpritePtr _title;
    runtime::SpritePtr _buttonsContainer;
    std::vector<runtime::MovieClipPtr> _modeButtons;
    std::shared_ptr<runtime::TextField> _byline;
    runtime::MovieClipPtr _moreInfo;
    std::shared_ptr<CacheLoader> _iconLoader;

    bool _startPending = false;
    bool _modeVoicePlayed = false;
    bool _revealed = false;
    bool _revealRunning = false;
    bool _infoListening = false;
    bool _blinking = false;
    bool _destroyed = false;
    std::size_t _revealIndex = 0;
    std::size_t _highlightIndex = 0;
    int _blinkCountdown = 0;
    std::string _currentStoryMode;
    runtime::MovieClipPtr _currentStartButton;
    // Owners of delayed calls, so that each group is cancelled on its own.
    char _revealOwner = 0, _pressOwner = 0, _highlightOwner = 0;
};

}  // namespace core
