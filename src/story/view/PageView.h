#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class BitmapData;
class Event;
}  // namespace runtime

namespace story {

class ComponentManager;
class ExternalAssetsExplorer;
class InteractiveSequencesModel;
class PageHost;
class PageModel;

// One story page on screen, built from its page description and its page
// library: the placed clips, the component host, the clips sorted into
// triggers, buttons, component targets and plain clips. Once shown it plays
// its background sound, intro pause and narration by reading mode, answers
// taps, decides which blocks may play and plays them in one of three ways.
class InfoPanel;

class PageView : public runtime::Sprite {
public:
    static constexpr double INTRO_PAUSE_SECONDS = 1.0;

    // The host outlives the page: the story controller that builds it.
    PageView(std::shared_ptr<PageModel> model, PageHost& host, bool buildNow = false);
    ~PageView() override;

    // --- construction ----------------------------------------------------------------
    void initPage(bool paused);
    const std::shared_ptr<runtime::Sprite>& getAssetsContainer() const { return _assetsContainer; }
    const std::shared_ptr<PageModel>& getModel() const { return _model; }
    // The engine that shows the page: story sounds and the wish to advance.
    PageHost& host() const { return _host; }
    ComponentManager* getComponentManager() const { return _componentManager.get(); }
    const std::vector<std::string>& getClickClipList() const { return _clickClipList; }
    int getNumOfInteractions() const {
        return static_cast<int>(_interactionTriggers.size() + _componentTargets.size());
    }
    const std::vector<std::shared_ptr<runtime::MovieClip>>& placedClips() const { return _placedClips; }
    const std::vector<std::shared_ptr<runtime::MovieClip>>& interactionTriggers() const { return _interactionTriggers; }
    const std::vector<std::shared_ptr<runtime::MovieClip>>& buttonClips() const { return _buttons; }
    const std::vector<std::shared_ptr<runtime::MovieClip>>& componentTargets() const { return _componentTargets; }
    const std::vector<std::shared_ptr<runtime::MovieClip>>& plainClips() const { return _nonInteractives; }
    const std::shared_ptr<runtime::Sprite>& getPromptLayer() const { return _promptLayer; }
    const std::string& getMovieClipInfo() const { return _movieClipInfo; }

    std::shared_ptr<runtime::BitmapData> prepareTransition(bool incoming);
    std::shared_ptr<runtime::BitmapData> takeScreenCapture();
    void resetClips();
    void resetPage();
    void stop();
    void destroyPage();
    void destroy();

    void enableAnimationTriggers(bool on);
    void enableButtons(bool on);
    void enableNonInteractives(bool on);
    // Runs a page operation by name, as a button action does: `args` are its
    // arguments; a call whose arguments do not fit does nothing.
    bool callOperation(const std::string& method, const nlohmann::ordered_json& args);

    // --- playback --------------------------------------------------------------------
    void appear();
    void startNarration(const std::shared_ptr<InteractiveSequencesModel>& block = nullptr);
    void onNarrationComplete();
    bool playAnimation(const std::shared_ptr<InteractiveSequencesModel>& block, bool allowPrevious = false, bool skip = false);
    void onAnimationPlayerEndFrame(bool wasNarration);
    void killCurrentSequence(bool stopShortSounds = true);
    void resetCurrentSequence();
    void onPlayPause(bool unused = true);
    void setIsPaused(bool paused);
    void wordClicked(const std::string& word);
    void onGoToBackground();
    void onReturnFromBackground();
    void startInteractivePrompts();
    void addTouchListenersToElements(bool on);

    bool getIsIntroPauseActive() const { return _introPause; }
    bool getIsPaused() const { return _isPaused; }
    bool getHasNarrationStarted() const { return _narrationStarted; }
    bool getHasNarrationPlayed() const { return _narrationPlayed; }
    void setHasNarrationPlayed(bool played) { _narrationPlayed = played; }
    const std::shared_ptr<InteractiveSequencesModel>& getCurrentAnimationModel() const { return _currentBlock; }
    std::int32_t getCurrentAnimationID() const { return _currentAnimationID; }
    void bumpCurrentAnimationID() { ++_currentAnimationID; }
    const std::string& getAutoAdvance() const { return _autoAdvance; }
    std::shared_ptr<runtime::MovieClip> getMonitoredClip() const { return _monitoredClip.lock(); }

private:
    void createChildren();
    bool isClipInSetVars(const std::string& name) const;
    void initInteractivePrompts();
    void unloadLibrarySWF();
    bool applyDirective(runtime::MovieClip& clip, const std::string& directive, bool& noRender) const;
    std::shared_ptr<runtime::MovieClip> placedClip(const std::string& name) const;
    void beginIntroPause();
    void cancelNarrationStart();
    void cancelDelayedActions();

    void onElementClick(runtime::Event& event);
    void onNonInteractiveClick(runtime::Event& event);
    void onButtonAction(runtime::Event& event);
    void onMouseUp(runtime::Event& event);
    void onSwipe(runtime::Event& event);
    bool strokeBeganOnMovableClip(runtime::Event& event) const;
    void onEnterFrame(runtime::Event& event);
    void addClickClip(const std::string& name);
    void skipAnimation(const std::shared_ptr<InteractiveSequencesModel>& block);
    void monitorSequence();
    void watch(bool on);
    void resetTargetAnimations();
    void enableSingleButton(runtime::MovieClip& clip, bool on);
    void post(const char* type, nlohmann::ordered_json info = nullptr) const;
    void listenInfoPanels(bool on);
    void showInfoPanels(bool show);

    std::shared_ptr<PageModel> _model;
    PageHost& _host;
    std::shared_ptr<ExternalAssetsExplorer> _library;
    std::shared_ptr<runtime::Sprite> _assetsContainer;
    std::shared_ptr<runtime::Sprite> _promptLayer;
    std::vector<std::shared_ptr<runtime::MovieClip>> _placedClips;
    std::vector<std::shared_ptr<runtime::MovieClip>> _interactionTriggers;
    std::vector<std::shared_ptr<runtime::MovieClip>> _buttons;
    std::vector<std::shared_ptr<runtime::MovieClip>> _componentTargets;
    std::vector<std::shared_ptr<runtime::MovieClip>> _nonInteractives;
    std::vector<std::string> _clickClipList;
    std::unique_ptr<ComponentManager> _componentManager;
    std::shared_ptr<runtime::BitmapData> _capture;
    std::string _movieClipInfo;
    // Debug builds: one card per found clip, in a layer above the page.
    std::shared_ptr<runtime::Sprite> _infoPanelContainer;
    std::vector<std::shared_ptr<InfoPanel>> _infoPanels;
    bool _infoListening = false;
    bool _built = false;
    bool _hasDraggable = false;

    // Playback state.
    std::shared_ptr<InteractiveSequencesModel> _currentBlock;
    std::weak_ptr<runtime::MovieClip> _monitoredClip;
    std::vector<std::weak_ptr<runtime::MovieClip>> _ownTargets;
    std::string _lastFrame;
    std::string _seenFrame;
    bool _stepping = false;  // the watched clip stalled: the page steps the block's clips
    std::string _autoAdvance;
    std::int32_t _currentAnimationID = 1;
    bool _introPause = false;
    bool _isPaused = false;
    bool _inBackground = false;
    bool _narrationStarted = false;
    bool _narrationPlayed = false;
    bool _watching = false;
    bool _triggersOn = false;
    bool _buttonsOn = false;
    bool _nonInteractivesOn = false;
    bool _swipeOn = false;
    runtime::CallId _narrationCall = 0;
    std::vector<runtime::CallId> _delayedActions;
    runtime::LifeToken _alive;
};

}  // namespace story
