#pragma once
#include <memory>

#include "runtime/core/Singleton.h"
#include "mobile/data/db/GenericAsyncDbPoolController.h"

namespace mobile {

// The pool controller of the main database "pvrDb.sqlite". A full reset
// destroys it; the next use makes a fresh one.
class AsynchPoolController : public GenericAsyncDbPoolController {
public:
    explicit AsynchPoolController(runtime::SingletonKey<AsynchPoolController>) {}
    static AsynchPoolController& getInstance();
    static bool isActivated();
    static void destroySingleton();

    // Destroys the pools and clears the instance; access objects that still
    // hold this controller keep a working, empty one.
    void destroy() override;

private:
    static std::shared_ptr<AsynchPoolController> _instance;
};

}  // namespace mobile
