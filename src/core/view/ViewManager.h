#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/roles/ScreenState.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/BookLayout.h"
#include "core/view/holders/SpriteHolder.h"
#include "runtime/tween/Tween.h"
#include "story/controller/StoryController.h"

namespace runtime {
class BitmapData;
class Stage;
}

namespace core {

class Dialogs;
class GenericDataEvent;
class IService;

using StoryControllerArgs = story::StoryController::Settings;

// The root holder of the app side, one at a time. It owns the five layers
// every screen lives in, keeps the view mode the app side reads, scales the
// 1600 x 900 design stage to the device and publishes the visible edges,
// shows the launch image until the welcome screen is ready, relays going to
// the background and coming back, keeps the registry of running animations,
// routes dialog requests (parking one until the book is open), opens the
// book and hosts the one story engine in the story layer. It changes the
// view mode, which ViewModes keeps.
//
// Most state is class-wide so that any part of the app can read the mode
// and the layout without holding the manager.
class ViewManager : public CoreDisplayObjectContainerHolder, public ScreenState {
public:
    // The classes the manager makes its parts from: holders from the class
    // lookup, the story engine from the runtime's class registry.
    static constexpr const char* BACKGROUND_VIEW_CLASS = "BackgroundView";
    static constexpr const char* MODAL_CONTROLLER_CLASS = "ModalController";
    static constexpr const char* PREFERENCES_BUTTON_CLASS = "PreferencesButton";
    static constexpr const char* STORY_CONTROLLER_CLASS = "StoryController";

    static constexpr const char* LAYER_BACKGROUND = "LAYER_BACKGROUND";
    static constexpr const char* LAYER_BOOK = "LAYER_BOOK";
    static constexpr const char* LAYER_STORY = "LAYER_STORY";
    static constexpr const char* LAYER_TOP = "LAYER_TOP";
    static constexpr const char* LAYER_MODALS = "LAYER_MODALS";

    static constexpr const char* MODE_INIT = ViewModes::INIT;
    static constexpr const char* MODE_OPENING = ViewModes::OPENING;
    static constexpr const char* MODE_HOME = ViewModes::HOME;
    static constexpr const char* MODE_CATEGORY = ViewModes::CATEGORY;
    static constexpr const char* MODE_STORY = ViewModes::STORY;
    static constexpr const char* MODE_STORY_PLAYBACK = ViewModes::STORY_PLAYBACK;

    static constexpr double DESIGN_WIDTH = 1600;
    static constexpr std::uint32_t STAGE_SURROUND_COLOR = 0x1E1633;
    static constexpr double DESIGN_HEIGHT = 900;
    static constexpr double BACKGROUND_FRAME_RATE = 0.01;
    static constexpr double DEFAULT_FRAME_RATE = 24;
    // The delay between the book opening and a parked dialog request.
    static constexpr double PENDING_MODAL_DELAY = 1;
    // The re-check before the end of all animations is announced.
    static constexpr double ANIMATION_IDLE_CHECK = 0.1;

    // A manager on a new, empty display container.
    static std::shared_ptr<ViewManager> create();
    ~ViewManager() override;
    std::string className() const override { return "ViewManager"; }

    // --- view modes (the state and its questions are ViewModes') -------------------
    // Each returns whether the switch opened a new section.
    static bool setModeOpening() { return setViewMode(MODE_OPENING); }
    static bool setModeHome() { return setViewMode(MODE_HOME); }
    static bool setModeCategory() { return setViewMode(MODE_CATEGORY); }
    static bool setModeStory() { return setViewMode(MODE_STORY); }
    static bool setModeStoryPlayback() { return setViewMode(MODE_STORY_PLAYBACK); }
    // Forgets the section first, so the same story counts as a new section.
    static bool resetModeStory();
    // Switches; with no mode, restores the page in the book's page info.
    static bool setViewMode(const std::string& mode = "");
    static void refreshUIByViewMode();

    // --- layout (class-wide) ----------------------------------------------------
    static int deviceWidth() { return _deviceWidth; }
    static int deviceHeight() { return _deviceHeight; }
    static double stageScale() { return _stageScale; }
    static double aspectRatio() { return _aspectRatio; }
    static double visibleWidth() { return _visibleWidth; }
    static double leftEdge() { return _leftEdge; }
    static double xMin() { return _xMin; }
    static double xMax() { return _xMax; }
    // The open book's scale about the design stage's centre: below 1 on
    // windows narrower than its width with the turn arrows.
    static double bookScale() { return _bookScale; }
    // Screen height in inches; NaN until the first layout.
    static double SCREEN_HEIGHT;

    // --- layers -----------------------------------------------------------------
    void addChildTo(const HolderPtr& holder, const std::string& layer = LAYER_BOOK, bool atBottom = false);
    void addChildTo(const runtime::DisplayObjectPtr& object, const std::string& layer = LAYER_BOOK, bool atBottom = false);
    void removeChildFrom(const HolderPtr& holder, const std::string& layer = LAYER_BOOK);
    void removeChildFrom(const runtime::DisplayObjectPtr& object, const std::string& layer = LAYER_BOOK);
    bool layerContains(const HolderPtr& holder, const std::string& layer = LAYER_BOOK) const;
    bool layerContains(const runtime::DisplayObjectPtr& object, const std::string& layer = LAYER_BOOK) const;
    // The layer holder, or nullptr for a name that is not a layer.
    static std::shared_ptr<CoreDisplayObjectContainerHolder> getLayer(const std::string& layer);

    // --- other class-wide answers ------------------------------------------------
    static bool animating();
    // An opaque bitmap of the object (the whole stage without one), black first.
    static std::shared_ptr<runtime::BitmapData> captureDisplayObject(runtime::DisplayObject* object = nullptr);
    static double fadeTime();
    static void nudgeBookViewFwdBn();
    static bool bookClosed();
    bool appInteruptable(bool ignoreAnimations = false) const;
    static bool allowShowLoader();
    static bool mainShowing();

    // --- dialogs, the book and the story layer ------------------------------------
    void initModals() override;
    void prepBook() override;
    void renderOpenBook();
    void loadBgImage() override;
    void setBgImage(const std::shared_ptr<runtime::BitmapData>& bitmap, bool fade = true);
    runtime::DisplayObjectPtr getStoryController();
    void releaseStoryController();
    // The engine outlives the screen managers of the runs; the composition
    // root lets it go at the end of the process.
    static void dropStoryController();
    static runtime::DisplayObjectPtr storyController() { return _storyController; }
    // What the engine is made with: the device size, form factor and flags of
    // the manager that asks for it.
    static const StoryControllerArgs& storyControllerSettings() { return _storyControllerSettings; }
    static std::shared_ptr<CoreDisplayObjectContainerHolder> modalController() { return _modalController; }
    static bool isModalOpen();
    bool modalShowing() const { return isModalOpen(); }
    bool isMessageModalUp() const;
    bool isLoaderShowing() const;

    // --- what other parts ask of the screen ------------------------------------------
    bool loaderShowing() const override { return isLoaderShowing(); }
    bool showingBook() const override { return ViewModes::inBook(); }
    bool showingStory() const override { return ViewModes::inModeStory(); }
    bool interruptible() const override { return appInteruptable(); }
    bool dialogOpen() const override { return isModalOpen(); }
    bool mainVisible() const override { return mainShowing(); }
    std::string dialogId() const override;
    std::string mode() const override { return ViewModes::viewMode(); }
    void showStory() override { setModeStory(); }
    void releaseStory() override { releaseStoryController(); }
    void openBook() override { renderOpenBook(); }
    static void setSleepKeepAwake();
    static void setSleepNormal();
    // Shows a dialog request or parks it until the book is open.
    void showModal(const nlohmann::ordered_json& request, const story::EventRefs& refs = {});
    // The parked request, if any.
    const std::optional<nlohmann::ordered_json>& pendingModal() const { return _pendingModal; }

    void destroy() override;

    // The manager of the current run, or nullptr.
    static ViewManager* current() { return _current; }
    // Back to the class-wide state of a fresh process (tests); the story
    // engine is dropped too.
    static void resetClassState();

    // The five layers, bottom to top.
    std::shared_ptr<CoreDisplayObjectContainerHolder> backgroundViewContainer;
    std::shared_ptr<SpriteHolder> bookViewContainer;
    std::shared_ptr<SpriteHolder> storyViewContainer;
    std::shared_ptr<SpriteHolder> topViewContainer;
    std::shared_ptr<SpriteHolder> modalViewContainer;
    std::shared_ptr<CoreDisplayObjectContainerHolder> btn_preferences;

    std::optional<HolderSlot> slot(const std::string& name) override;

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override { return runtime::Sprite::create(); }
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void layout();
    book_layout::Box fitBook();
    void onStageResize();
    void onActivate();
    void onDeactivate();
    void onUpdateDisplay();
    void onNotifyAnimatingChanged(runtime::Event& event);
    void onStageSwipe(runtime::Event& event);
    void onWelcomeReady();
    void onShowModal(runtime::Event& event);
    void onStartModalSequence(runtime::Event& event);
    void onPrefsButtonClick();
    void onModalClosedAll();
    void onHideShowMain(runtime::Event& event);
    void onStoryRender();
    void onStoriesLoaded();
    void onSleepKeepAwake();
    void onSleepNormal();
    // A promotion's film plays in the story engine's video player; once it
    // ends or is closed, the engine is released and the book shows again.
    void onPlayVideo(GenericDataEvent& event);
    void onPromotionVideoEnded();
    void showMain();
    void hideMain(bool showModals);
    void registerListeners();
    void removeListeners();
    void startSleepRelay();
    void stopSleepRelay();
    std::shared_ptr<CoreDisplayObjectContainerHolder> layerOrThrow(const std::string& layer, const char* operation) const;
    void setStageQuality(const char* quality) const;
    // The dialog controller, when one was made.
    static Dialogs* dialogs();
    static void requestModal(const std::string& id);

    static ViewManager* _current;
    static int _deviceWidth, _deviceHeight;
    static double _stageScale, _aspectRatio, _visibleWidth, _leftEdge, _xMin, _xMax, _bookScale;
    static std::map<std::string, bool> _animatingMap;
    static std::map<std::string, std::shared_ptr<CoreDisplayObjectContainerHolder>> layerMap;
    static runtime::DisplayObjectPtr _storyController;
    static StoryControllerArgs _storyControllerSettings;
    static std::shared_ptr<CoreDisplayObjectContainerHolder> _modalController;
    static std::shared_ptr<IService> _deepLinkController;
    // The manager whose listener relays the engine's sleep requests.
    static ViewManager* _sleepRelayOwner;

    runtime::Stage* _stage = nullptr;
    std::optional<nlohmann::ordered_json> _pendingModal;
    story::EventRefs _pendingRefs;
    std::optional<double> _lastFrameRate;
    bool _launchShown = false;
};

}  // namespace core
