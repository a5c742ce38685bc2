#pragma once
#include <memory>
#include <string>
#include <vector>

namespace core {

class ModalParamsDO;
class ModalGroupItem;

// What the screen manager asks of the dialog controller it makes: the
// dialog controller's answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void showModal(const std::shared_ptr<ModalParamsDO>& request) = 0;
    virtual void startModalGroup(const std::vector<std::shared_ptr<ModalGroupItem>>& items, int startIndex = 0) = 0;
    virtual bool modalOpen(bool countLoader = true, bool countOverlay = false) const = 0;
    virtual bool isMessageModalUp() const = 0;
    virtual bool isLoaderShowing() const = 0;
    virtual std::string getCurrentModalId() const = 0;
};

}  // namespace core
