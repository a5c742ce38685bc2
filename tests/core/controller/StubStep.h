#pragma once
// Stand-in start-up steps: each logs its start and can complete inside its
// start, later on demand, on a core-bus event or after a delay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/controller/sequence/SequenceController.h"
#include "core/events/CoreEventDispatcher.h"

namespace test {

enum class Finish { OnDemand, InStart, OnBusEvent };

struct StepLog {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

class StubStep : public core::SequenceItem {
public:
    StubStep(std::string id, StepLog& log, Finish finish = Finish::OnDemand, double delay = 0, int progressIndex = -1)
        : core::SequenceItem(std::move(id)), _log(log), _finish(finish), _delay(delay) {
        _progressIndex = progressIndex;
        if (_finish == Finish::OnBusEvent)
            core::CoreEventDispatcher::addEventListener("GO_" + this->id(),
                                                        runtime::Listener::member(this, &StubStep::onGo));
    }
    void start() override {
        core::SequenceItem::start();
        _log.add("start " + id());
        if (onStart) onStart();
        if (_finish == Finish::InStart) complete(_delay);
    }
    void destroy() override {
        core::CoreEventDispatcher::removeEventListenersOf(this);
        _log.add("destroy " + id());
    }
    void finish() { complete(_delay); }
    std::function<void()> onStart;
    // Completes, then goes on touching its own state, as a real step's
    // handler may after its completion has ended the whole sequence.
    void onGo() {
        complete(_delay);
        _afterComplete = true;
        _log.add("after " + id());
    }

private:
    StepLog& _log;
    Finish _finish;
    double _delay;
    bool _afterComplete = false;
};

// A kind that makes a StubStep and remembers it.
inline core::SequenceItemKind stub(std::string id, StepLog& log, Finish finish = Finish::OnDemand, double delay = 0,
                                   int progressIndex = -1) {
    return [=, &log] { return std::make_shared<StubStep>(id, log, finish, delay, progressIndex); };
}

}  // namespace test
