#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

class GenericDataEvent;

// Makes a step; called without arguments, once per sequence, in list order.
using SequenceItemKind = std::function<std::shared_ptr<SequenceItem>()>;
// Step id to the ids it waits for. A step without an entry waits for the step
// before it in the list; an empty entry means it waits for nothing.
using SequencePrerequisites = std::map<std::string, std::vector<std::string>>;

// Runs a set of steps that depend on each other: each step starts as soon as
// its prerequisites have completed, and the callback runs once every step has
// completed, after which the controller destroys itself. Completions nest
// (a step may complete inside its own start), and any of them may end the
// sequence or destroy the controller; the handling that is still running
// further out then stops touching steps and lookup. Create it shared.
class SequenceController : public std::enable_shared_from_this<SequenceController> {
public:
    SequenceController() = default;
    ~SequenceController();
    SequenceController(const SequenceController&) = delete;
    SequenceController& operator=(const SequenceController&) = delete;

    void startSequence(const std::vector<SequenceItemKind>& kinds, const SequencePrerequisites& table,
                       std::function<void()> callback);
    // Destroys every step, in list order, and drops the lists and the callback.
    void destroy();
    bool destroyed() const { return _destroyed; }

    // The completion handler; throws for an event that names no step.
    void receivedEvent(GenericDataEvent& event);

    const std::vector<std::shared_ptr<SequenceItem>>& items() const { return _sequenceItems; }
    std::shared_ptr<SequenceItem> item(const std::string& id) const;

private:
    std::vector<std::shared_ptr<SequenceItem>> _sequenceItems;
    std::unordered_map<std::string, std::shared_ptr<SequenceItem>> _itemLookup;
    std::function<void()> _completeCallback;
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace core
