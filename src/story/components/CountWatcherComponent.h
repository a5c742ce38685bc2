#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "story/components/PressComponent.h"

namespace story {

class InteractionModel;
class InteractiveSequencesModel;

// A clip that, when tapped, tells how far the page has come: nothing counted
// off yet, some, or all. Each of the three answers is one block, or a
// rotation of blocks ("sets") that plays the next one on every tap.
class CountWatcherComponent : public PressComponent {
public:
    enum class Progress { NotStarted, InProgress, Complete };

    CountWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                          const std::shared_ptr<runtime::MovieClip>& target);
    ~CountWatcherComponent() override;

    void setNumToCollect(std::int32_t count) override { _numToCollect = count; }
    // Complete is tested first: a page with nothing left to count is complete.
    static Progress progressOf(std::int32_t remaining, std::int32_t numToCollect);

protected:
    void onPress(runtime::Event& event) override;

private:
    struct Answer {
        const char* key;
        std::shared_ptr<InteractionModel> rotation;
        std::shared_ptr<InteractiveSequencesModel> single;
        bool allowPrevious = false;
    };
    std::array<Answer, 3> _answers;  // in the order of Progress
    std::int32_t _numToCollect = 0;
};

}  // namespace story
