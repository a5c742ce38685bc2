#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/models/data/ModalGroupItem.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/roles/Dialogs.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "core/view/holders/modals/ModalGroup.h"

namespace core {

class GenericDataEvent;

using ModalParamsPtr = std::shared_ptr<ModalParamsDO>;

// Everything in the modal layer: five slots (main, message, debug log, overlay, loader), each drawn above
// the one before; a back stack of tracked full-screen dialogs; dialog groups; the loader and the
// tag-line overlay. The core bus asks it to close, go back, show the loader and fade out; it announces
// the first dialog opening and the last one closing.
class CoreModalController : public CoreDisplayObjectContainerHolder, public Dialogs {
public:
    static constexpr const char* PARENTAL_GATE_ID = "PARENTAL_GATE_NUMPAD_ID";
    static constexpr double LOADER_Y = 450;
    static constexpr double LOADER_Y_OVER_OVERLAY = 670;

    // True from the passing of the parental gate until every dialog has closed.
    static bool parentalGatePassed;

    std::string className() const override { return "CoreModalController"; }

    // Shows a dialog, starts a group, or runs the action waiting for the gate. Requests stay as given:
    // the back stack keeps the very object and writes the resolved id and group number into it.
    void showModal(const ModalParamsPtr& request) override;
    void startModalGroup(const ModalItemList& items, int startIndex = 0) override;
    bool modalOpen(bool countLoader = true, bool countOverlay = false) const override;
    bool isMessageModalUp() const override { return static_cast<bool>(_curModals[ModalDialog::MESSAGE_MODAL_INDEX]); }
    bool isLoaderShowing() const override { return static_cast<bool>(_curModals[ModalDialog::LOADER_INDEX]); }
    std::string getCurrentModalId() const override;
    std::shared_ptr<ModalGroup> modalGroup() const;

    // Read-only views for the screen manager and tests.
    ModalDialogPtr modalAt(int slot) const { return slot >= 0 && slot < ModalDialog::MODAL_TYPE_LEN ? _curModals[slot] : nullptr; }
    runtime::SpritePtr containerAt(int slot) const { return _containers.at(slot); }
    std::vector<std::string> stackIds() const;

    void destroy() override;

protected:
    CoreModalController();
    void setDisplayObject(runtime::DisplayObjectPtr displayObject) override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

    // Hooks of the derived controller.
    virtual void sendAnxModalData(const std::string& id, const std::string& action = "", const std::string& label = "") {}
    virtual void modalBttnClicked(GenericDataEvent& event) {}
    virtual ModalParamsPtr filterId(const ModalParamsPtr& request) { return request; }
    virtual bool idsSameKind(const std::string& a, const std::string& b) { return a == b; }

    // Outside the app: a web address, or the mail composer.
    virtual void openExternal(const std::string& url);
    virtual void openMail(const nlohmann::ordered_json& mail);
    // Leaves the app only once the parental gate is passed: at once when it
    // already is, else after the gate that this shows.
    void leaveAppAfterGate(std::function<void(CoreModalController&)> leave);

    // What the controller asks of the screen manager.
    virtual bool allowShowLoader();
    virtual bool inBook();
    virtual bool bookClosed();

    bool closeModalById(const std::string& id, bool clearStack = false);
    void closeAllModals();
    bool closeModalByIndex(int slot, bool removeStackEntry = false);
    void closeTopModal();
    void backToPrevModal(bool clearStack = false, bool clearTop = true);
    bool canGoBackToPrevModal(const ModalData& record) const;
    ModalParamsPtr popStack();
    ModalDialogPtr topModal() const;
    // The top dialog is a screen of the current dialog sequence (the onboarding).
    bool sequenceScreenOnTop() const;
    bool modalShowingById(const std::string& id) const;
    void showLoaderMC(const std::string& message = "", bool allowInteraction = false);
    void hideLoaderMC();

    bool navigateModalGroup(int delta);
    bool advanceSequenceWithChoice(const std::string& bttnId);
    void destroyModalGroup();
    // The onboarding's end: the overlay while the book is closed, then SHOW_ONBOARDING_COMPLETE.
    void endOnboarding();

    std::vector<ModalParamsPtr> _modalStack;
    std::function<void()> _postParentalGateCallback;
    ModalParamsPtr _paramsPendingGatePass;
    bool _onboardingActive = false;

private:
    void showModalById(const ModalParamsPtr& request);
    void pruneStack(const std::string& id, bool pruneAll);
    // Removes and destroys the slot's dialog; false when there was none.
    bool removeModalByIndex(int slot);
    void dispatchClosedAllModals();
    void setModalFocus();
    bool groupHas(const std::string& id) const;
    void addBusListeners();
    void removeBusListeners();
    void fade(int slot, double seconds, std::function<void()> done);

    void onCloseModal();
    void onShowLoader(runtime::Event& event);
    void onHideLoader() { hideLoaderMC(); }
    void onCloseOverlay(runtime::Event& event);
    void onTransitionToIntro(runtime::Event& event);
    void onCloseAllModals() { closeAllModals(); }
    void onCloseMessageModals() { closeModalByIndex(ModalDialog::MESSAGE_MODAL_INDEX); }
    void onBackPrevModal(runtime::Event& event);
    void onSendAnxData(runtime::Event& event);
    void onModalBttnClicked(runtime::Event& event);
    void onShowParentalGate(runtime::Event& event);
    void onGesture(runtime::Event& event);
    void onOpenExternalUrl(runtime::Event& event);
    void onOpenMailDoc(runtime::Event& event);

    std::array<ModalDialogPtr, ModalDialog::MODAL_TYPE_LEN> _curModals{};
    std::array<runtime::SpritePtr, ModalDialog::MODAL_TYPE_LEN> _containers{};
    bool _modalOpening = false;
    bool _listening = false;
    std::vector<std::shared_ptr<ModalGroup>> _modalGroups;
    int _curModalGroupsIndex = 0;
};

}  // namespace core
