/*
 * Shows a page's markers in an endless cycle: the constructor reads their coordinates, starting
 * builds the clips and shows the first, and each showing schedules the next on the application's
 * scheduler. The ids of the pending calls are the shared state, and they are cancelled and zeroed
 * before a restart, on a kill and in the destructor. The container is held weakly, so a cycle
 * whose container has gone ends at its next showing. Marker creation, playback and sound go
 * through one set of services shared by all the models.
 */
#include "story/model/InteractivePromptModel.h"

#include <cmath>
#include <limits>

#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

namespace {
InteractivePromptModel::Services& services() {
    static InteractivePromptModel::Services s;
    return s;
}

// NaN stands for an axis the entry leaves out; showCurrentPrompt then keeps the marker's own
// position there. An entry with only x 40 moves the marker to 40 and leaves y alone.
double coordinate(const nlohmann::ordered_json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return std::numeric_limits<double>::quiet_NaN();
    return ObjectUtils::toNumber(*it);
}
}  // namespace

void InteractivePromptModel::setServices(Services s) { services() = std::move(s); }

InteractivePromptModel::InteractivePromptModel(const nlohmann::ordered_json& data) {
    if (!data.is_array()) return;
    for (const auto& entry : data) {
        if (!ObjectUtils::given(entry, "target")) continue;
        _cords.push_back({coordinate(entry, "x"), coordinate(entry, "y")});
    }
}

InteractivePromptModel::~InteractivePromptModel() { cancelPending(); }

void InteractivePromptModel::setContainer(const std::shared_ptr<runtime::DisplayObjectContainer>& container) {
    _interactivePromptContainer = container;
}

void InteractivePromptModel::ensureMarkers() {
    // Made on first need rather than with the page document: most pages are
    // never shown in the mode that prompts.
    while (_interactivePromptAssetList.size() < _cords.size()) {
        std::shared_ptr<runtime::DisplayObject> marker;
        if (services().createMarker) marker = services().createMarker();
        if (!marker) marker = runtime::Sprite::create();
        marker->setName(MARKER_CLIP);
        _interactivePromptAssetList.push_back(std::move(marker));
    }
}

// Returns 0 when there is no current application, the same value that means nothing pending in
// isRunning and cancelPending. The first marker can then still be shown, but no other follows.
runtime::CallId InteractivePromptModel::schedule(double seconds, std::function<void()> fn) {
    auto* app = runtime::Application::current();
    if (!app) return 0;
    _app = app;
    auto alive = _alive.watch();
    return app->scheduler().delayedCall(seconds, [alive, fn = std::move(fn)] {
        if (alive.alive()) fn();
    });
}

void InteractivePromptModel::cancelPending() {
    // A scheduler that went with its application has nothing left to cancel.
    if (_app && runtime::Application::current() == _app) {
        auto& scheduler = _app->scheduler();
        for (auto id : {_nextShowing, _sfxCall, _voCall}) {
            if (id) scheduler.cancel(id);
        }
    }
    // Zeroed even when nothing could be cancelled, so that isRunning turns false and no stale id
    // is cancelled later.
    _nextShowing = _sfxCall = _voCall = 0;
}

void InteractivePromptModel::startInteractivePrompts() {
    if (_cords.empty()) return;
    cancelPending();
    // Must come before the first showing, which gives up when its index has no marker. Markers of
    // an earlier run are reused.
    ensureMarkers();
    _currentElementIndex = 0;
    showCurrentPrompt();
    if (_promptAudioActive) {
        _sfxCall = schedule(SFX_DELAY, [this] {
            // The call is being spent now, so its id is dropped before cancelPending could use it
            // again.
            _sfxCall = 0;
            if (services().playInternalSound) services().playInternalSound(SFX_PROMPT);
        });
        _voCall = schedule(VO_DELAY, [this] {
            _voCall = 0;
            if (services().playInternalSound) services().playInternalSound(VO_PROMPT);
        });
    }
}

void InteractivePromptModel::showCurrentPrompt() {
    _nextShowing = 0;
    auto container = _interactivePromptContainer.lock();
    if (!container || _currentElementIndex < 0) return;
    const auto index = static_cast<std::size_t>(_currentElementIndex);
    if (index >= _interactivePromptAssetList.size() || index >= _cords.size()) return;

    const auto& marker = _interactivePromptAssetList[index];
    const auto& at = _cords[index];
    if (!std::isnan(at.x)) marker->setX(at.x);
    if (!std::isnan(at.y)) marker->setY(at.y);
    container->addChild(marker);
    if (services().playFromStart) {
        services().playFromStart(*marker);
    } else if (auto* clip = dynamic_cast<runtime::MovieClip*>(marker.get())) {
        if (clip->frameOfLabel(START_LABEL) > 0) clip->gotoAndPlay(std::string(START_LABEL));
        else clip->play();
    }

    const bool wrapped = index + 1 >= _cords.size();
    // With three coordinates the first two showings are each followed by 0.6 s, and the third sets
    // the index back to 0 and waits 1.5 s, so the first marker plays again after 2.7 s. A single
    // coordinate wraps on every showing.
    _currentElementIndex = wrapped ? 0 : _currentElementIndex + 1;
    _nextShowing = schedule(wrapped ? CYCLE_PAUSE : NEXT_MARKER_DELAY, [this] { showCurrentPrompt(); });
}

void InteractivePromptModel::killPrompts() {
    cancelPending();
    // A negative index makes showCurrentPrompt return at once until a new start sets it to 0.
    _currentElementIndex = -1;
    if (auto container = _interactivePromptContainer.lock()) container->removeChildren();
}

// The table comes into being even for an empty name, so an empty table (only nameless taps)
// differs from no table (no taps since the last reset). Taps on "cat", "" and "cat" leave one
// entry, cat with 2.
void InteractivePromptModel::count(std::optional<ClickCounts>& table, const std::string& name) {
    if (!table) table.emplace();
    if (name.empty()) return;
    ++(*table)[name];
}

void InteractivePromptModel::resetClickCount() {
    _clickCountInteractive.reset();
    _clickCountNonInteractive.reset();
}

void InteractivePromptModel::destroy() {
    // Goes first because it still needs the container, which is let go below.
    killPrompts();
    _interactivePromptAssetList.clear();
    _interactivePromptContainer.reset();
    resetClickCount();
}

}  // namespace story
