#include "core/controller/sequence/SequenceController.h"

#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "runtime/core/Log.h"

namespace core {

namespace {

runtime::Listener completionListener(SequenceController* controller) {
    return runtime::Listener::member(controller, &SequenceController::receivedEvent);
}

}  // namespace

SequenceController::~SequenceController() {
    if (!_destroyed) destroy();
}

std::shared_ptr<SequenceItem> SequenceController::item(const std::string& id) const {
    auto it = _itemLookup.find(id);
    return it == _itemLookup.end() ? nullptr : it->second;
}

void SequenceController::startSequence(const std::vector<SequenceItemKind>& kinds, const SequencePrerequisites& table,
                                       std::function<void()> callback) {
    if (_started || _destroyed) {
        runtime::logLine("[ SequenceController ] startSequence called again; ignored");
        return;
    }
    _started = true;
    // A step may finish the whole sequence before this returns, and the
    // callback may drop the last owner of this controller.
    auto self = weak_from_this().lock();
    _completeCallback = std::move(callback);
    _sequenceItems.reserve(kinds.size());
    for (auto& kind : kinds) {
        auto step = kind ? kind() : nullptr;
        if (!step) throw std::invalid_argument("SequenceController: a step kind made no step");
        CoreEventDispatcher::addEventListener(step->completeEvent(), completionListener(this));
        _itemLookup[step->id()] = step;
        _sequenceItems.push_back(std::move(step));
    }
    for (std::size_t i = 0; i < _sequenceItems.size(); ++i) {
        auto& step = _sequenceItems[i];
        if (auto entry = table.find(step->id()); entry != table.end())
            step->addRequiredIds(entry->second);
        else
            step->addRequiredIds({i == 0 ? std::string() : _sequenceItems[i - 1]->id()});
    }
    auto steps = _sequenceItems;  // the list is dropped if the sequence ends meanwhile
    for (auto& step : steps) {
        step->checkStart();
        if (_destroyed) return;
    }
}

void SequenceController::receivedEvent(GenericDataEvent& event) {
    if (_destroyed) return;
    auto self = weak_from_this().lock();
    const std::string id = SequenceItem::getIdFromEventId(event.type());
    if (!item(id))
        throw std::runtime_error("SequenceController->receivedEvent called with unrecognized event type: '" +
                                 event.type() + "'");
    CoreEventDispatcher::removeEventListener(event.type(), completionListener(this));

    bool allDone = true;
    auto steps = _sequenceItems;
    for (auto& step : steps) {
        if (!step->completed()) allDone = false;
        if (step->removeRequiredId(id)) {
            step->checkStart();
            // A nested completion may have finished the sequence.
            if (_destroyed) return;
        }
    }
    if (!allDone) return;
    // Moved out first: the callback may destroy this controller, and with it
    // the callback object that is running.
    auto done = std::move(_completeCallback);
    _completeCallback = nullptr;
    if (done) done();
    if (!_destroyed) destroy();
}

void SequenceController::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    // The bus may still hold a snapshot with this controller's handler.
    CoreEventDispatcher::removeEventListenersOf(this);
    auto steps = std::move(_sequenceItems);
    _sequenceItems.clear();
    for (auto& step : steps) {
        step->destroy();
        // A step may be the one whose call is finishing the sequence.
        CoreEventDispatcher::releaseAfterDispatch(step);
        step.reset();
    }
    _itemLookup.clear();
    _completeCallback = nullptr;
}

}  // namespace core
