#pragma once
#include "core/controller/sequence/SequenceItem.h"

namespace core {

// The start-up step "CHECK_SESSION": it reads the stored user and checks or
// opens the session (UserProfileImpl.startUserFlow), and completes on the
// first FINISH_INTRO, which it hears from its creation on. FINISH_INTRO
// comes from the session flow controller offline, from the login
// controller after a successful session reply, and from the login service
// after a failed one.
class CheckSessionSI : public SequenceItem {
public:
    static constexpr const char* ID = "CHECK_SESSION";

    CheckSessionSI();
    ~CheckSessionSI() override;

    void start() override;
    void destroy() override;

private:
    void onFinishIntro();
};

}  // namespace core
