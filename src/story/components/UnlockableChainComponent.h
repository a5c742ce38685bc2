#pragma once
#include <cstdint>

#include "story/components/PressComponent.h"

namespace story {

// One link of a chain that unlocks in order: a link opens only after the
// link before it in the page's list of links, and only when its "onSuccess"
// actually plays.
class UnlockableChainComponent : public PressComponent {
public:
    UnlockableChainComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                             const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "UnlockableChain") {}

    std::int32_t getIndex() const { return _index; }
    void setIndex(std::int32_t index) override { _index = index; }
    bool getLocked() const { return _locked; }

protected:
    void onPress(runtime::Event& event) override;

private:
    std::int32_t _index = 0;
    bool _locked = true;
};

}  // namespace story
