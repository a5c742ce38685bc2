#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Starts the user flow; completes on FINISH_INTRO, which it hears from its
// construction on, so an early answer completes it before its own start.
class CheckSessionSI : public SequenceItem {
public:
    static constexpr const char* ID = "CHECK_SESSION";

    CheckSessionSI();
    void start() override;
    void destroy() override;

private:
    void onFinishIntro();
};

}  // namespace core
