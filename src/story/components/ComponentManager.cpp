/*
 * Builds a page's components from its description and drives them from one frame listener.
 * Construction makes the two players and then walks the entries, making a component for each one
 * whose clip is found and counting those that have to be placed or collected. Each tick updates
 * the components first and the two players after them. A reset destroys the components, puts the
 * clips back to their first frame and recorded position, and walks the same description again with
 * new counters. The manager owns the components; lookups hand out plain pointers that last only
 * until the component is removed.
 */
#include "story/components/ComponentManager.h"

#include <cmath>
#include <random>

#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentList.h"
#include "story/components/CounterComponent.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractiveComponentsListModel.h"
#include "story/model/InteractiveComponentsModel.h"
#include "story/utils/AppDebugger.h"
#include "story/view/PageView.h"

namespace story {

namespace {
constexpr const char* ORIGIN = "[ ComponentManager ]";
}

ComponentManager::ComponentManager(PageView* pageView, std::shared_ptr<InteractiveComponentsModel> description)
    : _componentsModel(std::move(description)), _pageView(pageView) {
    // The players come before build, because every component is constructed with this manager and
    // can ask it for them.
    _animationPlayer = std::make_unique<AnimationPlayerComponent>(this);
    _frameDroppingPlayer = std::make_unique<IntroPlayerComponent>(this);
    build(true);
}

ComponentManager::~ComponentManager() { destroy(); }

void ComponentManager::build(bool first) {
    _counter = std::make_unique<CounterComponent>();
    _pairCounter = std::make_unique<CounterComponent>();
    std::size_t index = 0;
    auto container = _pageView ? _pageView->getAssetsContainer() : nullptr;
    if (_componentsModel && container) {
        for (const auto& group : _componentsModel->componentList()) {
            if (!group) continue;
            auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(container->getChildByName(group->target));
            if (!clip) continue;
            for (const auto& entry : group->components()) {
                if (!first) {
                    clip->gotoAndStop(1);
                    // The index counts entries, not clips, so a clip with two entries has two
                    // points. Points match only while this walk meets the same entries in the same
                    // order as the first one did.
                    if (index < _originPoints.size()) {
                        clip->setX(_originPoints[index].x);
                        clip->setY(_originPoints[index].y);
                    }
                    ++index;
                }
                makeComponent(clip, entry);
                // Recorded after the component is made, so any move its constructor gave the clip
                // is part of the stored position.
                if (first) _originPoints.push_back({clip->x(), clip->y()});
            }
        }
    }
    // The total is known only once every entry has been made, so it is handed out in a second
    // pass. Three puzzle pieces and two collectables give 5, wherever they stand in the
    // description.
    const std::int32_t toCollect = _counter->getCount();
    for (const auto& component : _components) {
        const auto& name = component->getComponentName();
        if (name == ComponentList::COLLECTABLE_COMPONENT || name == ComponentList::COUNTWATCHER_COMPONENT)
            component->setNumToCollect(toCollect);
    }
    listen(true);
}

void ComponentManager::makeComponent(const std::shared_ptr<runtime::MovieClip>& clip, const std::shared_ptr<ComponentModel>& entry) {
    const std::string name = entry ? entry->name : std::string();
    auto component = ComponentList::create(name, *this, entry, clip);
    if (!component) {
        // An empty class name means the name is not in the table at all; otherwise the name is
        // known but nothing could be made for it.
        const std::string className = ComponentList::getComponentClassName(name);
        if (className.empty()) AppDebugger::getInstance().warn("no component named \"" + name + "\"", ORIGIN);
        else AppDebugger::getInstance().warn("component \"" + name + "\" (" + className + ") is not part of this build", ORIGIN);
        return;
    }
    ComponentBase* made = component.get();
    _components.push_back(std::move(component));
    // Counting goes by the name the component gives itself, not by the entry's name, so a
    // component from a replacement maker counts as what it says it is.
    const auto& own = made->getComponentName();
    if (own == ComponentList::PUZZLEPIECE_COMPONENT || own == ComponentList::STICKER_COMPONENT ||
        own == ComponentList::DRAGWATCHER_COMPONENT) {
        _counter->increment();
    } else if (own == ComponentList::COLLECTABLE_COMPONENT || own == ComponentList::UNLOCKABLECHAIN_COMPONENT) {
        // The index is the count before this item is added, so it starts at 0. Pieces, stickers
        // and drag watchers share this counter: after two of them, the first collectable gets
        // index 2.
        made->setIndex(_counter->getCount());
        _counter->increment();
    } else if (own == ComponentList::COLLECTABLEPAIR_COMPONENT) {
        made->setIndex(_pairCounter->getCount());
        _pairCounter->increment();
    }
}

std::vector<ComponentBase*> ComponentManager::getComponentsOfName(const std::string& name) const {
    std::vector<ComponentBase*> found;
    for (const auto& c : _components)
        if (c->getComponentName() == name) found.push_back(c.get());
    return found;
}

std::vector<ComponentBase*> ComponentManager::getComponentsOfMovieClip(const runtime::MovieClip* clip) const {
    std::vector<ComponentBase*> found;
    if (!clip) return found;
    for (const auto& c : _components)
        if (c->getTargetMovieClip().get() == clip) found.push_back(c.get());
    return found;
}

std::string ComponentManager::getComponentNames() const {
    std::string names;
    for (const auto& c : _components) names += " " + c->getComponentName();
    return names;
}

void ComponentManager::removeComponent(const runtime::MovieClip* clip, const std::string& name) {
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if ((*it)->getTargetMovieClip().get() != clip || (*it)->getComponentName() != name) continue;
        // Taken out of the list before destroy runs, so the manager no longer finds it meanwhile.
        // Only the first match goes, and the loop must end here because erase invalidates the
        // iterator.
        auto owned = std::move(*it);
        _components.erase(it);
        owned->destroy();
        return;
    }
}

void ComponentManager::removeAllComponents() {
    // The list is emptied first, so a lookup made from a component's destroy finds none of the
    // others, some of which may already be destroyed.
    auto old = std::move(_components);
    _components.clear();
    for (auto& c : old) c->destroy();
}

void ComponentManager::resetAllComponents() {
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->reset();
}

void ComponentManager::reset() {
    _isUserDragging = false;
    resetAllComponents();
    removeAllComponents();
    if (_animationPlayer) _animationPlayer->reset();
    _animationPlayer = std::make_unique<AnimationPlayerComponent>(this);
    if (_frameDroppingPlayer) _frameDroppingPlayer->destroy();
    _frameDroppingPlayer = std::make_unique<IntroPlayerComponent>(this);
    build(false);
}

void ComponentManager::destroy() {
    // The tick stops before anything is torn down. A second call, as when the destructor follows
    // an explicit destroy, finds nothing left to do.
    listen(false);
    removeAllComponents();
    if (_animationPlayer) _animationPlayer->destroy();
    _animationPlayer.reset();
    if (_frameDroppingPlayer) _frameDroppingPlayer->destroy();
    _frameDroppingPlayer.reset();
}

std::int32_t ComponentManager::getRandomInt(std::int32_t max, std::int32_t min) {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // With max 6 and min 1, a draw of 0.5 gives floor(0.5 * 6) + 1 = 4. The difference is taken in
    // double, so a wide range does not overflow the integer type.
    return static_cast<std::int32_t>(std::floor(unit(engine) * (static_cast<double>(max) - min + 1))) + min;
}

void ComponentManager::listen(bool on) {
    // A reset comes through build with the listener still on, and this check keeps it from being
    // added again.
    if (on == _listening) return;
    _listening = on;
    auto listener = runtime::Listener::member(this, &ComponentManager::onEnterFrame);
    if (on) _ticker->addEventListener(runtime::Event::ENTER_FRAME, listener);
    else _ticker->removeEventListener(runtime::Event::ENTER_FRAME, listener);
}

void ComponentManager::onEnterFrame(runtime::Event&) {
    // Components are added and removed only outside this walk.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->update();
    if (_frameDroppingPlayer) _frameDroppingPlayer->updateFrameNums();
    if (_animationPlayer) _animationPlayer->updateWithFrameNum();
}

}  // namespace story
