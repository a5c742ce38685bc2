/*
 * Builds one story page from its model and runs it: clips come from the page library, are sorted
 * by what a tap on them does, and play as sequences with sounds. initPage builds the children
 * once, appear starts the page according to the story mode, and stop, resetPage and destroy wind
 * it down. playAnimation hands a block to one of the component manager's two players or steps it
 * here, where monitorSequence watches the block's first clip. _currentBlock, _monitoredClip and
 * _ownTargets describe the running block, and new taps are judged against it. Sounds go through
 * the PageHost, other requests through the central dispatcher.
 */
#include "story/view/PageView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TransformGestureEvent.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/view/InfoPanel.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/loading/ExternalAssetsExplorer.h"
#include "story/model/ButtonsModel.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractivePromptModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/NarrationModel.h"
#include "story/model/PageModel.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/VarModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/vo/ActionVO.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageHost.h"
#include "story/view/PreProcessor.h"

namespace story {

using Json = nlohmann::ordered_json;
using runtime::Listener;
using runtime::MovieClip;

namespace {
constexpr const char* ORIGIN = "[ PageView ]";

AppDebugger& log() { return AppDebugger::getInstance(); }
const std::string& mode() { return PveConfig::getInstance().storyMode(); }
bool readToMe() { return mode() == StoryMode::READ_TO_ME; }

// Null when no application is running, so callers test the result before they schedule or cancel
// anything.
runtime::Scheduler* scheduler() {
    auto* app = runtime::Application::current();
    return app ? &app->scheduler() : nullptr;
}

// "false" is read as no auto-advance everywhere: no page has that id.
bool advances(const std::string& autoAdvance) { return SequenceModel::advances(autoAdvance); }

// The name before the first "#", and the directive behind it when there is exactly one.
void splitEntry(const std::string& entry, std::string& name, std::string& directive) {
    // "ball#noRender" gives the name "ball" and the directive "noRender". "ball" alone gives an
    // empty directive, and so does "a#b#c", whose name is "a", because a second "#" makes the rest
    // ambiguous.
    const auto first = entry.find('#');
    name = entry.substr(0, first);
    directive.clear();
    if (first != std::string::npos && entry.find('#', first + 1) == std::string::npos) directive = entry.substr(first + 1);
}

// Truth by content, not by meaning: 0, null and "" are false, while the string "false" is true
// because it is not empty. Arrays and objects are true even when they have no elements.
bool flagOf(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return true;
}

// Arrays are joined with commas at every depth, so [null, [null, null]] becomes "null,null,null".
// An empty array gives an empty string.
std::string textOf(const Json& v) {
    if (v.is_array()) {
        std::string joined;
        for (std::size_t i = 0; i < v.size(); ++i) joined += (i ? "," : "") + textOf(v[i]);
        return joined;
    }
    if (v.is_null()) return "null";
    return ObjectUtils::toText(v);
}

// Takes copies because both strings are lowered in place. The cast to unsigned char is needed
// since std::tolower is undefined for negative char values.
bool sameText(std::string a, std::string b) {
    auto lower = [](std::string& s) { for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    lower(a);
    lower(b);
    return a == b;
}

// The clip the listener was added to, not the child that was hit. Null when that object is not a
// MovieClip, which the handlers check.
MovieClip* clipOfEvent(runtime::Event& event) { return dynamic_cast<MovieClip*>(event.currentTarget()); }
}  // namespace

// The host is kept as a reference, so it must outlive the page. With buildNow false nothing is
// placed until initPage is called.
PageView::PageView(std::shared_ptr<PageModel> model, PageHost& host, bool buildNow)
    : _model(std::move(model)), _host(host) {
    if (_model) _library = _model->library();
    if (buildNow) initPage(false);
}

PageView::~PageView() { destroyPage(); }

// The type string alone picks the event class: one that starts with "NavigationEvent" is sent as a
// NavigationEvent, any other as a StoryEvent. A type with a different prefix would reach its
// listeners as a StoryEvent.
void PageView::post(const char* type, Json info) const {
    if (std::string_view(type).rfind("NavigationEvent", 0) == 0)
        CentralEventDispatcher::getInstance().dispatch<NavigationEvent>(type, std::move(info));
    else
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(type, std::move(info));
}

// --- construction ------------------------------------------------------------------------

void PageView::initPage(bool paused) {
    // May be called again, for instance when the library was not there at construction. The pause
    // flag is updated on each call, but the children are built at most once, on the first call
    // that finds a library.
    setIsPaused(paused);
    if (_model && _model->library()) _library = _model->library();
    if (!_built && _library) createChildren();
}

bool PageView::isClipInSetVars(const std::string& name) const {
    const auto names = StoryModel::getInstance().getListOfPageVarFileNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The layer ignores the mouse so that prompts drawn over the clips do not swallow the taps meant
// for them. It is attached to the page later, by createChildren, once the clips are in place.
void PageView::initInteractivePrompts() {
    _promptLayer = runtime::Sprite::create();
    _promptLayer->setMouseEnabled(false);
    _promptLayer->setMouseChildren(false);
    _model->interactivePrompts().setContainer(_promptLayer);
    _model->interactivePrompts().setPromptAudioActive(StoryModel::getInstance().promptAudioActive());
}

// Returns whether the directive was recognised. noRender is only ever raised here, not lowered, so
// a caller can apply several directives with the same flag and test it after each one.
bool PageView::applyDirective(MovieClip& clip, const std::string& directive, bool& noRender) const {
    if (directive == "cacheAsBitmapMatrix") {
        // The picture is made once at the clip's whole transform in the page
        // library (its own and its parents'), and then only moved and turned.
        clip.setCacheAsBitmapMatrix(clip.concatenatedMatrix());
        clip.setCacheAsBitmap(true);
        return true;
    }
    if (directive == "cacheAsBitmap") {
        clip.setCacheAsBitmap(true);
        return true;
    }
    if (directive == "noRender") {
        noRender = true;
        return true;
    }
    return false;
}

void PageView::createChildren() {
    // Set before any work and not cleared by destroyPage, so a page that has been torn down is not
    // built a second time.
    _built = true;
    _assetsContainer = runtime::Sprite::create();
    _infoPanelContainer = runtime::Sprite::create();
    _infoPanelContainer->setName("infoPanels");
    initInteractivePrompts();
    addChild(_assetsContainer);
    _movieClipInfo.clear();
    const bool debug = PveConfig::getInstance().debugMode();
    std::vector<std::pair<std::string, std::shared_ptr<InfoPanel>>> panelOfEntry;

    const auto& graphics = _model->graphics();
    const bool hasDirectives = !_model->graphicsDirectives().empty();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        std::string name, directive;
        splitEntry(graphics[i], name, directive);
        // A clip whose name carries the variable prefix is placed only if the story model
        // currently lists it; otherwise the entry is passed over without an error.
        if (name.find(VarModel::VAR_PREFIX) != std::string::npos && !isClipInSetVars(name)) continue;
        auto clip = _library->getMovieClip(name);
        if (!clip) {
            log().error("no clip " + name + " in the page library", ORIGIN);
            continue;
        }
        std::shared_ptr<InfoPanel> panel;
        if (debug) {
            // Before any directive: a clip kept off the page has its card too.
            panel = InfoPanel::create(clip);
            panel->setX(clip->x());
            panel->setY(clip->y());
            _infoPanelContainer->addChild(panel);
            _infoPanels.push_back(panel);
            _movieClipInfo += panel->getText() + "\n\n";
        }
        bool noRender = false;
        // Directives come before addChild because cacheAsBitmapMatrix reads the matrix the clip
        // has under its library parents. Moving the clip to the page first would replace those
        // parents and change the cached picture.
        applyDirective(*clip, directive, noRender);
        if (noRender) continue;
        // Extra directives sit in a list parallel to the graphics and are matched by entry index,
        // not by the number of clips placed so far. Skipped entries therefore do not shift the
        // ones behind them. Only the part after "#" is used.
        if (hasDirectives) {
            std::string ignored, extra;
            splitEntry(_model->graphicsDirectiveAt(i), ignored, extra);
            applyDirective(*clip, extra, noRender);
            if (noRender) continue;
        }
        clip->stop();
        // The order of this list is the stacking order of the clips in the container. resetClips
        // relies on it to put a removed clip back at its own depth.
        _placedClips.push_back(clip);
        _assetsContainer->addChild(clip);
        if (panel) {
            const auto& interaction = _model->interactionModel();
            const auto& buttons = _model->buttons();
            panel->addText(interaction && interaction->isElementInteractive(graphics[i]) ? "Interactive Sequence present"
                           : buttons && buttons->isElementInteractive(graphics[i]) ? "Button"
                                                                                  : "No Interactive Sequences");
        }
    }

    PreProcessor::getInstance().processPage(*this);
    _componentManager = std::make_unique<ComponentManager>(this, _model->componentsModel());
    // The cards can be completed only now, since the component list of a clip is known once the
    // manager exists.
    for (auto& panel : _infoPanels) {
        auto target = panel->getTargetClip();
        const auto components = _componentManager->getComponentsOfMovieClip(target.get());
        panel->addText("");
        panel->addText(components.empty() ? "No components" : "Components:");
        for (const auto* component : components) panel->addText(component->getComponentName());
    }
    if (debug) listenInfoPanels(true);
    // Added after the clips, so prompts are drawn above them, and clip indexes in the container
    // still start at 0.
    _assetsContainer->addChild(_promptLayer);
    _assetsContainer->setX(0);

    _hasDraggable = !_componentManager->getComponentsOfName(ComponentList::DRAGGABLE_COMPONENT).empty();
    // The release of a drag may land on a different clip from the one being dragged, so with a
    // draggable on the page each placed clip reports it.
    if (_hasDraggable)
        for (auto& clip : _placedClips) clip->addEventListener(runtime::MouseEvent::MOUSE_UP, Listener::member(this, &PageView::onMouseUp));

    const auto& interaction = _model->interactionModel();
    const auto& buttons = _model->buttons();
    // Second pass over the entries, now that components can be asked for. The first match wins:
    // interaction, then button, then component, then plain. A clip matching both of the first two
    // is thus only an interaction trigger and gets no button listeners.
    for (const auto& entry : graphics) {
        std::string name, directive;
        splitEntry(entry, name, directive);
        auto clip = _library->getMovieClip(name);
        if (!clip) continue;
        if (interaction && interaction->isElementInteractive(entry)) _interactionTriggers.push_back(clip);
        else if (buttons && buttons->isElementInteractive(entry)) _buttons.push_back(clip);
        else if (!_componentManager->getComponentsOfMovieClip(clip.get()).empty()) _componentTargets.push_back(clip);
        else _nonInteractives.push_back(clip);
    }
    // Must stay last, because the pass above still looks clips up in the library. From here on the
    // page's own lists keep the clips.
    unloadLibrarySWF();
}

void PageView::listenInfoPanels(bool on) {
    // Repeated calls change nothing, which lets destroyPage call this with false on a page that
    // never listened. Removal uses listeners built with the same owner and name as the added ones.
    if (on == _infoListening) return;
    _infoListening = on;
    auto& bus = CentralEventDispatcher::getInstance();
    auto show = Listener::function(this, "showInfo", [this](runtime::Event&) { showInfoPanels(true); });
    auto hide = Listener::function(this, "hideInfo", [this](runtime::Event&) { showInfoPanels(false); });
    if (on) {
        bus.addEventListener(StoryEvent::SHOW_INFO_PANELS, show);
        bus.addEventListener(StoryEvent::HIDE_INFO_PANELS, hide);
    } else {
        bus.removeEventListener(StoryEvent::SHOW_INFO_PANELS, show);
        bus.removeEventListener(StoryEvent::HIDE_INFO_PANELS, hide);
    }
}

// Compares the container's parent with the wanted state, so showing twice or hiding twice does
// nothing. destroyPage hides the panels before it drops the container, as a null container ends
// the call early.
void PageView::showInfoPanels(bool show) {
    if (!_infoPanelContainer) return;
    const bool shown = _infoPanelContainer->parent() == this;
    // On top of everything the page shows, the clips and the prompts too.
    if (show && !shown) addChild(_infoPanelContainer);
    else if (!show && shown) removeChild(_infoPanelContainer.get());
}

// The model's pointer is cleared too, or the next initPage would pick the destroyed library up
// again.
void PageView::unloadLibrarySWF() {
    if (_library) _library->destroy();
    _library.reset();
    if (_model) _model->setLibrary(nullptr);
}

// Finds a clip even while it is off the stage, because the search runs over _placedClips and not
// over the container's children. Callers that need it on the page check its parent.
std::shared_ptr<MovieClip> PageView::placedClip(const std::string& name) const {
    for (const auto& clip : _placedClips)
        if (clip->name() == name) return clip;
    return nullptr;
}

void PageView::enableAnimationTriggers(bool on) {
    _triggersOn = on;
    const auto listener = Listener::member(this, &PageView::onElementClick);
    for (auto& clip : _interactionTriggers) {
        if (on) {
            // skipAnimation and killCurrentSequence both call this with true after each block, so
            // a clip that already listens is passed over. For a clip whose listener onElementClick
            // removed, the same call brings it back.
            if (clip->hasEventListener(runtime::MouseEvent::MOUSE_DOWN)) continue;
            clip->setButtonMode(true);
            clip->addEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
        } else {
            clip->setButtonMode(false);
            clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
        }
    }
}

// Adds or removes one listener per action, with the action's type as the event type.
// onButtonAction later uses the type of the arriving event to find the action again. Actions with
// no type cannot be listened for and are skipped.
void PageView::enableSingleButton(MovieClip& clip, bool on) {
    clip.setButtonMode(on);
    auto actions = _model->buttons() ? _model->buttons()->getActionsForButton(clip.name()) : nullptr;
    if (!actions) return;
    const auto listener = Listener::member(this, &PageView::onButtonAction);
    for (const auto& action : *actions) {
        if (action.type.empty()) continue;
        if (on) clip.addEventListener(action.type, listener);
        else clip.removeEventListener(action.type, listener);
    }
}

void PageView::enableButtons(bool on) {
    _buttonsOn = on;
    for (auto& clip : _buttons) enableSingleButton(*clip, on);
}

// Plain clips and component targets share one listener; onNonInteractiveClick tells them apart by
// asking the component manager.
void PageView::enableNonInteractives(bool on) {
    _nonInteractivesOn = on;
    const auto listener = Listener::member(this, &PageView::onNonInteractiveClick);
    for (auto* list : {&_nonInteractives, &_componentTargets})
        for (auto& clip : *list) {
            if (on) clip->addEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
            else clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
        }
}

void PageView::onButtonAction(runtime::Event& event) {
    MovieClip* clip = clipOfEvent(event);
    if (!clip || !_model->buttons()) return;
    const ActionVO* action = _model->buttons()->getActionForButtonByType(clip->name(), event.type());
    if (!action || !action->argumentsArr.is_array()) return;
    // Method and arguments are copied out of the action so that the delayed call below does not
    // depend on a pointer into the buttons model.
    const std::string method = action->methodName;
    const Json args = action->argumentsArr;
    if (action->delay > 0) {
        auto* s = scheduler();
        if (!s) return;
        // The token expires with the page, so a call that fires afterwards does nothing. Without a
        // scheduler a delayed action is dropped, not run at once.
        auto alive = _alive.watch();
        const runtime::CallId id = s->delayedCall(action->delay, [this, alive, method, args] {
            if (!alive.expired()) callOperation(method, args);
        });
        // Remembered so that destroyPage can cancel what has not fired yet.
        _delayedActions.push_back(id);
        return;
    }
    callOperation(method, Json::array({args}));
}

// Maps a method name from the story data to a member function. The argument count must fit:
// "appear" with one argument returns false and runs nothing, as does an unknown name. A new method
// can be reached from a button only after it gets an entry here.
bool PageView::callOperation(const std::string& method, const Json& args) {
    const std::size_t n = args.is_array() ? args.size() : 0;
    auto none = [&](auto fn) { if (n != 0) return false; fn(); return true; };
    auto flag = [&](auto fn) { if (n != 1) return false; fn(flagOf(args[0])); return true; };
    if (method == "appear") return none([&] { appear(); });
    if (method == "startNarration") return none([&] { startNarration(); });
    if (method == "onNarrationComplete") return none([&] { onNarrationComplete(); });
    if (method == "stop") return none([&] { stop(); });
    if (method == "resetPage") return none([&] { resetPage(); });
    if (method == "resetClips") return none([&] { resetClips(); });
    if (method == "resetCurrentSequence") return none([&] { resetCurrentSequence(); });
    if (method == "killCurrentSequence") {
        if (n > 1) return false;
        // The argument is optional and defaults to true, which also stops the short sounds.
        killCurrentSequence(n == 0 || flagOf(args[0]));
        return true;
    }
    if (method == "onPlayPause") return flag([&](bool b) { onPlayPause(b); });
    if (method == "setIsPaused") return flag([&](bool b) { setIsPaused(b); });
    if (method == "enableAnimationTriggers") return flag([&](bool b) { enableAnimationTriggers(b); });
    if (method == "enableButtons") return flag([&](bool b) { enableButtons(b); });
    if (method == "enableNonInteractives") return flag([&](bool b) { enableNonInteractives(b); });
    if (method == "addTouchListenersToElements") return flag([&](bool b) { addTouchListenersToElements(b); });
    if (method == "startInteractivePrompts") return none([&] { startInteractivePrompts(); });
    if (method == "wordClicked") {
        if (n != 1) return false;
        wordClicked(textOf(args[0]));
        return true;
    }
    if (method == "onGoToBackground") return none([&] { onGoToBackground(); });
    if (method == "onReturnFromBackground") return none([&] { onReturnFromBackground(); });
    if (method == "onAnimationPlayerEndFrame") return flag([&](bool b) { onAnimationPlayerEndFrame(b); });
    if (method == "setHasNarrationPlayed") return flag([&](bool b) { setHasNarrationPlayed(b); });
    if (method == "bumpCurrentAnimationID") return none([&] { bumpCurrentAnimationID(); });
    return false;
}

// Tells every draggable component to drop, since the clip that got the release need not be the
// dragged one.
void PageView::onMouseUp(runtime::Event& event) {
    if (!_componentManager) return;
    for (auto* draggable : _componentManager->getComponentsOfName(ComponentList::DRAGGABLE_COMPONENT)) draggable->drop(event);
}

// Makes the still picture used for a page turn, then rewinds the page. The capture has to come
// before resetClips, or the picture would show first frames instead of what the reader last saw. A
// page not yet built is captured as it is.
std::shared_ptr<runtime::BitmapData> PageView::prepareTransition(bool incoming) {
    if (!_built) return takeScreenCapture();
    _assetsContainer->setVisible(true);
    // In this mode the page opens with its narration already at its end, so the incoming picture
    // must show those end frames. appear repeats the skip, because resetClips below rewinds the
    // clips again.
    if (incoming && mode() == StoryMode::READ_IT_MYSELF && _model->getNarrationSequence())
        skipAnimation(_model->getNarrationSequence());
    for (auto& clip : _placedClips) {
        clip->stop();
        // A clip named "video", in any letter case, is left out of the picture. Taking it out is
        // temporary: resetClips finds that its parent is no longer the container and puts it back.
        if (sameText(clip->name(), "video") && clip->parent() == _assetsContainer.get()) _assetsContainer->removeChild(clip.get());
    }
    auto capture = takeScreenCapture();
    resetClips();
    if (_componentManager) _componentManager->reset();
    return capture;
}

std::shared_ptr<runtime::BitmapData> PageView::takeScreenCapture() {
    auto& dims = AppDimensions::getInstance();
    // At least 1 by 1, so a viewport of zero size still gives a valid bitmap.
    const int w = std::max(1, dims.VIEWPORT_WIDTH());
    const int h = std::max(1, dims.VIEWPORT_HEIGHT());
    auto bitmap = runtime::BitmapData::create(w, h, false, 0xFFFFFFFF);
    // Shifts the page so the left edge of the visible area falls on column 0: with a left side of
    // 100, content at x = 100 is drawn at x = 0. The bitmap is opaque, so uncovered parts come out
    // white.
    bitmap->draw(*this, runtime::Matrix::translation(-dims.getLeftSide(), 0), std::nullopt, std::nullopt, true);
    _capture = bitmap;
    return bitmap;
}

// Clips on the page go back to frame 1 and missing ones are put back at their list index. Going
// upwards keeps the indexes right: with A, B, C placed and B and C removed, B returns at 1 and
// then C at 2. Skipping or reversing the order would mix up the depths.
void PageView::resetClips() {
    if (!_assetsContainer) return;
    for (std::size_t i = 0; i < _placedClips.size(); ++i) {
        auto& clip = _placedClips[i];
        if (clip->parent() == _assetsContainer.get()) clip->gotoAndStop(1);
        else _assetsContainer->addChildAt(clip, static_cast<int>(i));
    }
}

// Returns the page to the state before playback without destroying it. The pending narration is
// cancelled first so it cannot start on the rewound page. Triggers and non-interactive clips stay
// off until a later call enables them.
void PageView::resetPage() {
    cancelNarrationStart();
    if (_model) _model->interactivePrompts().resetClickCount();
    _clickClipList.clear();
    resetClips();
    if (_componentManager) _componentManager->reset();
    _currentBlock.reset();
    _ownTargets.clear();
    _autoAdvance.clear();
    enableAnimationTriggers(false);
    enableNonInteractives(false);
}

void PageView::stop() {
    // Done before the check below, so the frame listener goes even if the page was never built.
    watch(false);
    if (!_built) return;
    _model->interactivePrompts().killPrompts();
    if (_componentManager && _componentManager->getAnimationPlayer()) _componentManager->getAnimationPlayer()->killAnimationMonitors();
    for (auto& clip : _placedClips) clip->stop();
    _host.resetSounds();
    // killCurrentSequence switches the triggers on again, so stopping a page with a running
    // sequence leaves its clips listening.
    if (getMonitoredClip()) killCurrentSequence();
    if (_model->interactionModel()) _model->interactionModel()->reset();
}

// An id of 0 means that no start is pending, and the id returns to 0 here so that a second cancel
// does nothing.
void PageView::cancelNarrationStart() {
    if (_narrationCall) {
        if (auto* s = scheduler()) s->cancel(_narrationCall);
        _narrationCall = 0;
    }
}

void PageView::cancelDelayedActions() {
    if (auto* s = scheduler())
        for (auto id : _delayedActions) s->cancel(id);
    _delayedActions.clear();
}

void PageView::destroyPage() {
    // Safe to reach twice, from destroy and then from the destructor: each step checks for null or
    // walks a list that the first run emptied.
    listenInfoPanels(false);
    showInfoPanels(false);
    for (auto& panel : _infoPanels) panel->destroy();
    _infoPanels.clear();
    _infoPanelContainer.reset();
    cancelNarrationStart();
    cancelDelayedActions();
    watch(false);
    // Needs _assetsContainer, whose children hold the swipe listeners, and so comes before the
    // container is released.
    addTouchListenersToElements(false);
    for (auto& clip : _placedClips) {
        clip->removeEventListener(runtime::MouseEvent::MOUSE_UP, Listener::member(this, &PageView::onMouseUp));
        clip->stop();
        // Stopping the timeline is followed by setting the volume to 0, so sound belonging to the
        // clip is silenced as well.
        runtime::SoundTransform muted = clip->soundTransform();
        muted.volume = 0;
        clip->setSoundTransform(muted);
    }
    if (_assetsContainer) {
        removeChild(_assetsContainer.get());
        _assetsContainer.reset();
    }
    _promptLayer.reset();
    if (_built && _model) _model->interactivePrompts().resetClickCount();
    if (_componentManager) {
        _componentManager->destroy();
        _componentManager.reset();
    }
    // These three calls walk the clip lists to take listeners off, so they must run before the
    // lists are cleared.
    enableAnimationTriggers(false);
    enableButtons(false);
    enableNonInteractives(false);
    _interactionTriggers.clear();
    _buttons.clear();
    _componentTargets.clear();
    _nonInteractives.clear();
    _placedClips.clear();
    _clickClipList.clear();
}

// Goes further than the destructor's destroyPage: it also destroys the library, clears the model's
// pointer to it and releases the last capture.
void PageView::destroy() {
    destroyPage();
    unloadLibrarySWF();
    _capture.reset();
    _currentBlock.reset();
    _monitoredClip.reset();
    _ownTargets.clear();
}

// --- playback ----------------------------------------------------------------------------

void PageView::appear() {
    // Other sounds in the app stop even when the page is paused or in the background; only what
    // follows is held back. A page that appears paused gets its narration from onPlayPause on the
    // first resume.
    _host.stopAppSounds();
    if (_isPaused || _inBackground) return;
    if (_model->backgroundSound()) _host.playBackgroundSound(_model->backgroundSound()->id);
    if (mode() == StoryMode::READ_TO_ME || mode() == StoryMode::READ_AND_PLAY) {
        beginIntroPause();
    } else if (mode() == StoryMode::READ_IT_MYSELF) {
        // With the narration skipped to its end, onNarrationComplete is called at once, which
        // makes the page interactive.
        if (auto narration = _model->getNarrationSequence()) skipAnimation(narration);
        onNarrationComplete();
    }
}

// Schedules the narration after a short wait. While _introPause is set, playAnimation refuses
// blocks that are not narration and onElementClick ignores taps. _narrationStarted keeps
// onPlayPause from scheduling a second start.
void PageView::beginIntroPause() {
    _introPause = true;
    _narrationStarted = true;
    // Narration components refuse presses from now on, not only once the narration sounds.
    if (_model->getNarrationSequence() && _componentManager && _componentManager->getFrameDroppingPlayer())
        _componentManager->getFrameDroppingPlayer()->setIsPlaying();
    // Drops an earlier pending start, so two quick calls do not play the narration twice.
    cancelNarrationStart();
    auto* s = scheduler();
    if (!s) return;
    auto alive = _alive.watch();
    _narrationCall = s->delayedCall(INTRO_PAUSE_SECONDS, [this, alive] {
        if (alive.expired()) return;
        // The call has fired, so its id is forgotten before startNarration runs; otherwise a later
        // cancel would use a spent id.
        _narrationCall = 0;
        startNarration();
    });
}

// Plays the given block, or the page's own narration when block is null. A page with neither
// counts as complete immediately. The text box is told to start only if the narration text has a
// sentence.
void PageView::startNarration(const std::shared_ptr<InteractiveSequencesModel>& block) {
    auto narrationText = _model->getNarrationModel();
    if (narrationText && !narrationText->sentenceFromJson().empty()) post(StoryEvent::START_NARRATION);
    auto narration = block ? block : _model->getNarrationSequence();
    if (narration) playAnimation(narration);
    else onNarrationComplete();
    enableButtons(true);
    // Cleared at the end because narration blocks pass playAnimation's intro check anyway, while
    // other blocks stay refused until the start is done.
    _introPause = false;
}

// In READ_TO_ME mode the page turns by itself and returns before the clips are made interactive.
// In the other modes triggers, buttons and non-interactive clips are all switched on.
void PageView::onNarrationComplete() {
    if (_componentManager && _componentManager->getAnimationPlayer()) _componentManager->getAnimationPlayer()->killAnimationMonitors();
    if (readToMe()) {
        post(NavigationEvent::NEXT);
        return;
    }
    enableAnimationTriggers(true);
    enableButtons(true);
    enableNonInteractives(true);
}

void PageView::onAnimationPlayerEndFrame(bool wasNarration) {
    if (wasNarration) {
        if (_currentBlock) skipAnimation(_currentBlock);
        if (mode() == StoryMode::READ_AND_PLAY) startInteractivePrompts();
    } else if (!readToMe()) {
        // Passing false lets short sounds play out although the animation has ended.
        killCurrentSequence(false);
    }
    enableNonInteractives(true);
}

// Starts a block by one of three routes and returns whether it started. Narration and blocks with
// sounds go to the frame-dropping player, blocks that may run beside others go to the animation
// player, and the rest are run by this page. The order of the tests matters: a block with sounds
// takes the first route even when allowPrevious is true.
bool PageView::playAnimation(const std::shared_ptr<InteractiveSequencesModel>& block, bool allowPrevious, bool skip) {
    if (!block || !_componentManager) return false;
    auto* sequencePlayer = _componentManager->getAnimationPlayer();
    auto* timePlayer = _componentManager->getFrameDroppingPlayer();
    const bool watching = getMonitoredClip() != nullptr;
    // A block that is not narration has to wait: it is refused during the intro pause, while
    // narration plays, and while the watched block is narration or a bully. Narration itself skips
    // these checks.
    if (!block->isNarration()) {
        if (_introPause) return false;
        if (timePlayer->getIsPlayingNarration()) return false;
        if (watching && _currentBlock && (_currentBlock->isNarration() || _currentBlock->isBully())) return false;
    }
    if (block->isNarration() || !block->sounds().sounds().empty()) {
        // Must come before the assignment below, since skipAnimation clears _currentBlock.
        if (watching && !allowPrevious) skipAnimation(_currentBlock);
        _currentBlock = block;
        // The first sequence decides for the whole block; a block without sequences has no
        // auto-advance value.
        _autoAdvance = block->sequences().empty() ? std::string() : block->sequences().front()->autoAdvance;
        timePlayer->startFrameDropping(block, allowPrevious);
        post(StoryEvent::INTERACTION_CLICKED);
        return true;
    }
    if (!allowPrevious) {
        if (watching) skipAnimation(_currentBlock);
        sequencePlayer->killAnimationMonitors(AnimationMonitorList::Stop::AtEnd);
    }
    if (timePlayer->getIsPlaying()) timePlayer->stopFrameDropping();

    // Runs the block beside whatever is playing and does not make it current. A sequence already
    // playing on the same target is killed first only if it has interruptSelf, and the skipped
    // flag limits the interruption of the page's own block to one time.
    if (allowPrevious) {
        auto& list = sequencePlayer->getAnimationMonitorList();
        bool skipped = false;
        for (const auto& sequence : block->sequences()) {
            auto watched = getMonitoredClip();
            if (watched && !skipped &&
                ((sequence->interruptSelf && sequence->target == watched->name()) || skip)) {
                skipAnimation(_currentBlock);
                skipped = true;
            }
            if (list.isPlaying(sequence->target) && sequence->interruptSelf) list.killSequence(sequence->target);
        }
        sequencePlayer->playAnimation(block);
        post(StoryEvent::INTERACTION_CLICKED);
        return true;
    }

    _monitoredClip.reset();
    _currentBlock = block;
    _ownTargets.clear();
    // Emptied so the first frame check of the new block cannot match the previous block's last
    // frame and be taken for a stalled clip.
    _seenFrame.clear();
    bool first = true;
    for (const auto& sequence : block->sequences()) {
        if (sequence->hideTextbox) post(StoryEvent::TEXTBOX_HIDE);
        auto clip = placedClip(sequence->target);
        // An absent clip with the variable prefix is expected and passed over. Any other absent
        // clip ends the loop, but the sequences already started keep running and are watched.
        if (!clip || clip->parent() != _assetsContainer.get()) {
            if (sequence->target.find(VarModel::VAR_PREFIX) != std::string::npos) continue;
            log().error("no clip " + sequence->target + " on the page for a sequence", ORIGIN);
            break;
        }
        // Takes the target away from the animation player first, so that two drivers do not move
        // the same clip.
        sequencePlayer->killSequence(sequence->target);
        ComponentAnimationMonitor::goToFrame(*clip, sequence->sequenceStart, false);
        _ownTargets.push_back(clip);
        // Only the first clip found is watched, and its end finishes the whole block. If A ends at
        // 20 and B at 40, reaching frame 20 on A makes killCurrentSequence send B straight to 40.
        if (first) {
            first = false;
            _monitoredClip = clip;
            _lastFrame = sequence->sequenceEnd;
            _autoAdvance = sequence->autoAdvance;
        }
    }
    // If no clip was found, the first tick of monitorSequence sees nothing to watch and turns the
    // listener off again.
    watch(true);
    post(StoryEvent::INTERACTION_CLICKED);
    return true;
}

// The flag keeps the frame listener single, so callers can switch it on or off without knowing its
// state.
void PageView::watch(bool on) {
    if (on == _watching) return;
    _watching = on;
    const auto listener = Listener::member(this, &PageView::onEnterFrame);
    if (on) addEventListener(runtime::Event::ENTER_FRAME, listener);
    else removeEventListener(runtime::Event::ENTER_FRAME, listener);
}

void PageView::onEnterFrame(runtime::Event&) { monitorSequence(); }

// Runs once per frame while a block is watched: it keeps the clips moving, plays sounds that are
// due and ends the block. During a pause it does nothing but stays registered.
void PageView::monitorSequence() {
    auto watched = getMonitoredClip();
    if (!watched) {
        watch(false);
        return;
    }
    if (_isPaused) return;
    const std::string label = watched->currentFrameLabel();
    const std::string frame = label.empty() ? std::to_string(watched->currentFrame()) : label;
    // Seeing the same frame on two ticks means the clip has stalled. If it was on 12 last time and
    // still is, nextFrame moves it to 13, and the other clips of the block advance with it to stay
    // in step.
    if (frame == _seenFrame && _currentBlock) {
        // The clip stopped itself mid-sequence: step the block's clips by hand.
        for (const auto& sequence : _currentBlock->sequences())
            if (auto clip = placedClip(sequence->target)) clip->nextFrame();
    }
    // Read again because the stepping above may have moved the clip; cues and the end are tested
    // against the new frame.
    const std::string nowLabel = watched->currentFrameLabel();
    const int nowFrame = watched->currentFrame();
    _seenFrame = nowLabel.empty() ? std::to_string(nowFrame) : nowLabel;

    // A cue's start may be a frame number or a label: "15" is due on frame 15, "splash" on the
    // frame with that label. The match is exact, so a frame that is jumped over does not trigger
    // its cue.
    auto cueAt = [&](const std::shared_ptr<SoundVO>& cue) {
        return cue && (cue->start == std::to_string(nowFrame) || (!nowLabel.empty() && cue->start == nowLabel));
    };
    const auto& interaction = _model->interactionModel();
    // The interaction's cue goes before the block's, and at most one sound starts per tick.
    // Advancing the list afterwards keeps the same cue from playing again on the next frame.
    if (interaction && interaction->currentInteraction() && cueAt(interaction->currentInteraction()->nextSound())) {
        _host.playSound(interaction->currentInteraction()->nextSound()->id);
        interaction->currentInteraction()->advanceSoundSequence();
    } else if (_currentBlock && cueAt(_currentBlock->nextSound())) {
        _host.playSound(_currentBlock->nextSound()->id);
        _currentBlock->advanceSoundSequence();
    }

    // The end may be given as a label or as a number, and either match finishes the block.
    if ((!nowLabel.empty() && nowLabel == _lastFrame) || nowFrame == ComponentAnimationMonitor::frameNumber(_lastFrame)) {
        const std::string autoAdvance = _autoAdvance;
        killCurrentSequence();
        // In READ_TO_ME mode the turn is left to onNarrationComplete. Otherwise "true" goes to the
        // next page and any other advancing value is sent as the page to go to, so "7" posts GO_TO
        // with "7".
        if (readToMe() || !advances(autoAdvance)) return;
        if (autoAdvance == "true") post(NavigationEvent::NEXT);
        else post(NavigationEvent::GO_TO, Json(autoAdvance));
    }
}

// Ends playback early. The running state is cleared and the triggers are enabled whatever the
// argument; a built page and a block are needed only for moving clips to their end frames.
void PageView::skipAnimation(const std::shared_ptr<InteractiveSequencesModel>& block) {
    _host.stopShortSounds();
    if (_model->interactionModel()) _model->interactionModel()->resetCurrentInteraction();
    enableAnimationTriggers(true);
    watch(false);
    _currentBlock.reset();
    _monitoredClip.reset();
    _ownTargets.clear();
    if (!_built || !block) return;
    auto* sequencePlayer = _componentManager ? _componentManager->getAnimationPlayer() : nullptr;
    for (const auto& sequence : block->sequences()) {
        // Without an end frame there is nowhere to jump to, so such a sequence is left alone, text
        // box included.
        if (sequence->sequenceEnd.empty()) continue;
        if (sequence->hideTextbox) post(StoryEvent::TEXTBOX_SHOW);
        auto clip = placedClip(sequence->target);
        if (!clip) continue;
        // The player's monitor is removed before the jump so that it does not go on driving the
        // clip.
        if (sequencePlayer) sequencePlayer->killSequence(sequence->target);
        ComponentAnimationMonitor::goToFrame(*clip, sequence->sequenceEnd, true);
    }
}

// Moves only clips that playAnimation started itself, as listed in _ownTargets; clips run by the
// two players are not touched. An entry whose clip has gone is skipped.
void PageView::resetTargetAnimations() {
    if (!_currentBlock) return;
    for (const auto& sequence : _currentBlock->sequences()) {
        if (sequence->sequenceEnd.empty()) continue;
        for (const auto& weak : _ownTargets)
            if (auto clip = weak.lock(); clip && clip->name() == sequence->target)
                ComponentAnimationMonitor::goToFrame(*clip, sequence->sequenceEnd, true);
    }
}

// Ends the current block and puts its clips on their end frames. The order matters:
// resetTargetAnimations and the TEXTBOX_SHOW loop still read _currentBlock and _ownTargets, so
// both are cleared afterwards. With no current block it still enables the triggers and stops
// watching.
void PageView::killCurrentSequence(bool stopShortSounds) {
    if (stopShortSounds) _host.stopShortSounds();
    resetTargetAnimations();
    if (_model->interactionModel()) _model->interactionModel()->resetCurrentInteraction();
    if (_currentBlock)
        for (const auto& sequence : _currentBlock->sequences())
            if (!sequence->sequenceEnd.empty() && sequence->hideTextbox) post(StoryEvent::TEXTBOX_SHOW);
    _currentBlock.reset();
    _monitoredClip.reset();
    enableAnimationTriggers(true);
    watch(false);
    _ownTargets.clear();
}

// Does nothing to the page's state unless a clip is being watched, unlike killCurrentSequence,
// which enables the triggers in any case.
void PageView::resetCurrentSequence() {
    const bool watched = getMonitoredClip() != nullptr;
    watch(false);
    if (watched) killCurrentSequence();
}

// The flag also holds monitorSequence back, so the page's own sequences and the frame-dropping
// player pause together. Before the components exist only the flag is stored.
void PageView::setIsPaused(bool paused) {
    _isPaused = paused;
    if (_componentManager && _componentManager->getFrameDroppingPlayer())
        _componentManager->getFrameDroppingPlayer()->setIsPaused(paused);
}

void PageView::onPlayPause(bool) {
    // Flips the current state; the value passed in is not read.
    setIsPaused(!_isPaused);
    if (_model->backgroundSound()) {
        if (_isPaused) _host.stopAllSounds();
        else _host.playBackgroundSound(_model->backgroundSound()->id);
    }
    // Covers a page that was paused when it appeared: appear returned before beginIntroPause, so
    // the first resume starts the narration. Later resumes find _narrationStarted set.
    if (!_narrationStarted && (mode() == StoryMode::READ_TO_ME || mode() == StoryMode::READ_AND_PLAY) && !_isPaused) {
        beginIntroPause();
    }
}

void PageView::wordClicked(const std::string& word) {
    _host.userWantsToAdvance(false);
    // A sequence that is going to turn the page is left running. Any other is ended, together with
    // the frame-dropping player, so the tapped word is not spoken over it. The word is counted in
    // both cases.
    if (!advances(_autoAdvance)) {
        killCurrentSequence();
        if (_componentManager && _componentManager->getFrameDroppingPlayer())
            _componentManager->getFrameDroppingPlayer()->stopFrameDropping();
    }
    AnalyticsUtils::addWordCount(word);
}

void PageView::onGoToBackground() {
    _inBackground = true;
    cancelNarrationStart();
    // The delayed call that would have cleared this flag has just been cancelled. Left set, it
    // would make the page refuse taps after the return.
    _introPause = false;
    _host.stopAllSounds();
    if (_componentManager && _componentManager->getFrameDroppingPlayer())
        _componentManager->getFrameDroppingPlayer()->stopFrameDropping();
    if (_currentBlock && _currentBlock->isNarration()) skipAnimation(_currentBlock);
    killCurrentSequence();
    stop();
}

// Lets appear work again and restarts the background sound; the narration that was cut off is not
// resumed here.
void PageView::onReturnFromBackground() {
    _inBackground = false;
    _host.stopNarrationSound();
    if (_model->backgroundSound()) _host.playBackgroundSound(_model->backgroundSound()->id);
}

void PageView::startInteractivePrompts() {
    if (_model->interactivePrompts().getNumOfPrompts() > 0) _model->interactivePrompts().startInteractivePrompts();
}

// Keeps each name once, in the order of the first clicks.
void PageView::addClickClip(const std::string& name) {
    if (std::find(_clickClipList.begin(), _clickClipList.end(), name) == _clickClipList.end()) _clickClipList.push_back(name);
}

void PageView::onElementClick(runtime::Event& event) {
    _host.userWantsToAdvance(false);
    MovieClip* clip = clipOfEvent(event);
    if (!clip || !_componentManager) return;
    // Ignored taps, in order: while a bully animation runs in the player or as the current block,
    // while the current block will turn the page, and during the intro pause or narration.
    // _autoAdvance is tested together with _currentBlock because its value stays behind after a
    // block ends.
    if (_componentManager->getAnimationPlayer()->getAnimationMonitorList().hasBully()) return;
    if (_currentBlock && _currentBlock->isBully()) return;
    if (_currentBlock && advances(_autoAdvance)) return;
    if (_introPause || (_currentBlock && _currentBlock->isNarration())) return;
    // One sequence with interruptSelf is enough to make the whole running block interruptible.
    bool interrupt = false;
    if (_currentBlock)
        for (const auto& sequence : _currentBlock->sequences()) interrupt = interrupt || sequence->interruptSelf;
    const auto& interaction = _model->interactionModel();
    if (!interaction) return;
    const std::string name = clip->name();
    auto block = interaction->setInteraction(name, _currentAnimationID, _currentBlock.get(), interrupt);
    // No block for this clip now, so it stops looking and acting like a button until
    // enableAnimationTriggers(true) runs again.
    if (!block) {
        clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, Listener::member(this, &PageView::onElementClick));
        clip->setButtonMode(false);
        return;
    }
    // A second tap on the block already running is ignored unless it may be interrupted. With
    // block 3 playing, a tap that yields 3 again returns here, while one that yields 4 goes on.
    if (!(interrupt || !_currentBlock || block->uniqueID() != _currentBlock->uniqueID())) return;
    // playAnimation posts events, and a handler may destroy this page. The token is checked right
    // after it, before any member is used again.
    auto alive = _alive.watch();
    block->reset();
    playAnimation(block, block->allowPreviousToPlay());
    if (alive.expired()) return;
    // Moves on only when the block played was the one expected: with the id at 4, playing block 4
    // makes it 5, while playing block 2 leaves it at 4.
    if (block->uniqueID() == _currentAnimationID) ++_currentAnimationID;
    if (block->setVar()) StoryModel::getInstance().addPageVar(block->setVar()->name(), block->setVar()->value());
    _model->interactivePrompts().addClickCount(name);
    addClickClip(name);
    _model->interactivePrompts().killPrompts();
}

void PageView::onNonInteractiveClick(runtime::Event& event) {
    MovieClip* clip = clipOfEvent(event);
    post(StoryEvent::INTERACTION_CLICKED);
    if (!clip) return;
    // Clips with components count as real interactions: they enter the click list and withdraw the
    // wish to advance. Plain clips have their own count. Either way the prompts are stopped, since
    // the reader is active.
    if (_componentManager && !_componentManager->getComponentsOfMovieClip(clip).empty()) {
        _model->interactivePrompts().addClickCount(clip->name());
        addClickClip(clip->name());
        _host.userWantsToAdvance(false);
    } else {
        _model->interactivePrompts().addClickCountNonInteractive(clip->name());
    }
    _model->interactivePrompts().killPrompts();
}

void PageView::addTouchListenersToElements(bool on) {
    // Switching off when swipes were never on returns early, so destroyPage may call this on any
    // page.
    if (!on && !_swipeOn) return;
    _swipeOn = on;
    if (!_assetsContainer) return;
    const auto listener = Listener::member(this, &PageView::onSwipe);
    auto apply = [&](runtime::DisplayObject& target) {
        if (on) target.addEventListener(runtime::TransformGestureEvent::GESTURE_SWIPE, listener);
        else target.removeEventListener(runtime::TransformGestureEvent::GESTURE_SWIPE, listener);
    };
    // Covers the children present at this moment, the prompt layer included; clips that are off
    // the stage are not reached.
    for (int i = 0; i < _assetsContainer->numChildren(); ++i) apply(*_assetsContainer->getChildAt(i));
    apply(*_assetsContainer);
}

// Climbs from the object that was hit to the direct child of the assets container, because the hit
// may be on a part deep inside a clip. A target outside the container ends as null and returns
// false.
bool PageView::strokeBeganOnMovableClip(runtime::Event& event) const {
    if (!_componentManager || !_assetsContainer) return false;
    auto* obj = dynamic_cast<runtime::DisplayObject*>(event.target());
    while (obj && obj->parent() != _assetsContainer.get()) obj = obj->parent();
    auto* clip = dynamic_cast<MovieClip*>(obj);
    if (!clip) return false;
    for (auto* component : _componentManager->getComponentsOfMovieClip(clip)) {
        const auto& name = component->getComponentName();
        if (name == ComponentList::DRAGGABLE_COMPONENT || name == ComponentList::PUZZLEPIECE_COMPONENT ||
            name == ComponentList::STICKER_COMPONENT)
            return true;
    }
    return false;
}

void PageView::onSwipe(runtime::Event& event) {
    auto* swipe = event.as<runtime::TransformGestureEvent>();
    // Swipes do nothing while the reader is dragging a component, nor in READ_TO_ME mode, where
    // pages turn by themselves.
    if (!swipe || (_componentManager && _componentManager->getIsUserDragging()) || readToMe()) return;
    // The release of a quick drag clears the dragging flag before the
    // gesture is recognised: a stroke that began on a movable clip moved
    // that clip, it did not turn the page.
    if (strokeBeganOnMovableClip(event)) return;
    // A swipe to the right goes back, except on the page with id "1", and one to the left goes
    // forward. A vertical swipe has offsetX 0 and matches neither.
    if (swipe->offsetX == 1 && _model->id() != "1") post(NavigationEvent::PREVIOUS);
    else if (swipe->offsetX == -1) post(NavigationEvent::NEXT);
}

}  // namespace story
