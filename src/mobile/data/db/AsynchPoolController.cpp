#include "mobile/data/db/AsynchPoolController.h"

#include "runtime/core/Attachments.h"

namespace mobile {

std::shared_ptr<AsynchPoolController> AsynchPoolController::_instance;

AsynchPoolController& AsynchPoolController::getInstance() {
    if (!_instance) {
        _instance = std::make_shared<AsynchPoolController>(runtime::SingletonKey<AsynchPoolController>());
        runtime::Attachments::attach(_instance.get(), "AsynchPoolController", destroySingleton);
    }
    return *_instance;
}

bool AsynchPoolController::isActivated() { return _instance != nullptr; }

void AsynchPoolController::destroySingleton() {
    if (auto instance = _instance) instance->destroy();
}

void AsynchPoolController::destroy() {
    GenericAsyncDbPoolController::destroy();
    if (_instance.get() != this) return;
    runtime::Attachments::detach(this);
    _instance.reset();
}

}  // namespace mobile
