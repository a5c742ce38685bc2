/*
 * Holds the one shared pool controller for the analytics database, created on first use and given
 * its database name before anyone receives it.
 */
#include "mobile/data/db/AnxAsynchPoolController.h"

#include "mobile/data/db/AnxSynchronousConnectionFactory.h"
#include "runtime/core/Attachments.h"

namespace mobile {

std::shared_ptr<AnxAsynchPoolController> AnxAsynchPoolController::_instance;

AnxAsynchPoolController& AnxAsynchPoolController::getInstance() {
    if (!_instance) {
        _instance = std::make_shared<AnxAsynchPoolController>(runtime::SingletonKey<AnxAsynchPoolController>());
        _instance->setDbName(AnxSynchronousConnectionFactory::DB_NAME);
        runtime::Attachments::attach(_instance.get(), "AnxAsynchPoolController", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

bool AnxAsynchPoolController::isActivated() { return _instance != nullptr; }

void AnxAsynchPoolController::destroySingleton() {
    // The local copy keeps the object alive while destroy() clears _instance.
    if (auto instance = _instance) instance->destroy();
}

void AnxAsynchPoolController::destroy() {
    GenericAsyncDbPoolController::destroy();
    // An object that is no longer the current instance closes its own pools and leaves the
    // singleton alone.
    if (_instance.get() != this) return;
    runtime::Attachments::detach(this);
    // Comes last, since it may drop the final owner.
    _instance.reset();
}

}  // namespace mobile
