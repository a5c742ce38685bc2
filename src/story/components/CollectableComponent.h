#pragma once
#include <cstdint>

#include "story/components/PressComponent.h"

namespace story {

// An item a tap collects: each tap takes one off the page counter and plays
// the item's blocks (this one, and the first or the last of the page); a
// refused tap puts the count back and the item stays collectable.
class CollectableComponent : public PressComponent {
public:
    CollectableComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                         const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "Collectable") {}

    std::int32_t getIndex() const { return _index; }
    void setIndex(std::int32_t index) override { _index = index; }
    void setNumToCollect(std::int32_t count) override { _numToCollect = count; }
    bool isCollected() const { return !isListening(); }

protected:
    void onPress(runtime::Event& event) override;

private:
    std::int32_t _index = 0;
    std::int32_t _numToCollect = 0;
};

}  // namespace story
