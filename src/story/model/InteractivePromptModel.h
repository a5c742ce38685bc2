#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/geom/Geom.h"

namespace runtime {
class Application;
}

namespace story {

// A page's tap-here markers, shown one after another over the page with a
// prompt sound and voice, and the page's tap counts per clip. The marker
// cycle runs on the loop's scheduler.
class InteractivePromptModel {
public:
    // How markers are made, played and voiced. The page layer wires the
    // library clip and the audio player here; until then markers are plain
    // sprites and the prompt sounds are silent. Without playFromStart a clip
    // marker plays from its "start" label (from where it stands if it has none).
    struct Services {
        std::function<std::shared_ptr<runtime::DisplayObject>()> createMarker;  // a new "prompt" clip
        std::function<void(runtime::DisplayObject&)> playFromStart;
        std::function<void(const std::string&)> playInternalSound;
    };
    static void setServices(Services services);

    static constexpr const char* MARKER_CLIP = "prompt";
    static constexpr const char* START_LABEL = "start";
    static constexpr const char* SFX_PROMPT = "sfx_prompt";
    static constexpr const char* VO_PROMPT = "vo_prompt";
    static constexpr double SFX_DELAY = 0.05;
    static constexpr double VO_DELAY = 0.8;
    static constexpr double NEXT_MARKER_DELAY = 0.6;
    static constexpr double CYCLE_PAUSE = 1.5;

    using ClickCounts = std::map<std::string, int>;

    // `data` is the page's "prompts" value; entries without "target" are skipped.
    explicit InteractivePromptModel(const nlohmann::ordered_json& data);
    ~InteractivePromptModel();
    InteractivePromptModel(const InteractivePromptModel&) = delete;
    InteractivePromptModel& operator=(const InteractivePromptModel&) = delete;

    void setContainer(const std::shared_ptr<runtime::DisplayObjectContainer>& container);
    void setPromptAudioActive(bool active) { _promptAudioActive = active; }
    bool promptAudioActive() const { return _promptAudioActive; }
    int getNumOfPrompts() const { return static_cast<int>(_cords.size()); }
    const std::vector<runtime::Point>& cords() const { return _cords; }
    // The marker clips made so far (one per prompt once the cycle has run).
    const std::vector<std::shared_ptr<runtime::DisplayObject>>& markers() const { return _interactivePromptAssetList; }

    // Starts the cycle afresh; a cycle already running is replaced, never doubled.
    void startInteractivePrompts();
    // Stops the cycle, cancels whatever it has pending and removes the markers.
    void killPrompts();
    bool isRunning() const { return _nextShowing != 0; }

    void addClickCount(const std::string& name) { count(_clickCountInteractive, name); }
    void addClickCountNonInteractive(const std::string& name) { count(_clickCountNonInteractive, name); }
    const std::optional<ClickCounts>& getClickCount() const { return _clickCountInteractive; }
    const std::optional<ClickCounts>& getClickCountNonInteractive() const { return _clickCountNonInteractive; }
    void resetClickCount();

    void destroy();

private:
    static void count(std::optional<ClickCounts>& table, const std::string& name);
    void showCurrentPrompt();
    runtime::CallId schedule(double seconds, std::function<void()> fn);
    void cancelPending();
    void ensureMarkers();

    std::weak_ptr<runtime::DisplayObjectContainer> _interactivePromptContainer;
    std::vector<std::shared_ptr<runtime::DisplayObject>> _interactivePromptAssetList;
    std::vector<runtime::Point> _cords;
    int _currentElementIndex = 0;
    std::optional<ClickCounts> _clickCountInteractive;
    std::optional<ClickCounts> _clickCountNonInteractive;
    bool _promptAudioActive = true;

    // Pending calls, and the application whose scheduler holds them.
    runtime::Application* _app = nullptr;
    runtime::CallId _nextShowing = 0;
    runtime::CallId _sfxCall = 0;
    runtime::CallId _voCall = 0;
    // Calls check it, so none runs on a model that is gone.
    runtime::LifeToken _alive;
};

}  // namespace story
