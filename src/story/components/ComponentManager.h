#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/geom/Geom.h"

namespace runtime {
class Event;
}

namespace story {

class AnimationPlayerComponent;
class ComponentBase;
class ComponentModel;
class CounterComponent;
class IntroPlayerComponent;
class InteractiveComponentsModel;
class PageView;

// Turns a page's component entries into live components on their clips,
// gives them the page's two players, two counters and a dragging flag,
// steps them on every frame tick, rebuilds them on a page reset and
// destroys them with the page.
class ComponentManager {
public:
    ComponentManager(PageView* pageView, std::shared_ptr<InteractiveComponentsModel> description);
    ~ComponentManager();
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    PageView* getPageView() const { return _pageView; }
    CounterComponent* getCounterComponent() const { return _counter.get(); }
    CounterComponent* getCounterPairComponent() const { return _pairCounter.get(); }
    AnimationPlayerComponent* getAnimationPlayer() const { return _animationPlayer.get(); }
    IntroPlayerComponent* getFrameDroppingPlayer() const { return _frameDroppingPlayer.get(); }
    bool getIsUserDragging() const { return _isUserDragging; }
    void setIsUserDragging(bool dragging) { _isUserDragging = dragging; }

    std::vector<ComponentBase*> getComponentsOfName(const std::string& name) const;
    std::vector<ComponentBase*> getComponentsOfMovieClip(const runtime::MovieClip* clip) const;
    // For each component a blank and its name.
    std::string getComponentNames() const;
    void removeComponent(const runtime::MovieClip* clip, const std::string& name);
    void removeAllComponents();
    void resetAllComponents();
    void reset();
    void destroy();
    // Uniform in min..max inclusive.
    static std::int32_t getRandomInt(std::int32_t max, std::int32_t min = 1);

    const std::vector<runtime::Point>& originPoints() const { return _originPoints; }
    std::size_t componentCount() const { return _components.size(); }

private:
    void build(bool first);
    void makeComponent(const std::shared_ptr<runtime::MovieClip>& clip, const std::shared_ptr<ComponentModel>& entry);
    void onEnterFrame(runtime::Event& event);
    void listen(bool on);

    std::shared_ptr<InteractiveComponentsModel> _componentsModel;
    std::unique_ptr<CounterComponent> _counter;
    std::unique_ptr<CounterComponent> _pairCounter;
    bool _isUserDragging = false;
    PageView* _pageView = nullptr;
    std::unique_ptr<AnimationPlayerComponent> _animationPlayer;
    std::unique_ptr<IntroPlayerComponent> _frameDroppingPlayer;
    std::vector<runtime::Point> _originPoints;
    std::vector<std::unique_ptr<ComponentBase>> _components;
    // Receives the frame tick; never shown.
    std::shared_ptr<runtime::Sprite> _ticker = std::make_shared<runtime::Sprite>();
    bool _listening = false;
};

}  // namespace story
