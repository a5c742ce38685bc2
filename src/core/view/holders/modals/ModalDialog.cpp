/*
 * Turns a dialog record into a working screen and reports taps on it as events. setDialogById
 * fetches the record and picks the frame; setUp moves the clip there, and a chain of steps
 * collects in FrameParts which children become holders, before setupChildren makes them together.
 * Children that no step claims stop taking taps. Holders that carry a data key are registered, and
 * getData merges what they return into one object. A tap is not acted on here: the event names the
 * button and the dialog, and the custom object can alter the id when checkButtons is called.
 */
#include "core/view/holders/modals/ModalDialog.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/MiscTextIds.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/AppRoot.h"
#include "core/roles/UserSession.h"
#include "core/utils/ColorUtil.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/modals/ModalButtons.h"
#include "core/view/holders/modals/ModalCustomObject.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Keyboard.h"
#include "runtime/events/KeyboardEvent.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextField.h"
#include "story/utils/ObjectUtils.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;
using runtime::DisplayObjectPtr;

// A missing key, a value of another type and an entry that is no object all read as empty text, so
// callers need to test for nothing else.
std::string textOf(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const Json& entry, const char* key, double fallback = 0) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_number() ? it->get<double>() : fallback;
}

std::shared_ptr<runtime::TextField> asField(const DisplayObjectPtr& object) {
    return std::dynamic_pointer_cast<runtime::TextField>(object);
}

// The custom object's class: the registry's holder for its clss, the base custom object otherwise.
HolderClass customClass(const Json& custom) {
    // The registry has to be filled before the lookup, or a known class name would fall through to
    // the plain base widget.
    ModalClasses::ensureRegistered();
    HolderClass clss = ClassLookup::lookupHolder(textOf(custom, "clss"));
    return clss ? clss : HolderClass::of<ModalCustomObject>("ModalCustomObject");
}

}  // namespace

const char* ModalDialog::symbolFor(int kind) {
    switch (kind) {
        case MAIN_MODAL_INDEX: return "MainDialogsMC";
        case MESSAGE_MODAL_INDEX: return "MessageDialogsMC";
        case DEBUG_LOG_INDEX: return "DebugLogMC";
        case OVERLAY_INDEX: return "OverlayDialogMC";
        // Any kind not listed above gets the loader's art, so the function never returns null.
        default: return "LoaderAnimMC";
    }
}

std::shared_ptr<ModalDialog> ModalDialog::make(int kind) {
    // Without an application, or when the library lacks the symbol, the clip stays null and
    // makeOver supplies an empty one. The dialog then exists, but has no labelled frame for setUp
    // to fill.
    runtime::MovieClipPtr clip;
    if (runtime::Application::current()) {
        auto& domain = runtime::ApplicationDomain::current();
        if (domain.hasDefinition(symbolFor(kind)))
            clip = std::dynamic_pointer_cast<runtime::MovieClip>(domain.instantiate(symbolFor(kind)));
    }
    return makeOver(kind, clip);
}

std::shared_ptr<ModalDialog> ModalDialog::makeOver(int kind, runtime::MovieClipPtr clip) {
    if (!clip) clip = runtime::MovieClip::create();
    clip->setName(std::string("modal_") + std::to_string(kind));
    // Each dialog layout is a frame of the timeline, so the clip must stand still or it would run
    // through them.
    clip->stop();
    return CoreDisplayObjectHolder::create<ModalDialog>(clip, kind);
}

ModalDialog::~ModalDialog() = default;

void ModalDialog::setDialogById(const std::string& id, bool canGoBack, bool allowClose) {
    // The getters and the id change before the record is looked up. An id without a record
    // therefore leaves the dialog with the new id, no data and its parts as they were.
    _dataGetters.clear();
    _modalId = id;
    _data = ModalAndCopyDTO::getModalData(id);
    if (!_data) return;
    if (_data->hideClose()) allowClose = false;
    // A record meant for another kind of dialog is kept as data, but no frame is filled from it.
    if (_data->type() != _kind) return;
    std::string frame = _data->frameLabel();
    // A full-screen id without a layout of its own still gets its close button.
    if (frame.empty() && _kind == MAIN_MODAL_INDEX && mc && mc->frameOfLabel(FALLBACK_FRAME) > 0) {
        frame = FALLBACK_FRAME;
        // This comes after the hideClose check and overrides it: in the fallback frame the close
        // button shows whatever the record says.
        allowClose = true;
    }
    setUp(frame, canGoBack, allowClose);
}

// The frame being filled: its children by instance name, those no part has claimed yet (they end up
// only showing), and the holders to make over the claimed ones.
struct ModalDialog::FrameParts {
    runtime::MovieClip& mc;
    ClickFunc click;
    std::map<std::string, DisplayObjectPtr> unclaimed;
    std::vector<HolderChildParams> list;
    Json custom;
    std::string okChild;

    FrameParts(runtime::MovieClip& clip, ClickFunc onClick) : mc(clip), click(std::move(onClick)) {
        // The snapshot is of the current frame, so the clip has to be on its target frame before
        // this object is built.
        for (int i = 0; i < mc.numChildren(); ++i)
            if (auto object = mc.getChildAt(i)) unclaimed[object->name()] = object;
    }
    DisplayObjectPtr child(const std::string& name) const { return mc.getChildByName(name); }
    void claim(const std::string& name) { unclaimed.erase(name); }
    // Hides prefix<from>, prefix<from+1>... up to the first missing one.
    void hideFrom(const std::string& prefix, std::size_t from) const {
        // The run ends at the first gap: from 2, with slots 2, 3 and 5 in the frame, 2 and 3 are
        // hidden and 5 is not reached.
        for (std::size_t i = from;; ++i) {
            auto c = child(prefix + std::to_string(i));
            if (!c) break;
            c->setVisible(false);
        }
    }
    // The entry completed in place; a class-level handler replaces the dialog's.
    void describe(Json entry, const std::string& name, const char* defaultClass = ModalClassIds::MODAL_BTTN) {
        // The entry is a copy, so filling the gaps leaves the record alone. An empty object is
        // enough for a standard button: its child name becomes the id, which is also what a tap
        // reports.
        if (!entry.is_object()) entry = Json::object();
        if (!entry.contains("clss") || !entry["clss"].is_string()) entry["clss"] = defaultClass;
        if (!entry.contains("id") || !entry["id"].is_string()) entry["id"] = name;
        if (!entry.contains("dataId") || !entry["dataId"].is_string()) entry["dataId"] = name;
        ClickFunc handler = ModalClasses::classClickFunc(entry["clss"].get<std::string>());
        list.emplace_back(name, HolderClassOrInfo(entry), handler ? handler : click);
    }
};

void ModalDialog::setUp(const std::string& frameLabel, bool canGoBack, bool allowClose) {
    // The old holders sit over children of the previous frame, so they are taken down before the
    // clip moves. With an empty or unknown label the method stops after this and the dialog has no
    // parts.
    clearParts();
    ModalClasses::ensureRegistered();
    if (!frameLabel.empty() && mc && mc->frameOfLabel(frameLabel) > 0) {
        mc->gotoAndStop(frameLabel);
        std::weak_ptr<CoreDisplayObjectHolder> weakSelf = weak_from_this();
        // The click function ends up in holders that the dialog owns; a weak reference keeps that
        // from becoming a cycle that is never freed.
        FrameParts parts(*mc, [weakSelf](const ClickInfo& info) {
            if (auto self = std::static_pointer_cast<ModalDialog>(weakSelf.lock())) self->bttnClicked(info);
        });
        describeCustomObject(parts);
        describePagination(parts);
        fillTexts(parts);
        describeButtons(parts);
        // A frame without a back button counts as one that cannot go back, which lets connectParts
        // show the logo.
        if (!describeEdges(parts, allowClose)) canGoBack = false;
        // All claims have to be made by now. A child claimed after this point would already have
        // lost its mouse input.
        freezeUnclaimed(parts);
        // The steps above merely describe; the holders come into being here. connectParts looks
        // them up and buildFooter registers them for getData, so both have to follow.
        setupChildren(parts.list);
        connectParts(parts, canGoBack);
        buildFooter();
    }
    // This comes last so the custom object finds texts, buttons and footer in place. clearParts
    // has emptied the pointer, so it is set here only if a frame was filled.
    if (_customObject) _customObject->postModalSetup(std::static_pointer_cast<ModalDialog>(shared_from_this()));
}

void ModalDialog::clearParts() {
    if (_customObject) _customObject->destroy();
    _customObject.reset();
    // The footer buttons sit in the registry too, so this takes them as well.
    destroyAllChildHolders();
    _footer.clear();
    _defaultBttn.reset();
}

// The custom object goes first, prepared at class level before any text is set.
void ModalDialog::describeCustomObject(FrameParts& parts) {
    parts.custom = _data->customObjectData();
    if (!parts.custom.is_object()) return;
    const std::string customId = textOf(parts.custom, "id");
    // A custom object whose child is missing stops the whole set-up with an exception, whereas a
    // missing button slot is simply passed over.
    if (customId.empty() || !parts.child(customId))
        throw std::runtime_error("setUpCustObj:child not found for id =" + customId);
    parts.claim(customId);
    ModalCustomObject::runStaticInit(textOf(parts.custom, "clss"), *_data);
    parts.list.emplace_back(customId, HolderClassOrInfo(customClass(parts.custom), parts.custom));
}

// The step dots and arrows stay hidden until the dialog is a step of a group.
void ModalDialog::describePagination(FrameParts& parts) {
    auto pagination = parts.child(ModalIds::OB_PAGINATION_ID);
    if (!pagination) return;
    // The dots themselves are not claimed, so they show the step without taking taps; the two
    // arrows are claimed and become buttons.
    pagination->setVisible(false);
    for (const char* name : {ModalIds::OB_NEXT_BTTN_ID, ModalIds::OB_PREV_BTTN_ID}) {
        if (auto arrow = parts.child(name)) {
            parts.claim(name);
            parts.describe(Json{{"id", name}, {"clss", ModalClassIds::MC_BTTN}}, name);
            arrow->setVisible(false);
        }
    }
}

// The background colour, the title and the body texts; a body field in the display font keeps the
// title style and stays even when empty.
void ModalDialog::fillTexts(FrameParts& parts) {
    const ModalData& d = *_data;
    ColorUtil::colorChild(mc.get(), "bg", d.bgColor());
    if (auto title = asField(parts.child("title"))) HtmlTextUtil::setFieldText(title, d.title(), HtmlTextUtil::CSS_INDEX_TITLE);
    const Json texts = d.texts();
    // Fields containing a link are claimed so that the link can be tapped. The others stay
    // unclaimed and lose their mouse input in freezeUnclaimed.
    for (const auto& name : setBodyTexts(texts)) parts.claim(name);
    // Fields numbered beyond the record's texts are hidden: with two texts, hiding starts at
    // text_2. A null or empty list has size 0 and hides them from text_0 on.
    parts.hideFrom("text_", texts.size());
}

// The buttons, the labels and the menu-button groups of the record; slots beyond the record's hide.
void ModalDialog::describeButtons(FrameParts& parts) {
    const ModalData& d = *_data;
    const Json bttns = d.bttns();
    for (std::size_t i = 0; i < bttns.size(); ++i) {
        const std::string name = BUTTON_BASE_NAME + std::to_string(i);
        parts.claim(name);
        auto c = parts.child(name);
        if (!c) continue;
        // A null entry keeps its place in the numbering: for [first, null, third] slot 1 is hidden
        // while the third entry still goes to slot 2.
        if (bttns[i].is_null()) {
            c->setVisible(false);
            continue;
        }
        parts.describe(bttns[i], name);
        // The name of the child is kept, since the holder does not exist yet; connectParts turns
        // it into the button that Enter presses. If several entries use the OK id, the last one
        // counts.
        if (textOf(bttns[i], "id") == ModalIds::OK_BTTN_ID) parts.okChild = name;
    }
    parts.hideFrom(BUTTON_BASE_NAME, bttns.size());
    // Labels take no taps, so they stay unclaimed.
    const Json labels = d.labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string name = "label_" + std::to_string(i);
        if (parts.child(name) && !labels[i].is_null()) parts.describe(labels[i], name);
    }
    parts.hideFrom("label_", labels.size());
    const Json menus = d.menuBttns();
    for (std::size_t g = 0; g < menus.size(); ++g) {
        // A group that is not an array is left out whole: its slots are neither hidden nor turned
        // into buttons.
        if (!menus[g].is_array()) continue;
        // The name holds the group first and the place second, so the third button of the second
        // group is "mbttn_1_2".
        const std::string prefix = "mbttn_" + std::to_string(g) + "_";
        for (std::size_t i = 0; i < menus[g].size(); ++i) {
            const std::string name = prefix + std::to_string(i);
            parts.claim(name);
            if (parts.child(name) && !menus[g][i].is_null()) parts.describe(menus[g][i], name);
        }
        parts.hideFrom(prefix, menus[g].size());
    }
}

// Close at the right edge, back at the left, the logo beside it; false when the frame has no back button.
bool ModalDialog::describeEdges(FrameParts& parts, bool allowClose) {
    if (auto close = parts.child(ModalIds::CLOSE_BTTN_ID)) {
        close->setVisible(allowClose);
        parts.claim(ModalIds::CLOSE_BTTN_ID);
        // The edge is that of the visible area, not of the artwork: with xMax at 1000 and a button
        // 40 wide, x becomes 1000 - 40 - 5 = 955.
        close->setX(ViewManager::xMax() - close->width() - 5);
        // The button is described even while hidden, so the holder exists whichever way allowClose
        // goes.
        parts.describe(Json::object(), ModalIds::CLOSE_BTTN_ID);
    }
    // The back button's visibility is not settled here, because it needs the holder; connectParts
    // sets it from canGoBack.
    const bool hasBack = parts.child(ModalIds::BACK_BTTN_ID) != nullptr;
    if (auto back = parts.child(ModalIds::BACK_BTTN_ID)) {
        parts.claim(ModalIds::BACK_BTTN_ID);
        back->setX(ViewManager::xMin() + 15);
        parts.describe(Json::object(), ModalIds::BACK_BTTN_ID);
    }
    if (auto logo = parts.child(ModalIds::LOGO_ID)) {
        logo->setX(ViewManager::xMin() + 35);
        // The logo needs no click function. It gets a plain holder so that connectParts can find
        // it and switch its visibility.
        parts.list.emplace_back(ModalIds::LOGO_ID, HolderClassOrInfo(HolderClass::of<CoreDisplayObjectContainerHolder>(
                                                       "CoreDisplayObjectContainerHolder")));
    }
    return hasBack;
}

// What no part claimed only shows; the message slot's backdrop keeps taps from the dialogs beneath.
void ModalDialog::freezeUnclaimed(FrameParts& parts) {
    for (auto& [name, object] : parts.unclaimed) {
        // Switching off the object alone is not enough for a container, whose children could still
        // receive taps; they are shut off separately.
        object->setMouseEnabled(false);
        if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(object))
            container->setMouseChildren(false);
    }
    if (auto blocker = parts.child("blocker"); blocker && _kind == MESSAGE_MODAL_INDEX) blocker->setMouseEnabled(true);
}

// The made holders the dialog keeps: the custom object, the back button or the logo, the default button.
void ModalDialog::connectParts(const FrameParts& parts, bool canGoBack) {
    // The class named in the record may be a holder that does not derive from ModalCustomObject,
    // such as TextFieldLoader. The cast then gives null: the widget still works as a child, but
    // gets no postModalSetup and no say in taps.
    if (parts.custom.is_object())
        _customObject = std::dynamic_pointer_cast<ModalCustomObject>(getHolderFromChild(textOf(parts.custom, "id")));
    if (auto back = getHolderFromChild(ModalIds::BACK_BTTN_ID)) back->setVisible(canGoBack);
    // The logo takes the place of the back button, so the two are not shown together: it is
    // visible when going back is not possible or the frame has no back button.
    if (auto logo = getHolderFromChild(ModalIds::LOGO_ID)) logo->setVisible(!canGoBack || !getHolderFromChild(ModalIds::BACK_BTTN_ID));
    if (!parts.okChild.empty()) _defaultBttn = getHolderFromChild(parts.okChild);
}

// Adapts the footer entries to the session. A record may list either the sign-in or the sign-out
// button; its id and text are rewritten to fit the current state, so with a user signed in a
// sign-in entry becomes sign-out. The caller passes a copy, so the record itself keeps its entry.
void ModalDialog::handleLoginState(Json& buttons) {
    // Before a user exists nobody is signed in.
    auto* user = roles().user;
    const bool signedIn = user && user->isSignedIn();
    Json* signButton = nullptr;
    for (auto& entry : buttons) {
        const std::string id = textOf(entry, "id");
        if (id == ModalIds::SIGN_IN_BTTN_ID || id == ModalIds::SIGN_OUT_BTTN_ID) signButton = &entry;
    }
    if (signButton) {
        (*signButton)["id"] = signedIn ? ModalIds::SIGN_OUT_BTTN_ID : ModalIds::SIGN_IN_BTTN_ID;
        (*signButton)["text"] = ModalAndCopyDTO::getNonModalData(signedIn ? MiscTextIds::BUTTON_TEXT_SIGNOUT
                                                                          : MiscTextIds::BUTTON_TEXT_SIGNIN);
    }
    for (auto& entry : buttons) {
        if (textOf(entry, "id") != ModalIds::SIGN_IN_PROMPT_BTTN_ID) continue;
        const std::string prompt = ModalAndCopyDTO::getNonModalData(signedIn ? MiscTextIds::BUTTON_TEXT_SIGNOUT_PROMPT
                                                                              : MiscTextIds::BUTTON_TEXT_SIGNIN_PROMPT);
        entry["text"] = prompt;
        // A prompt with no copy for this state is marked disabled, and buildFooter then drops the
        // button.
        if (prompt.empty()) entry["disabled"] = true;
    }
}

void ModalDialog::buildFooter() {
    Json footer = _data->footerBttns();
    if (footer.is_object() && footer.contains("buttons") && footer["buttons"].is_array()) {
        Json buttons = footer["buttons"];
        handleLoginState(buttons);
        const Json info = footer.value("info", Json::object());
        const double margin = numberOf(info, "margin"), spacing = numberOf(info, "spacing"), vpos = numberOf(info, "vpos");
        // Two cursors run towards each other. From -1 entries line up from the left, from 1
        // entries from the right, the first one outermost. With edges 0 and 1000, margin 20,
        // spacing 10 and buttons 100 wide, the left ones start at 20 and 130, the right ones at
        // 870 and 760.
        double left = ViewManager::xMin() + margin, right = ViewManager::xMax() - margin;
        std::weak_ptr<CoreDisplayObjectHolder> weakSelf = weak_from_this();
        for (auto& entry : buttons) {
            if (!entry.is_object()) continue;
            auto button = ModalFloatTextBttn::make();
            button->setInfo(entry);
            button->setY(vpos);
            // Just the sign of "adjust" matters. With 0, or no value, the button's x is not set
            // here.
            const double adjust = numberOf(entry, "adjust");
            const double w = button->width();
            if (adjust < 0) {
                button->setX(left);
                left += w + spacing;
            } else if (adjust > 0) {
                right -= w + spacing;
                button->setX(right);
            }
            // The cursors have already moved, so a disabled entry disappears but its place stays
            // empty and its neighbours do not shift.
            const bool disabled = entry.contains("disabled") && !ModalData::falseLike(entry["disabled"]);
            if (disabled) {
                button->destroy();
                continue;
            }
            const std::string id = textOf(entry, "id");
            // The view takes the button's id as its name, so it can be looked up in the dialog
            // like a child of the frame.
            if (button->view) button->view->setName(id);
            auto record = std::make_shared<HolderChildInfo>(
                button,
                ClickFunc([weakSelf](const ClickInfo& ci) {
                    if (auto self = std::static_pointer_cast<ModalDialog>(weakSelf.lock())) self->bttnClicked(ci);
                }),
                nullptr, button->view);
            button->holderInfo = record;
            addChild(HolderPtr(button));
            _footer.push_back(button);
        }
    }
    // This runs even for a dialog without a footer, because it registers the holders of the frame
    // as well as the footer's.
    applyToChildHolders([this](CoreDisplayObjectHolder& h) { registerGetter(h.shared_from_this()); });
}

void ModalDialog::registerGetter(const HolderPtr& holder) {
    if (!holder) return;
    // Holders with the same groupId share one key and the last one registered answers for the
    // group. A holder without a group goes by its dataId, and one with neither is not asked for
    // data.
    const std::string key = !holder->groupId.empty() ? holder->groupId : holder->dataId;
    if (key.empty()) return;
    _dataGetters[key] = holder;
}

Json ModalDialog::getData() {
    Json out = Json::object();
    for (auto& [key, weak] : _dataGetters) {
        auto holder = weak.lock();
        // The getters do not keep holders alive, so one that has been freed in the meantime is
        // skipped.
        if (!holder) continue;
        Json value = holder->getData();
        // A widget whose data is not an object has nothing to merge and is left out of the result.
        if (!value.is_object()) continue;
        story::ObjectUtils::combineObj(out, value);
    }
    return out;
}

// Dialogs without a custom object return the id as it came, so callers need not know whether there
// is one.
std::string ModalDialog::checkButtons(const std::string& bttnId) {
    return _customObject ? _customObject->checkButtons(bttnId) : bttnId;
}

std::string ModalDialog::closeOverrideModalId() const {
    return _customObject ? _customObject->closeModalOverrideId() : std::string();
}

// Returns the names of the fields that contain a link after the text is set. An entry that is not
// a string leaves its field as the frame has it.
std::vector<std::string> ModalDialog::setBodyTexts(const Json& texts) {
    std::vector<std::string> linked;
    if (!mc || !texts.is_array()) return linked;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "text_" + std::to_string(i);
        auto field = asField(mc->getChildByName(name));
        if (!field || !texts[i].is_string()) continue;
        const std::string copy = texts[i].get<std::string>();
        const bool display = field->defaultTextFormat().font.value_or("").find("Pivvora") != std::string::npos;
        HtmlTextUtil::setFieldText(field, copy, display ? HtmlTextUtil::CSS_INDEX_TITLE : HtmlTextUtil::CSS_INDEX_BODY);
        // Visibility is set both ways, so a field hidden for empty copy comes back when a refresh
        // brings text.
        if (!display) field->setVisible(!copy.empty());
        if (HtmlTextUtil::hasHyperLink(*field)) linked.push_back(name);
    }
    return linked;
}

// Reads the texts from the record again and sets only those; holders, buttons and mouse settings
// made in setUp stay as they are.
void ModalDialog::refreshBodyTexts() {
    if (_data) setBodyTexts(_data->texts());
}

void ModalDialog::setTitleText(const std::string& text, const std::string& fieldName) {
    if (auto field = asField(getChildByName(fieldName))) HtmlTextUtil::setFieldText(field, text, HtmlTextUtil::CSS_INDEX_TITLE);
}

void ModalDialog::setPagination(int index, int total, bool, bool canGoNext) {
    auto dots = std::dynamic_pointer_cast<runtime::Sprite>(getChildByName(ModalIds::OB_PAGINATION_ID));
    if (!dots) return;
    // The old dots go first, since this is called again for another step and the drawings would
    // pile up.
    dots->removeChildren();
    auto view = runtime::Sprite::create();
    const double spacing = 34;
    for (int i = 0; i < total; ++i) {
        view->graphics().beginFill(i == index ? 0x6A3FA0 : 0xC9B8E6);
        view->graphics().drawCircle(i * spacing + 11, 0, i == index ? 11 : 8);
        view->graphics().endFill();
    }
    // For three steps the centres lie at 11, 45 and 79 and the width is 2 * 34 + 22 = 90. Moving
    // the view by -45 puts them at -34, 0 and 34. The width counts both ends at the larger radius,
    // so the row does not shift as the current step changes.
    const double width = total > 0 ? (total - 1) * spacing + 22 : 0;
    view->setX(-width / 2);
    dots->addChild(view);
    dots->setVisible(true);
    // A step with no button of its own gets the forward arrow, so a reader
    // who does not know to swipe gets through; on the last step it ends the
    // group. The back button at the top already goes back.
    const bool ownButtons = _data && !_data->bttns().empty();
    if (auto next = getChildByName(ModalIds::OB_NEXT_BTTN_ID))
        next->setVisible(!ownButtons && (canGoNext || index == total - 1));
    if (auto prev = getChildByName(ModalIds::OB_PREV_BTTN_ID)) prev->setVisible(false);
}

void ModalDialog::enableBlocker() {
    auto blocker = getChildByName("blocker");
    if (!blocker) return;
    // freezeUnclaimed has normally switched the blocker's mouse input off, so it has to be turned
    // on again before it can hold back taps.
    blocker->setMouseEnabled(true);
    blocker->setVisible(true);
    blocker->setX(0);
    blocker->setY(0);
    // The art is stretched from the corner over the whole stage, whatever size and place it has in
    // the frame.
    blocker->setWidth(STAGE_WIDTH);
    blocker->setHeight(STAGE_HEIGHT);
}

void ModalDialog::disableBlocker() {
    if (auto blocker = getChildByName("blocker")) {
        blocker->setMouseEnabled(false);
        blocker->setVisible(false);
    }
}

void ModalDialog::showBlocker() {
    if (auto blocker = getChildByName("blocker")) blocker->setAlpha(1);
}

void ModalDialog::hideBlocker() {
    // Alpha 0 is not the same as invisible: the blocker can no longer be seen but goes on catching
    // taps, unlike after disableBlocker.
    if (auto blocker = getChildByName("blocker")) blocker->setAlpha(0);
}

void ModalDialog::setBlocker(bool on, bool opaque) {
    if (!on) {
        disableBlocker();
        return;
    }
    // The opacity is set each time the blocker goes on, so a value left over from earlier use does
    // not matter.
    enableBlocker();
    if (opaque) showBlocker();
    else hideBlocker();
}

bool ModalDialog::pressDefault() {
    auto button = std::dynamic_pointer_cast<CoreButton>(_defaultBttn.lock());
    // Several dialogs may be on the stage and hear the same key, so one without the focus does
    // nothing. The result is false too when the frame has no OK button or its holder is not a
    // CoreButton.
    if (!_focus || !button) return false;
    button->simulatePress();
    return true;
}

void ModalDialog::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    // The flag prevents a second listener if this is called twice without a removal in between.
    if (auto* s = mainStage(); s && !_keyListening) {
        s->addEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown),
                            false, 0, true);
        _keyListening = true;
    }
}

void ModalDialog::onRemovedFromStage(runtime::Event* event) {
    if (auto* s = mainStage(); s && _keyListening)
        s->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown));
    // The flag is cleared even when the stage is already gone, so the next entry to the stage
    // attaches the listener again.
    _keyListening = false;
    CoreDisplayObjectContainerHolder::onRemovedFromStage(event);
}

void ModalDialog::onKeyDown(runtime::Event& event) {
    auto* key = dynamic_cast<runtime::KeyboardEvent*>(&event);
    if (key && (key->keyCode == runtime::Keyboard::ENTER || key->keyCode == runtime::Keyboard::NUMPAD_ENTER)) pressDefault();
}

void ModalDialog::bttnClicked(const ClickInfo& info) {
    auto button = info.button();
    if (!button) return;
    // The id reported is the holder's, taken from the record, which may differ from the name of
    // the child in the frame.
    clickButton(button->id());
}

// Also serves callers that have an id but no tapped button. The dialog has to be owned by a
// shared_ptr, as makeOver arranges, because the event refers to it through shared_from_this.
void ModalDialog::clickButton(const std::string& bttnId) {
    auto event = std::make_shared<GenericDataEvent>(ModalEvents::MODAL_BTTN_CLICKED,
                                                    Json{{"bttn_id", bttnId}, {"modal_id", _modalId}});
    // The reference is weak, so an event that is held on to does not keep a closed dialog alive.
    event->refs.setWeak<ModalDialog>("modal", std::static_pointer_cast<ModalDialog>(shared_from_this()));
    CoreEventDispatcher::dispatchEvent(event);
}

void ModalDialog::destroy() {
    // destroy may come while the dialog is still on the stage, so the key listener is removed here
    // too and not left to onRemovedFromStage alone.
    if (auto* s = mainStage(); s && _keyListening)
        s->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown));
    _keyListening = false;
    if (_customObject) _customObject->destroy();
    _customObject.reset();
    _footer.clear();
    // With the record gone, a late refreshBodyTexts does nothing.
    _data.reset();
    _dataGetters.clear();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
