#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/display/MovieClip.h"

namespace runtime {
class Event;
}

namespace story {

class ComponentManager;
class ComponentModel;
class InteractionModel;
class InteractiveSequencesModel;

// What every interactive component of a page has: the clip it sits on, the
// page's component host and its entry of the page description. It holds
// these and owns none of them; the host owns its components.
class ComponentBase {
public:
    explicit ComponentBase(ComponentManager* host = nullptr, std::shared_ptr<ComponentModel> description = nullptr,
                           const std::shared_ptr<runtime::MovieClip>& target = nullptr);
    virtual ~ComponentBase() = default;
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    std::shared_ptr<runtime::MovieClip> getTargetMovieClip() const { return _targetMovieClip.lock(); }
    const std::string& getComponentName() const { return _componentName; }
    ComponentManager* getComponentManager() const { return _componentManager; }
    const std::shared_ptr<ComponentModel>& getComponentModel() const { return _componentModel; }

    // A component removes every listener it added here.
    virtual void destroy() {}
    // Called by the host on every component before a page reset destroys them.
    virtual void reset() {}
    // Called by the host once per frame tick.
    virtual void update() {}
    // Told by the host to the components that count: their place among
    // their kind, and how many things the page holds to collect.
    virtual void setIndex(std::int32_t index) {}
    virtual void setNumToCollect(std::int32_t count) {}
    // A release anywhere on a page that has draggables reaches each of them.
    virtual void drop(runtime::Event& event) {}

    // Whether a parameter block may play beside what already plays: its
    // "forcePlay" text outranks its "allowPreviousToPlay"; "true" and
    // "false" in any case decide, any other text keeps the default.
    static bool allowPreviousToPlay(const nlohmann::ordered_json* block, bool defaultValue = false);
    // A model of one trigger set on this component's clip holding the block's "sets".
    std::shared_ptr<InteractionModel> initInteractionModel(const nlohmann::ordered_json& block) const;
    // A block without an id takes the page's current animation id, which then moves on.
    void checkInteractionUniqueID(InteractiveSequencesModel& block) const;

protected:
    void setComponentName(std::string name) { _componentName = std::move(name); }

private:
    std::weak_ptr<runtime::MovieClip> _targetMovieClip;
    std::string _componentName;
    ComponentManager* _componentManager = nullptr;
    std::shared_ptr<ComponentModel> _componentModel;
};

}  // namespace story
