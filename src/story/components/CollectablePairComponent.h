#pragma once
#include <cstdint>

#include "story/components/PressComponent.h"

namespace story {

// The partner of the collectable of the same index: plays its "onSuccess"
// once, when that collectable is collected.
class CollectablePairComponent : public PressComponent {
public:
    CollectablePairComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                             const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "CollectablePair", false) {}

    std::int32_t getIndex() const { return _index; }
    void setIndex(std::int32_t index) override { _index = index; }
    bool getHasHadSuccess() const { return _hasHadSuccess; }
    void handleSuccess();

private:
    std::int32_t _index = 0;
    bool _hasHadSuccess = false;
};

}  // namespace story
