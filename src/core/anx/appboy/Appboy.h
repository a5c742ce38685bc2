#pragma once
#include <memory>

#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace core {

class GenericDataEvent;

// The customer-engagement service: a session at every start-up and, after a
// sign-in, the user's id. Lives for the whole run.
class Appboy : public runtime::LifeToken {
public:
    explicit Appboy(SingletonKey<Appboy>);

    static Appboy& getInstance();
    static bool instantiated();
    // Only for tests: the app never destroys it.
    static void destroySingleton();

    // Opens the session. Also listens to sign-ins again when a full reset
    // has cleared the core bus, so the id keeps reaching the service.
    void openSession();

private:
    void listen();
    void onLoginSuccess(GenericDataEvent&);

    static std::unique_ptr<Appboy>& slot();
};

}  // namespace core
