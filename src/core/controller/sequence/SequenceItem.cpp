/*
 * Keeps a step's life cycle: the ids it still waits for, whether it has started and whether it has
 * completed. Removing the last outstanding id makes checkStart() call start(), and complete() then
 * sends the event from which the id is read back.
 */
#include "core/controller/sequence/SequenceItem.h"

#include <algorithm>
#include <cstring>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ProgressBarEvents.h"

namespace core {

SequenceItem::SequenceItem(std::string id) : _id(std::move(id)) {}

void SequenceItem::start() {
    // Set before a subclass begins its work, so a nested checkStart() cannot start the step twice.
    _started = true;
    reportProgress(ProgressBarEvents::TOTAL_TYPE);
}

void SequenceItem::complete(double delay) {
    if (_completed) return;
    // Set before the dispatch, whose handlers may run at once and read completed().
    _completed = true;
    reportProgress(ProgressBarEvents::COMPLETED_TYPE);
    CoreEventDispatcher::dispatch(completeEvent(), nullptr, delay);
}

void SequenceItem::destroy() {}

void SequenceItem::reportProgress(int column) {
    if (_progressIndex < 0) return;
    CoreEventDispatcher::dispatch(ProgressBarEvents::UPDATE_PROGRESS,
                                  {{"index", _progressIndex}, {"type", column}, {"val", 1}, {"increment", true}});
}

void SequenceItem::addRequiredIds(const std::vector<std::string>& ids) {
    // An empty id list still marks the prerequisites as set.
    if (!_requiredItemIds) _requiredItemIds.emplace();
    for (auto& id : ids) {
        if (id.empty()) continue;
        if (std::find(_requiredItemIds->begin(), _requiredItemIds->end(), id) == _requiredItemIds->end())
            _requiredItemIds->push_back(id);
    }
}

bool SequenceItem::removeRequiredId(const std::string& id) {
    if (!_requiredItemIds) return false;
    auto it = std::find(_requiredItemIds->begin(), _requiredItemIds->end(), id);
    if (it == _requiredItemIds->end()) return false;
    _requiredItemIds->erase(it);
    return true;
}

bool SequenceItem::readyToStart() const { return !_requiredItemIds || _requiredItemIds->empty(); }

void SequenceItem::checkStart() {
    if (!_started && readyToStart()) start();
}

std::string SequenceItem::getIdFromEventId(const std::string& eventName) {
    // "PRELOAD_COMPLETED" gives "PRELOAD"; a name no longer than the suffix gives an empty id.
    static const std::size_t suffix = std::strlen(_EVENT_SUFFIX);
    return eventName.size() > suffix ? eventName.substr(0, eventName.size() - suffix) : std::string();
}

}  // namespace core
