/*
 * Turns modal requests and bus events into dialogs placed in slot containers, and takes them down
 * again. A request enters through showModal, which settles its id, lets filterId change or drop
 * it, and may run a waiting gate action instead; it then either starts a group or goes to
 * showModalById, the step that fills a slot. The back stack, the group list with its current
 * number, and the waiting gate action are shared by these paths and reset when the last counted
 * dialog closes. Bus listeners live only between being added to and removed from the stage, and
 * destroy must run before the base class lets go of the display object.
 */
#include "core/view/holders/modals/CoreModalController.h"

#include "core/utils/HtmlTextUtil.h"

#include <cmath>

#include "core/Main.h"
#include "core/utils/SocialUtils.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/enum/TextSubstitutionEnum.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/view/holders/modals/FormEntries.h"
#include "core/utils/SocialUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/events/TransformGestureEvent.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

// One flag for the whole program rather than one per controller. It falls back to false when all
// dialogs have closed and when a controller is destroyed, so the next way out asks for the gate
// again.
bool CoreModalController::parentalGatePassed = false;

namespace {

using Json = nlohmann::ordered_json;
// Several loops below count down from LOADER or OVERLAY to MAIN to find the uppermost dialog, so
// the numeric order of these slots must stay the same as their drawing order.
constexpr int MAIN = ModalDialog::MAIN_MODAL_INDEX;
constexpr int MESSAGE = ModalDialog::MESSAGE_MODAL_INDEX;
constexpr int DEBUG_LOG = ModalDialog::DEBUG_LOG_INDEX;
constexpr int OVERLAY = ModalDialog::OVERLAY_INDEX;
constexpr int LOADER = ModalDialog::LOADER_INDEX;

// A ready-made list in refs wins over the JSON list, which is parsed only when there is none.
ModalItemList listOf(const ModalParamsDO& request) {
    if (auto list = request.refs.get<ModalItemList>("list")) return *list;
    return modalItemsFromJson(request.list);
}

// Looks for a ready-made item first and builds one from JSON only for a string or an object. Null
// means the request names no item.
ModalGroupItemPtr itemOf(const ModalParamsDO& request) {
    if (auto item = request.refs.get<ModalGroupItem>("item")) return item;
    if (request.item.is_string() || request.item.is_object()) return std::make_shared<ModalGroupItem>(request.item);
    return nullptr;
}

// Leaves the id unset on purpose of the lookup in showModal, which asks the item for its id when
// the request is shown.
ModalParamsPtr requestForItem(const ModalGroupItemPtr& item) {
    auto request = std::make_shared<ModalParamsDO>();
    request->refs.set("item", item);
    return request;
}

// Seconds; anything but a finite number counts as no fade.
double fadeTimeOf(const Json& data) {
    auto it = data.find("fadeTime");
    if (it == data.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // A negative finite number passes through here; the callers fade only for values above 0, so
    // it ends up as no fade too.
    return std::isfinite(v) ? v : 0;
}

// Null when no application is running. Callers must check it: fade then finishes at once, and
// destroy has no tweens to stop.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

CoreModalController::CoreModalController() = default;

void CoreModalController::setDisplayObject(runtime::DisplayObjectPtr displayObject) {
    CoreDisplayObjectContainerHolder::setDisplayObject(std::move(displayObject));
    if (!doc) return;
    // Containers are added in slot order, so each one is drawn above those before it whatever
    // order dialogs open in later. Without doc they stay null, and code using them has to check.
    for (int slot = 0; slot < ModalDialog::MODAL_TYPE_LEN; ++slot) {
        _containers[slot] = runtime::Sprite::create();
        _containers[slot]->setName("modals_" + std::to_string(slot));
        doc->addChild(_containers[slot]);
    }
}

void CoreModalController::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    addBusListeners();
}

void CoreModalController::onRemovedFromStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onRemovedFromStage(event);
    removeBusListeners();
}

void CoreModalController::addBusListeners() {
    // Being added to the stage twice without a removal would otherwise register every handler
    // again and run it twice for each event.
    if (_listening) return;
    _listening = true;
    using runtime::Listener;
    CoreEventDispatcher::addEventListener(ModalEvents::CLOSE_MODAL, Listener::member(this, &CoreModalController::onCloseModal));
    CoreEventDispatcher::addEventListener(ModalEvents::SHOW_LOADER, Listener::member(this, &CoreModalController::onShowLoader));
    CoreEventDispatcher::addEventListener(ModalEvents::HIDE_LOADER, Listener::member(this, &CoreModalController::onHideLoader));
    CoreEventDispatcher::addEventListener(ModalEvents::CLOSE_OVERLAY, Listener::member(this, &CoreModalController::onCloseOverlay));
    CoreEventDispatcher::addEventListener(ModalEvents::TRANSITION_TO_INTRO,
                                          Listener::member(this, &CoreModalController::onTransitionToIntro));
    CoreEventDispatcher::addEventListener(ModalEvents::CLOSE_ALL_MODALS,
                                          Listener::member(this, &CoreModalController::onCloseAllModals));
    CoreEventDispatcher::addEventListener(ModalEvents::CLOSE_MESSAGE_MODALS,
                                          Listener::member(this, &CoreModalController::onCloseMessageModals));
    CoreEventDispatcher::addEventListener(ModalEvents::BACK_PREV_MODAL, Listener::member(this, &CoreModalController::onBackPrevModal));
    CoreEventDispatcher::addEventListener(ModalEvents::SEND_MODAL_ANX_DATA, Listener::member(this, &CoreModalController::onSendAnxData));
    CoreEventDispatcher::addEventListener(ModalEvents::MODAL_BTTN_CLICKED,
                                          Listener::member(this, &CoreModalController::onModalBttnClicked));
    CoreEventDispatcher::addEventListener(ModalEvents::SHOW_PARENTAL_GATE_MODAL,
                                          Listener::member(this, &CoreModalController::onShowParentalGate));
    CoreEventDispatcher::addEventListener(ModalEvents::OPEN_EXTERNAL_URL,
                                          Listener::member(this, &CoreModalController::onOpenExternalUrl));
    CoreEventDispatcher::addEventListener(ModalEvents::OPEN_MAIL_DOC, Listener::member(this, &CoreModalController::onOpenMailDoc));
    CoreEventDispatcher::addEventListener(AppEvents::ON_GESTURE, Listener::member(this, &CoreModalController::onGesture));
}

void CoreModalController::removeBusListeners() {
    _listening = false;
    // Removes by owner, so a listener added to the list above needs no matching line here.
    CoreEventDispatcher::removeEventListenersOf(this);
}

// --- showing -----------------------------------------------------------------------------

void CoreModalController::showModal(const ModalParamsPtr& given) {
    if (!given) return;
    std::string id = given->id;
    // The id comes from the request itself, else from the first list entry, else from the single
    // item. With none of these the request is dropped without any event.
    if (id.empty()) {
        auto items = listOf(*given);
        if (!items.empty()) id = items.front()->getId();
        else if (auto item = itemOf(*given)) id = item->getId();
    }
    if (id.empty()) return;
    // Written back before filtering, because filterId and the back stack both read the id from the
    // request.
    given->id = id;
    // The hook may hand back a different request, for example one for another dialog, or null to
    // show nothing. From here on only the filtered request counts.
    ModalParamsPtr request = filterId(given);
    if (!request) return;
    // The action stays stored while its gate dialog is open. Once the gate is passed, the next
    // request to get this far runs the action and is not shown itself.
    if (auto callback = request->refs.callback("callback")) _postParentalGateCallback = callback;
    if (_postParentalGateCallback && parentalGatePassed) {
        // The member is emptied before the call because the action may come back into showModal,
        // as advanceSequenceWithChoice does. Were it still set, that inner call would run the
        // action again instead of showing its dialog.
        auto action = std::move(_postParentalGateCallback);
        _postParentalGateCallback = nullptr;
        action();
        return;
    }
    auto items = listOf(*request);
    // A list of two or more comes back into showModal one item at a time, in requests that carry
    // an item and no list, so the recursion ends there.
    if (!items.empty()) startModalGroup(items, request->listIndex);
    else showModalById(request);
}

void CoreModalController::showModalById(const ModalParamsPtr& request) {
    const std::string id = request->id;
    if (id.empty()) return;
    // A request taken from the back stack carries the group number written when it was pushed, so
    // going back also returns to its group. Zero keeps the current group.
    if (request->groupsIndex != 0) _curModalGroupsIndex = request->groupsIndex;
    if (id != ModalIds::LOADER_ID && id != ModalIds::OB_TAG_LINE_OVERLAY_ID) CoreEventDispatcher::dispatch(AppEvents::MODAL_OPEN);
    // While this is set, closeModalByIndex does not announce that all dialogs are closed, although
    // the old dialog goes before the new one is in its slot. Every early exit below has to lower
    // it again, or modalOpen would go on answering true.
    _modalOpening = true;
    sendAnxModalData(id);
    if (request->closeOpen) closeAllModals();
    auto record = ModalAndCopyDTO::getModalData(id);
    if (!record) {
        _modalOpening = false;
        return;
    }
    const int type = record->type();
    // A negative type is treated as a data error and thrown, with the opening flag lowered first.
    if (type < 0) {
        _modalOpening = false;
        throw std::runtime_error("bad modal type for id '" + id + "'");
    }
    if (type >= ModalDialog::MODAL_TYPE_LEN) {
        // Only server copy can carry such a type; no slot exists for it.
        _modalOpening = false;
        runtime::logLine("[ CoreModalController ] no slot for type " + std::to_string(type) + " of '" + id + "'");
        return;
    }
    // Must come before showBack is worked out: with the history gone, the new dialog gets no back
    // button.
    if (request->clearStack) {
        _modalStack.clear();
        destroyModalGroup();
    }
    // Pruning, the back button and the push depend on this order. The dialog's old entry goes
    // first, then showBack looks at what is left, and only then is the new entry pushed. A first
    // tracked dialog on an empty stack therefore gets no back button, since its own entry does not
    // count.
    pruneStack(id, request->pruneStack);
    const bool showBack = canGoBackToPrevModal(*record);

    int slot = type;
    // A tracked MAIN dialog enters the history and replaces both the message and the main dialog.
    // An untracked one goes into the MESSAGE slot instead, so the main dialog under it stays open
    // and reappears when it closes. The dialog is still made with its own type, which is why type
    // and slot are kept apart below.
    if (type == MAIN && record->track()) {
        request->groupsIndex = _curModalGroupsIndex;
        _modalStack.push_back(request);
        closeModalByIndex(MESSAGE);
        closeModalByIndex(MAIN);
    } else if (type == MAIN) {
        closeModalByIndex(MESSAGE);
        if (request->clearStack) closeModalByIndex(MAIN);
        slot = MESSAGE;
    } else if (type == MESSAGE) {
        if (request->clearStack) closeModalByIndex(MAIN);
        closeModalByIndex(MESSAGE);
    } else {
        // Replacing a loader by another one passes here and sends no LOADER_HIDDEN, because
        // closeModalByIndex leaves that event to hideLoaderMC.
        closeModalByIndex(slot);
    }
    if (slot == MESSAGE) {
        CoreEventDispatcher::dispatch(ModalEvents::MESSAGE_MODAL_OPENED);
        // Closing an old message hides the loader only if there was a message to close, so it is
        // hidden here for the case of an empty slot.
        hideLoaderMC();
    }

    std::map<std::string, std::string> subs;
    if (request->textSubs.is_object())
        for (auto it = request->textSubs.begin(); it != request->textSubs.end(); ++it)
            if (it->is_string()) subs[it.key()] = it->get<std::string>();
    // Set after the loop, so the request's message and the typed email replace entries of textSubs
    // that use the same keys.
    subs[TextSubstitutionEnum::MESSAGE] = request->message;
    subs[TextSubstitutionEnum::ENTERED_EMAIL] = FormEntries::typed().enteredEmail;
    for (const auto& [key, value] : subs) HtmlTextUtil::setSubstitution(key, value);

    auto group = modalGroup();
    const bool inGroup = group && group->getIndexFromId(id) >= 0;
    // The group follows the dialog, not the other way round: stepping, swiping and going back all
    // move its position here, by id.
    if (inGroup) group->setIndex(group->getIndexFromId(id));
    // A loader left from before the sequence would cover its screen.
    if (inGroup) hideLoaderMC();

    auto dialog = ModalDialog::make(type);
    dialog->setDialogById(id, showBack, request->allowClose);
    if (id == ModalIds::LOADER_ID) {
        // The height is chosen once, when the loader opens: 670 if the overlay is up at that
        // moment, else 450.
        if (auto spinner = dialog->getChildByName("bttn_0"))
            spinner->setY(_curModals[OVERLAY] ? LOADER_Y_OVER_OVERLAY : LOADER_Y);
        dialog->setBlocker(!request->allowInteraction, inBook());
    }
    if (_containers[slot]) _containers[slot]->addChild(dialog->view);
    _curModals[slot] = dialog;
    // Has to follow the slot assignment, since it hands out focus by reading the slots.
    setModalFocus();
    if (type == MAIN) CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"showModals", true}});
    _modalOpening = false;
    if (inGroup) dialog->setPagination(group->index(), group->length(), group->canGo(-1), group->canGo(1));
}

// Takes earlier entries of the same dialog off the stack, walking from the top down so that
// indexes still to be visited stay valid. With stack A, B, C and id A, the plain form removes A
// and leaves B, C; pruneAll removes the range from A up to bound, here 3, and leaves nothing. Each
// untracked entry met above the match lowers bound by one.
void CoreModalController::pruneStack(const std::string& id, bool pruneAll) {
    std::size_t bound = _modalStack.size();
    for (std::size_t i = _modalStack.size(); i-- > 0;) {
        const std::string& entryId = _modalStack[i]->id;
        if (idsSameKind(entryId, id)) {
            // The max keeps the range at least one entry long, so the match itself goes even when
            // bound has sunk to its index or below.
            if (pruneAll) _modalStack.erase(_modalStack.begin() + i, _modalStack.begin() + std::max(bound, i + 1));
            else _modalStack.erase(_modalStack.begin() + i);
            bound = _modalStack.size();
        } else if (auto record = ModalAndCopyDTO::getModalData(entryId); record && !record->track() && bound > 0) {
            --bound;
        }
    }
}

bool CoreModalController::canGoBackToPrevModal(const ModalData& record) const {
    // Meaningful only between pruning and pushing in showModalById; after the push the stack is
    // never empty for a tracked dialog.
    return record.type() == MAIN && !_modalStack.empty();
}

// --- closing ------------------------------------------------------------------------------

bool CoreModalController::removeModalByIndex(int slot) {
    auto dialog = _curModals[slot];
    if (!dialog) return false;
    // The slot is emptied before the dialog is destroyed, so code reached from destroy finds it
    // free; the local pointer keeps the dialog alive until then. No closing event is sent from
    // here, which is what sets this apart from closeModalByIndex.
    _curModals[slot] = nullptr;
    if (_containers[slot] && dialog->view) _containers[slot]->removeChild(dialog->view.get());
    dialog->destroy();
    return true;
}

bool CoreModalController::closeModalByIndex(int slot, bool removeStackEntry) {
    if (slot < 0 || slot >= ModalDialog::MODAL_TYPE_LEN) return false;
    auto dialog = _curModals[slot];
    if (!dialog) return false;
    // Copied now, because the id is still needed after the dialog has been destroyed.
    const std::string id = dialog->id();
    removeModalByIndex(slot);
    // A gate closed before its action has run takes the action with it, so it cannot fire on some
    // later request.
    if (id == PARENTAL_GATE_ID) _postParentalGateCallback = nullptr;
    if (removeStackEntry) {
        // Compares the exact id, not idsSameKind, and removes one entry at most.
        for (auto it = _modalStack.begin(); it != _modalStack.end(); ++it)
            if ((*it)->id == id) {
                _modalStack.erase(it);
                break;
            }
    }
    if (slot != LOADER) hideLoaderMC();
    if (slot == MESSAGE) CoreEventDispatcher::dispatch(ModalEvents::MESSAGE_MODAL_CLOSED);
    setModalFocus();
    // The overlay and the loader do not keep the layer open, but a remaining stack entry does. A
    // tracked dialog closed without removeStackEntry therefore sends no announcement.
    if (_modalStack.empty() && !_modalOpening && !_curModals[MAIN] && !_curModals[MESSAGE] && !_curModals[DEBUG_LOG])
        dispatchClosedAllModals();
    return true;
}

bool CoreModalController::closeModalById(const std::string& id, bool clearStack) {
    // The stack is cleared even when no open dialog has this id.
    if (clearStack) _modalStack.clear();
    for (int slot = ModalDialog::MODAL_TYPE_LEN; slot-- > 0;)
        if (_curModals[slot] && _curModals[slot]->id() == id) return closeModalByIndex(slot, true);
    return false;
}

void CoreModalController::closeTopModal() {
    hideLoaderMC();
    // The loader is already gone here, so the search starts at the overlay: with both an overlay
    // and a main dialog up, one call closes the overlay alone.
    for (int slot = OVERLAY; slot >= MAIN; --slot)
        if (_curModals[slot]) {
            closeModalByIndex(slot, true);
            return;
        }
}

void CoreModalController::closeAllModals() {
    _modalStack.clear();
    // The overlay is not in this list and stays up until it is closed on its own.
    for (int slot : {MAIN, MESSAGE, DEBUG_LOG, LOADER}) closeModalByIndex(slot, true);
}

void CoreModalController::dispatchClosedAllModals() {
    // endOnboarding sends SHOW_ONBOARDING_COMPLETE itself, so both branches send it.
    if (_onboardingActive) endOnboarding();
    else CoreEventDispatcher::dispatch(AppEvents::SHOW_ONBOARDING_COMPLETE);
    CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
    hideLoaderMC();
    _modalStack.clear();
    _postParentalGateCallback = nullptr;
    parentalGatePassed = false;
    // Entries may be null, since destroyModalGroup empties a place without removing it.
    for (auto& group : _modalGroups)
        if (group) group->destroy();
    _modalGroups.clear();
    _curModalGroupsIndex = 0;
    // Sent last, so that listeners find the stack, the groups and the gate flag already reset.
    CoreEventDispatcher::dispatch(AppEvents::MODAL_CLOSED_ALL);
}

void CoreModalController::endOnboarding() {
    if (_onboardingActive) {
        // Lowered before the overlay is shown, so a further call sends the event again but does
        // not bring up the overlay a second time.
        _onboardingActive = false;
        if (bookClosed()) {
            auto overlay = std::make_shared<ModalParamsDO>();
            overlay->id = ModalIds::OB_TAG_LINE_OVERLAY_ID;
            showModal(overlay);
        }
    }
    CoreEventDispatcher::dispatch(AppEvents::SHOW_ONBOARDING_COMPLETE);
}

void CoreModalController::backToPrevModal(bool clearStack, bool clearTop) {
    // An open message takes the whole step: it is closed, and neither argument has any effect.
    if (auto message = _curModals[MESSAGE]) {
        closeModalById(message->id());
        return;
    }
    // An untracked dialog pushed no entry, so popping the top would skip the screen the user
    // should return to.
    if (auto main = _curModals[MAIN]; main && main->data() && !main->data()->track()) clearTop = false;
    // The top entry belongs to the dialog on screen. With stack A, B and B showing, this drops B,
    // the next pop yields A, and showing A pushes it back, leaving A. With only A, nothing is left
    // to show and the top dialog closes.
    if (clearTop) popStack();
    if (auto previous = popStack()) showModal(previous);
    else closeTopModal();
    // Runs after the show, so it also drops the entry that the show has just pushed.
    if (clearStack) _modalStack.clear();
}

ModalParamsPtr CoreModalController::popStack() {
    if (_modalStack.empty()) return nullptr;
    auto top = _modalStack.back();
    _modalStack.pop_back();
    return top;
}

ModalDialogPtr CoreModalController::topModal() const {
    // The loader is left out: it does not count as the top dialog.
    for (int slot = OVERLAY; slot >= MAIN; --slot)
        if (_curModals[slot]) return _curModals[slot];
    return nullptr;
}

bool CoreModalController::sequenceScreenOnTop() const {
    auto group = modalGroup();
    auto top = topModal();
    return group && top && group->getIndexFromId(top->id()) >= 0;
}

bool CoreModalController::modalShowingById(const std::string& id) const {
    for (auto& dialog : _curModals)
        if (dialog && dialog->id() == id) return true;
    return false;
}

void CoreModalController::setModalFocus() {
    bool given = false;
    for (int slot = LOADER; slot >= MAIN; --slot) {
        if (!_curModals[slot]) continue;
        // Only the uppermost filled slot gets focus, and an open loader takes it from all the
        // others.
        _curModals[slot]->setFocus(!given);
        given = true;
    }
}

// --- loader -------------------------------------------------------------------------------

void CoreModalController::showLoaderMC(const std::string& message, bool allowInteraction) {
    // The screens of a sequence wait for the reader's tap while the start-up
    // goes on loading behind them: a loader over them would catch the tap
    // meant for a button in plain view.
    if (!allowShowLoader() || sequenceScreenOnTop()) return;
    auto request = std::make_shared<ModalParamsDO>();
    request->id = ModalIds::LOADER_ID;
    request->message = message;
    request->allowInteraction = allowInteraction;
    showModal(request);
}

void CoreModalController::hideLoaderMC() {
    // The event goes out only if a loader was really there, so calling this freely is quiet.
    if (removeModalByIndex(LOADER)) CoreEventDispatcher::dispatch(ModalEvents::LOADER_HIDDEN);
}

// Until a view manager exists the answer is false and no loader appears.
bool CoreModalController::allowShowLoader() { return Main::viewManager && Main::viewManager->allowShowLoader(); }
bool CoreModalController::inBook() { return ViewModes::inBook(); }
bool CoreModalController::bookClosed() { return Main::viewManager && Main::viewManager->bookClosed(); }

// --- state -------------------------------------------------------------------------------

bool CoreModalController::modalOpen(bool countLoader, bool countOverlay) const {
    // Covers the moment during a change of dialogs when the old one is gone and the slot is still
    // empty.
    if (_modalOpening) return true;
    for (int slot = 0; slot < ModalDialog::MODAL_TYPE_LEN; ++slot) {
        if (!_curModals[slot]) continue;
        if (slot == LOADER && !countLoader) continue;
        if (slot == OVERLAY && !countOverlay) continue;
        return true;
    }
    return false;
}

std::string CoreModalController::getCurrentModalId() const {
    // The main dialog is named first, even while a message covers it.
    if (_curModals[MAIN]) return _curModals[MAIN]->id();
    if (_curModals[MESSAGE]) return _curModals[MESSAGE]->id();
    return "";
}

std::vector<std::string> CoreModalController::stackIds() const {
    std::vector<std::string> ids;
    for (auto& entry : _modalStack) ids.push_back(entry->id);
    return ids;
}

// --- groups ------------------------------------------------------------------------------

std::shared_ptr<ModalGroup> CoreModalController::modalGroup() const {
    // Group numbers start at 1, so number 2 is entry 1 of the vector, and 0 means no group. The
    // result can also be null for a number whose group has been destroyed.
    if (_curModalGroupsIndex <= 0 || _curModalGroupsIndex > static_cast<int>(_modalGroups.size())) return nullptr;
    return _modalGroups[_curModalGroupsIndex - 1];
}

bool CoreModalController::groupHas(const std::string& id) const {
    auto group = modalGroup();
    return group && group->getIndexFromId(id) >= 0;
}

void CoreModalController::startModalGroup(const ModalItemList& items, int startIndex) {
    if (items.size() == 1) {
        // A single step is no group: it goes straight to placing, past the filter.
        auto request = std::make_shared<ModalParamsDO>();
        request->id = items.front()->getId();
        showModalById(request);
        return;
    }
    // An empty sequence counts as finished straight away.
    if (items.empty()) {
        CoreEventDispatcher::dispatch(AppEvents::SHOW_ONBOARDING_COMPLETE);
        return;
    }
    auto group = std::make_shared<ModalGroup>();
    group->setData(items, startIndex);
    _modalGroups.push_back(group);
    _curModalGroupsIndex = static_cast<int>(_modalGroups.size());
    // A step of 0 fetches the item at the start index without moving on.
    if (auto item = group->navigate(0)) showModal(requestForItem(item));
}

bool CoreModalController::navigateModalGroup(int delta) {
    auto group = modalGroup();
    if (!group) return false;
    auto item = group->getItem(delta);
    if (!item) return false;
    // The group's position is not changed here. showModalById sets it once the screen is really
    // being placed, so a request that filterId drops leaves the group where it was.
    showModal(requestForItem(item));
    return true;
}

bool CoreModalController::advanceSequenceWithChoice(const std::string& bttnId) {
    auto group = modalGroup();
    if (!group) return false;
    auto next = group->getItem(1);
    // A simple item has no choice for the button to decide, so it is not handled here.
    if (!next || next->simple()) return false;
    const std::string target = next->getId(bttnId);
    // Tries the target id on filterId without showing anything. If the same id comes back, the way
    // is free and the group moves on.
    auto probe = std::make_shared<ModalParamsDO>();
    probe->id = target;
    auto filtered = filterId(probe);
    if (filtered && filtered->id == target) {
        navigateModalGroup(1);
        return true;
    }
    // The action is stored in the controller itself; a strong pointer in it would make a cycle and
    // keep the controller alive for good.
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    _postParentalGateCallback = [self, bttnId] {
        if (auto controller = std::static_pointer_cast<CoreModalController>(self.lock()))
            controller->advanceSequenceWithChoice(bttnId);
    };
    // The filter did not let the target through, so this shows whatever it puts in its place. The
    // stored action repeats the same choice later, and false tells the caller that the sequence
    // has not moved yet.
    showModal(requestForItem(next));
    return false;
}

void CoreModalController::destroyModalGroup() {
    if (auto group = modalGroup()) {
        group->destroy();
        // Emptied rather than erased, because stack entries hold group numbers, and erasing would
        // shift those of later groups.
        _modalGroups[_curModalGroupsIndex - 1] = nullptr;
    }
    _curModalGroupsIndex = 0;
}

// --- bus handlers ------------------------------------------------------------------------

void CoreModalController::onCloseModal() { closeTopModal(); }

void CoreModalController::onShowLoader(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    std::string message;
    if (e && e->data.contains("message") && e->data["message"].is_string()) message = e->data["message"].get<std::string>();
    showLoaderMC(message);
}

void CoreModalController::fade(int slot, double seconds, std::function<void()> done) {
    auto* engine = tweens();
    auto target = _containers[slot];
    // Without an engine or a container there is nothing to animate, but the completion still has
    // to run, or the dialog would stay open.
    if (!engine || !target) {
        done();
        return;
    }
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    engine->to(target, seconds, runtime::TweenVars().alpha(0).onComplete([self, target, done] {
        // A controller destroyed during the fade calls nothing back.
        if (!self.lock()) return;
        // The dialog is removed first and the container made opaque afterwards. The other order
        // could flash the old dialog, and leaving alpha at 0 would hide the next dialog in this
        // slot, as containers are reused.
        done();
        target->setAlpha(1);
    }));
}

void CoreModalController::onCloseOverlay(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    const double fadeTime = e ? fadeTimeOf(e->data) : 0;
    auto onComplete = e ? e->refs.callback("onComplete") : std::function<void()>();
    // Sent before the fade starts, so the main view is already there as the card fades out.
    CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
    // A fade without a completion fades too: the intro's start lets the card go softly.
    if (fadeTime > 0) {
        std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
        fade(OVERLAY, fadeTime, [self, onComplete] {
            if (auto controller = std::static_pointer_cast<CoreModalController>(self.lock()))
                controller->removeModalByIndex(OVERLAY);
            if (onComplete) onComplete();
        });
    } else {
        removeModalByIndex(OVERLAY);
    }
}

void CoreModalController::onTransitionToIntro(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    const double fadeTime = e ? fadeTimeOf(e->data) : 0;
    auto onComplete = e ? e->refs.callback("onComplete") : std::function<void()>();
    CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    auto finish = [self, onComplete] {
        auto controller = std::static_pointer_cast<CoreModalController>(self.lock());
        // Once the controller is gone, neither the closing nor the caller's completion runs.
        if (!controller) return;
        controller->closeAllModals();
        if (onComplete) onComplete();
        else controller->endOnboarding();
    };
    // Only the MESSAGE container fades; dialogs in the other slots stay as they are until finish
    // closes them.
    if (fadeTime > 0) fade(MESSAGE, fadeTime, finish);
    else finish();
}

void CoreModalController::onBackPrevModal(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    bool clearStack = false, clearTop = true;
    // The two flags are read differently: clearStack accepts any value and asks falseLike, while
    // clearTop changes only for a real boolean and otherwise stays true.
    if (e && e->data.contains("clearStack")) clearStack = !ModalData::falseLike(e->data["clearStack"]);
    if (e && e->data.contains("clearTop") && e->data["clearTop"].is_boolean()) clearTop = e->data["clearTop"].get<bool>();
    backToPrevModal(clearStack, clearTop);
}

void CoreModalController::onSendAnxData(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e) return;
    auto text = [&](const char* key) {
        // A missing key and a value that is not a string both give an empty string.
        return e->data.contains(key) && e->data[key].is_string() ? e->data[key].get<std::string>() : std::string();
    };
    sendAnxModalData(text("Id"), text("action"), text("label"));
}

void CoreModalController::onModalBttnClicked(runtime::Event& event) {
    if (auto* e = event.as<GenericDataEvent>()) modalBttnClicked(*e);
}

void CoreModalController::onShowParentalGate(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    auto request = std::make_shared<ModalParamsDO>(e ? e->data : Json::object());
    // The refs carry the callback to run after the gate, so they must go along with the data. The
    // id is set last and overrides one in the data.
    if (e) request->refs = e->refs;
    request->id = PARENTAL_GATE_ID;
    showModal(request);
}

void CoreModalController::onGesture(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e) return;
    auto gesture = e->refs.get<runtime::TransformGestureEvent>("gestureEvent");
    if (!gesture || gesture->offsetX == 0) return;
    // A swipe counts only when a group screen is in the main slot with no message over it.
    if (!_curModals[MAIN] || _curModals[MESSAGE] || !groupHas(_curModals[MAIN]->id())) return;
    // A positive offset goes back one screen, a negative one goes forward.
    navigateModalGroup(gesture->offsetX > 0 ? -1 : 1);
}

void CoreModalController::openExternal(const std::string& url) { SocialUtils::openExternalUrl(url); }
void CoreModalController::openMail(const Json& mail) { SocialUtils::openMailDoc(mail); }

void CoreModalController::leaveAppAfterGate(std::function<void(CoreModalController&)> leave) {
    // Every way out of the app goes through the gate: this is the action
    // the gate runs once passed, at once when it already has been.
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    auto request = std::make_shared<ModalParamsDO>();
    request->id = PARENTAL_GATE_ID;
    // The action gets the controller as an argument, so callers need not capture it and cannot
    // keep it alive by doing so.
    request->refs.setCallback("callback", [self, leave = std::move(leave)] {
        if (auto controller = std::static_pointer_cast<CoreModalController>(self.lock())) leave(*controller);
    });
    showModal(request);
}

void CoreModalController::onOpenExternalUrl(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e || !e->data.is_object() || !e->data.contains("link") || !e->data["link"].is_string()) return;
    // The address is copied out of the event, because the action may run long after the event is
    // gone.
    leaveAppAfterGate([url = e->data["link"].get<std::string>()](CoreModalController& c) { c.openExternal(url); });
}

void CoreModalController::onOpenMailDoc(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    // Data that is missing or not an object becomes an empty object, and the mail request still
    // goes through the gate.
    leaveAppAfterGate([mail = e && e->data.is_object() ? e->data : Json::object()](CoreModalController& c) {
        c.openMail(mail);
    });
}

void CoreModalController::destroy() {
    removeBusListeners();
    _modalStack.clear();
    // Uses the silent removal, so tearing down does not announce closed dialogs or start the end
    // of the onboarding.
    for (int slot = 0; slot < ModalDialog::MODAL_TYPE_LEN; ++slot) removeModalByIndex(slot);
    parentalGatePassed = false;
    _postParentalGateCallback = nullptr;
    _paramsPendingGatePass = nullptr;
    _modalGroups.clear();
    _curModalGroupsIndex = 0;
    auto* engine = tweens();
    for (auto& container : _containers) {
        // A fade still running would call back into a controller that is gone.
        if (container && engine) engine->killTweensOf(container.get());
        if (container && doc) doc->removeChild(container.get());
        container = nullptr;
    }
    // Comes last, since the loop above still needs doc to take the containers out.
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
