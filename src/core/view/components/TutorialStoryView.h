#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"
#include "story/model/vo/StoryRequestVO.h"

namespace runtime {
class Event;
}
namespace story {
class StoryController;
}

namespace core {

// The tutorial story that ships inside the app package, played over
// whatever screen offered it (the onboarding screens, the grown-ups'
// corner). It asks the one story engine for the packaged story, marked as
// bundled and as the tutorial, starts it in read-and-play mode, shows its
// own end page beneath the engine when the engine reaches the end, and when
// the story ends (close on a page that leaves, or close on the end page)
// releases the engine and puts the screens back as they were. One plays at
// a time; nothing of it needs the network.
class TutorialStoryView : public std::enable_shared_from_this<TutorialStoryView> {
public:
    static constexpr const char* ORIGIN = "[ TutorialStoryView ]";
    static constexpr const char* SLUG = "onboard";
    static constexpr const char* END_PAGE_NAME = "tutorialEndPage";
    static constexpr const char* ANIMATION_ID = "tutorialStoryView";
    static constexpr double END_PAGE_SLIDE_SECONDS = 0.5;
    static constexpr double END_PAGE_OUT_DELAY = 0.5;

    using ReturnCallback = std::function<void()>;

    // The request for the packaged tutorial, found by the story-folder
    // lookup (the cache's copy first, else the package's); none when neither
    // holds its description.
    static std::optional<story::StoryRequestVO> getStoryRequestVO();

    // Starts the tutorial; `onReturn` runs once it has ended and the screens
    // are back. False, with the story-load dialog asked for, when there is no
    // packaged story or no engine to play it; false too while one plays.
    static bool play(ReturnCallback onReturn = nullptr);
    static bool playing() { return static_cast<bool>(_current); }
    // The one playing, for tests.
    static const std::shared_ptr<TutorialStoryView>& current() { return _current; }
    // Drops a playing tutorial at once, for the screen manager's destroy (a
    // full reset): no callback, and the screens are left to their teardown.
    static void stop();

    TutorialStoryView(story::StoryRequestVO request, std::shared_ptr<story::StoryController> controller,
                      ReturnCallback onReturn);
    ~TutorialStoryView();

    const story::StoryRequestVO& request() const { return _request; }
    const std::shared_ptr<runtime::Sprite>& endPage() const { return _endPage; }

private:
    void start();
    void addListeners();
    void removeListeners();
    void onRequestDone(bool success);
    void onDisplayEndScreen();
    void onReturnToLastPage();
    void onReturnToTitle(runtime::Event& e);
    void onEndClose();
    // The story is over: after the engine's own dispatch has returned.
    void finishLater(bool failed);
    void finish(bool failed);
    void buildEndPage();
    void takeEndPageOff();
    void lockAnimation(bool on);

    story::StoryRequestVO _request;
    std::shared_ptr<story::StoryController> _controller;
    ReturnCallback _onReturn;
    std::shared_ptr<runtime::Sprite> _endPage;
    // The layers as they were before the story covered them.
    std::map<std::string, bool> _layersShown;
    bool _listening = false;
    bool _finishing = false;
    runtime::LifeToken _alive;

    static std::shared_ptr<TutorialStoryView> _current;
};

}  // namespace core
