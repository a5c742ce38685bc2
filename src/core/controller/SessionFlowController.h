#pragma once
#include "runtime/core/LifeToken.h"

namespace core {

// Ends the session check when it found the app offline: hides the loader,
// then lets start-up go on (FINISH_INTRO) or, once start-up has finished,
// asks the application controller to look at the app state again.
class SessionFlowController : public runtime::LifeToken {
public:
    // Listens for SESSION_UPDATED.
    SessionFlowController();
    ~SessionFlowController();
    SessionFlowController(const SessionFlowController&) = delete;
    SessionFlowController& operator=(const SessionFlowController&) = delete;

    void destroy();
    void doSessionFlow();
};

}  // namespace core
