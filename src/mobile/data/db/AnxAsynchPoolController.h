#pragma once
#include <memory>

#include "runtime/core/Singleton.h"
#include "mobile/data/db/GenericAsyncDbPoolController.h"

namespace mobile {

// The pool controller of the analytics database "data/anxDb.sqlite"; it
// lasts as long as the process.
class AnxAsynchPoolController : public GenericAsyncDbPoolController {
public:
    explicit AnxAsynchPoolController(runtime::SingletonKey<AnxAsynchPoolController>) {}
    static AnxAsynchPoolController& getInstance();
    static bool isActivated();
    static void destroySingleton();

    // Destroys the pools and clears the instance; access objects that still
    // hold this controller keep a working, empty one.
    void destroy() override;

private:
    static std::shared_ptr<AnxAsynchPoolController> _instance;
};

}  // namespace mobile
