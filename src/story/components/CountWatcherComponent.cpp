/*
 * Answers a tap with one of three blocks, chosen by comparing the page counter with the total to
 * collect. The constructor reads the three answers, the manager sets the total once all components
 * are made, and each tap reads the counter afresh.
 */
#include "story/components/CountWatcherComponent.h"

#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/view/PageView.h"

namespace story {

CountWatcherComponent::CountWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                             const std::shared_ptr<runtime::MovieClip>& target)
    : PressComponent(host, std::move(description), target, "CountWatcher") {
    // onPress uses the Progress value as the index, so this order must follow the enum.
    _answers = {Answer{"onClickNotStarted", nullptr, nullptr, false}, Answer{"onClickInProgress", nullptr, nullptr, false},
                Answer{"onClickComplete", nullptr, nullptr, false}};
    for (auto& answer : _answers) {
        const auto* data = parameter(answer.key);
        if (!data) continue;
        answer.allowPrevious = allowPreviousToPlay(data, false);
        // An answer gets either a rotation or a single block, never both; a key with no data
        // leaves both null, and its tap plays nothing.
        if (data->contains("sets")) {
            answer.rotation = initInteractionModel(*data);
        } else {
            answer.single = std::make_shared<InteractiveSequencesModel>(*data);
            checkInteractionUniqueID(*answer.single);
        }
    }
}

CountWatcherComponent::~CountWatcherComponent() = default;

CountWatcherComponent::Progress CountWatcherComponent::progressOf(std::int32_t remaining, std::int32_t numToCollect) {
    if (remaining == 0) return Progress::Complete;
    // With 5 to collect, 5 remaining is NotStarted, 3 is InProgress and 0 is Complete.
    if (remaining == numToCollect) return Progress::NotStarted;
    return Progress::InProgress;
}

void CountWatcherComponent::onPress(runtime::Event&) {
    ComponentManager* host = getComponentManager();
    PageView* view = page();
    if (!host || !view || !host->getCounterComponent()) return;
    const auto& answer = _answers[static_cast<std::size_t>(progressOf(host->getCounterComponent()->getCount(), _numToCollect))];
    if (answer.rotation) {
        auto clip = getTargetMovieClip();
        auto block = answer.rotation->setInteraction(clip ? clip->name() : std::string());
        if (block) view->playAnimation(block, answer.allowPrevious);
    } else if (answer.single) {
        const auto& current = view->getCurrentAnimationModel();
        // A tap while this same block is current is ignored instead of starting it over. Rotations
        // have no such check.
        if (current && current->uniqueID() == answer.single->uniqueID()) return;
        view->playAnimation(answer.single, answer.allowPrevious);
    }
}

}  // namespace story
