#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "runtime/core/LifeToken.h"

namespace core {

// Base of the start-up steps. A step starts once its prerequisites have
// completed and announces its own completion on the core bus as its id
// followed by "_COMPLETED". Steps are shared-owned so that one can finish
// the whole sequence from inside its own call and still unwind.
class SequenceItem : public std::enable_shared_from_this<SequenceItem>, public runtime::LifeToken {
public:
    static constexpr const char* _EVENT_SUFFIX = "_COMPLETED";

    explicit SequenceItem(std::string id);
    virtual ~SequenceItem() = default;
    SequenceItem(const SequenceItem&) = delete;
    SequenceItem& operator=(const SequenceItem&) = delete;

    const std::string& id() const { return _id; }
    std::string completeEvent() const { return _id + _EVENT_SUFFIX; }
    bool started() const { return _started; }
    bool completed() const { return _completed; }
    int progressIndex() const { return _progressIndex; }
    // Prerequisites that have not completed yet; unset before the first
    // addRequiredIds.
    const std::optional<std::vector<std::string>>& requiredItemIds() const { return _requiredItemIds; }
    bool noRequiredIdsSet() const { return !_requiredItemIds.has_value(); }

    // Subclasses call the base first, then begin their work.
    virtual void start();
    // Subclasses release what they hold.
    virtual void destroy();

    // Adds each id that is neither empty nor already listed.
    void addRequiredIds(const std::vector<std::string>& ids);
    // True when the id was outstanding.
    bool removeRequiredId(const std::string& id);
    bool readyToStart() const;
    // Starts the step when it has not started and is ready.
    void checkStart();

    // The event name without its last ten characters (the suffix's length);
    // the suffix itself is not checked.
    static std::string getIdFromEventId(const std::string& eventName);

protected:
    // Acts once: marks the step completed, reports to the progress bar and
    // sends the completion event after `delay` seconds. Overrides remove their
    // own listeners and finish their work, then call the base. The completion
    // may end the sequence and release this step: a caller that is not itself
    // a core-bus handler touches nothing of the step after it.
    virtual void complete(double delay = 0);

    // Stage of the start-up progress bar this step reports to; -1: none.
    int _progressIndex = -1;

private:
    void reportProgress(int column);

    std::string _id;
    std::optional<std::vector<std::string>> _requiredItemIds;
    bool _started = false;
    bool _completed = false;
};

}  // namespace core
