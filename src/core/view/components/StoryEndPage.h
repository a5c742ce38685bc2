#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "story/view/UserInterface.h"

namespace runtime {
class Event;
}
namespace story {
class NarrationView;
}

namespace core {

class EndScreenStoryIcon;
class RelatedStoriesView;
class Story;

// The page a story ends on ("original end screen"): the story's picture,
// read again, and, online, the row of related stories. After the last page
// it slides in from the right beneath the engine; after a video it stands in
// place with its own "The End " box. The two other end-screen layouts
// derive from it and replace only its building steps.
class StoryEndPage : public story::UserInterface {
public:
    static constexpr const char* NAME = "storyEndPage";
    static constexpr double STORY_ICON_WIDTH = 480;
    static constexpr std::uint32_t BLUE = 0xE8F6F6;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;
    static constexpr double TILE_WIDTH = 228;
    static constexpr double TILE_HEIGHT = 143;
    static constexpr double SLIDE_IN_SECONDS = 1.5;
    static constexpr double SLIDE_OUT_SECONDS = 1.6;
    static constexpr double NARRATION_AFTER_SLIDE = 1.75;
    static constexpr double NARRATION_IN_PLACE = 0.25;
    static constexpr double RETURN_DELAY = 1.2;
    static constexpr double PRESS_UP_DELAY = 0.1;
    static constexpr double PRESS_CLICK_DELAY = 0.2;
    static constexpr double TINT_AMOUNT = 0.35;
    static constexpr double NO_RELATED_BUTTON_Y = 520;
    // How far the related label and row rise above their places, large and
    // small form factor, to clear the bottom "The End" box.
    static constexpr double RELATED_LIFT = 24;
    static constexpr double RELATED_LIFT_SMALL = 30;
    static constexpr const char* READ_AGAIN_VOICE = "VOReadAgainSound";

    explicit StoryEndPage(std::shared_ptr<Story> story);
    ~StoryEndPage() override;

    // Builds the page; the story screen calls it right after construction.
    virtual void init();
    void prepareEndScreen(bool afterVideo = false);
    void appear(bool afterVideo = false);
    void disappear();
    void remove();
    void notifyNarration();
    void destroyNarrationBox();
    void destroy() override;
    void onCloseClick(runtime::Event* event = nullptr, bool sound = true) override;

    // Where a centred row of n tiles of width tileWidth starts, scaled.
    static double rowX(double viewportWidth, std::size_t n, double tileWidth, double space, double scale);

    // What tests and the automation read.
    const std::shared_ptr<Story>& story() const { return _story; }
    const std::vector<std::string>& relatedSlugs() const { return _relatedSlugs; }
    const runtime::SpritePtr& elementsContainer() const { return _elementsContainer; }
    const runtime::SpritePtr& bgBlue() const { return _bgBlue; }
    const runtime::SpritePtr& bgWhite() const { return _bgWhite; }
    const std::shared_ptr<EndScreenStoryIcon>& storyIcon() const { return _storyIconWithTitle; }
    const runtime::DisplayObjectPtr& replayButton() const { return _replayButton; }
    const runtime::SpritePtr& relatedLabel() const { return _relatedStoriesLabel; }
    const std::shared_ptr<RelatedStoriesView>& relatedRow() const { return _relatedStoriesButtons; }
    const std::shared_ptr<story::NarrationView>& narrationBox() const { return _narrationBox; }
    bool relatedRowShown() const;
    bool isAppearing() const { return _isAppearing; }
    bool replayClicked() const { return _replayClicked; }
    double width() const { return _width; }

protected:
    virtual void createBackground();
    virtual void createStoryIcon();
    virtual void createReplayButton();
    virtual void setupRelatedStories();
    virtual void createRelatedStories(double scale, int space, const std::string& labelClass,
                                      const std::string& titleClass = "");
    virtual void checkOfflineMode();
    virtual void addEventListeners();
    virtual void removeEventListeners();
    virtual void onReplayDown();
    virtual void onReplayUp();
    void onReplayClick();
    void onReplayIconClick();
    void onStoryIconDown();
    void returnToTitle();
    void startNarration();
    void onLoadRelatedStory(runtime::Event& event);
    void onStoryCloseClicked(runtime::Event& event);
    void onAppearComplete();
    void onDisappearanceComplete();

    // The base's common pieces, for the layouts.
    void readInit();
    void finishInit();
    void acceptReadAgain(const char* action);
    void sendAction(const std::string& action, nlohmann::ordered_json extra);
    void dropRelated();
    // The related row's two parts, as every layout builds them: the label from its library
    // container, centred at y; the row initialised, scaled and placed.
    void makeRelatedLabel(const std::string& labelClass, double scale, double y);
    void placeRelatedRow(std::shared_ptr<RelatedStoriesView> row, double scale, double x, double y);
    void layOutNoRelated();
    void listenForPress(const runtime::DisplayObjectPtr& target, std::function<void()> handler);
    static bool small();
    // The catalogue's related slugs that name a story it knows.
    std::vector<std::string> playableSlugs() const;

    std::shared_ptr<Story> _story;
    std::vector<std::string> _relatedSlugs;
    runtime::SpritePtr _elementsContainer;
    runtime::SpritePtr _bgBlue;
    runtime::SpritePtr _bgWhite;
    std::shared_ptr<EndScreenStoryIcon> _storyIconWithTitle;
    runtime::DisplayObjectPtr _replayButton;
    runtime::SpritePtr _relatedStoriesLabel;
    std::shared_ptr<RelatedStoriesView> _relatedStoriesButtons;
    std::shared_ptr<story::NarrationView> _narrationBox;
    bool _replayClicked = false;
    bool _isAppearing = false;
    bool _destroyed = false;
    int _width = 0;
    int _height = 0;
    double _centerX = 0;
    runtime::LifeToken _alive;
};

}  // namespace core
