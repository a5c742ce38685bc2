#include "core/view/holders/modals/ModalDialog.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/MiscTextIds.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/impl/UserProfileImpl.h"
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
        default: return "LoaderAnimMC";
    }
}

std::shared_ptr<ModalDialog> ModalDialog::make(int kind) {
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
    clip->stop();
    return CoreDisplayObjectHolder::create<ModalDialog>(clip, kind);
}

ModalDialog::~ModalDialog() = default;

void ModalDialog::setDialogById(const std::string& id, bool canGoBack, bool allowClose) {
    _dataGetters.clear();
    _modalId = id;
    _data = ModalAndCopyDTO::getModalData(id);
    if (!_data) return;
    if (_data->hideClose()) allowClose = false;
    if (_data->type() != _kind) return;
    std::string frame = _data->frameLabel();
    // A full-screen id without a layout of its own still gets its close button.
    if (frame.empty() && _kind == MAIN_MODAL_INDEX && mc && mc->frameOfLabel(FALLBACK_FRAME) > 0) {
        frame = FALLBACK_FRAME;
        allowClose = true;
    }
    setUp(frame, canGoBack, allowClose);
}

void ModalDialog::setUp(const std::string& frameLabel, bool canGoBack, bool allowClose) {
    if (_customObject) _customObject->destroy();
    _customObject.reset();
    // The footer buttons sit in the registry too, so this takes them as well.
    destroyAllChildHolders();
    _footer.clear();
    _defaultBttn.reset();
    ModalClasses::ensureRegistered();
    const ModalData& d = *_data;
    if (!frameLabel.empty() && mc && mc->frameOfLabel(frameLabel) > 0) {
        mc->gotoAndStop(frameLabel);
        std::map<std::string, DisplayObjectPtr> unclaimed;
        for (int i = 0; i < mc->numChildren(); ++i)
            if (auto child = mc->getChildAt(i)) unclaimed[child->name()] = child;
        auto claim = [&](const std::string& name) { unclaimed.erase(name); };
        auto child = [&](const std::string& name) { return mc->getChildByName(name); };
        auto hideFrom = [&](const std::string& prefix, std::size_t from) {
            for (std::size_t i = from;; ++i) {
                auto c = child(prefix + std::to_string(i));
                if (!c) break;
                c->setVisible(false);
            }
        };
        std::weak_ptr<CoreDisplayObjectHolder> weakSelf = weak_from_this();
        ClickFunc click = [weakSelf](const ClickInfo& info) {
            if (auto self = std::static_pointer_cast<ModalDialog>(weakSelf.lock())) self->bttnClicked(info);
        };
        std::vector<HolderChildParams> list;
        std::string okChild;
        // 2a: the entry completed in place; a class-level handler replaces the dialog's.
        auto describe = [&](Json entry, const std::string& name, const char* defaultClass = ModalClassIds::MODAL_BTTN) {
            if (!entry.is_object()) entry = Json::object();
            if (!entry.contains("clss") || !entry["clss"].is_string()) entry["clss"] = defaultClass;
            if (!entry.contains("id") || !entry["id"].is_string()) entry["id"] = name;
            if (!entry.contains("dataId") || !entry["dataId"].is_string()) entry["dataId"] = name;
            ClickFunc handler = ModalClasses::classClickFunc(entry["clss"].get<std::string>());
            list.emplace_back(name, HolderClassOrInfo(entry), handler ? handler : click);
        };

        // 4. The custom object first, prepared at class level before any text is set.
        Json custom = d.customObjectData();
        if (custom.is_object()) {
            const std::string customId = textOf(custom, "id");
            if (customId.empty() || !child(customId))
                throw std::runtime_error("setUpCustObj:child not found for id =" + customId);
            claim(customId);
            ModalCustomObject::runStaticInit(textOf(custom, "clss"), d);
            list.emplace_back(customId, HolderClassOrInfo(customClass(custom), custom));
        }
        // 5.
        if (auto pagination = child(ModalIds::OB_PAGINATION_ID)) {
            pagination->setVisible(false);
            for (const char* name : {ModalIds::OB_NEXT_BTTN_ID, ModalIds::OB_PREV_BTTN_ID}) {
                if (auto arrow = child(name)) {
                    claim(name);
                    describe(Json{{"id", name}, {"clss", ModalClassIds::MC_BTTN}}, name);
                    arrow->setVisible(false);
                }
            }
        }
        // 6, 7.
        ColorUtil::colorChild(mc.get(), "bg", d.bgColor());
        if (auto title = asField(child("title"))) HtmlTextUtil::setFieldText(title, d.title(), HtmlTextUtil::CSS_INDEX_TITLE);
        // 8. Body texts; a field in the display font keeps the title style and stays even when empty.
        const Json texts = d.texts();
        for (const auto& name : setBodyTexts(texts)) claim(name);
        hideFrom("text_", texts.size());
        // 9. Buttons.
        const Json bttns = d.bttns();
        for (std::size_t i = 0; i < bttns.size(); ++i) {
            const std::string name = BUTTON_BASE_NAME + std::to_string(i);
            claim(name);
            auto c = child(name);
            if (!c) continue;
            if (bttns[i].is_null()) {
                c->setVisible(false);
                continue;
            }
            describe(bttns[i], name);
            if (textOf(bttns[i], "id") == ModalIds::OK_BTTN_ID) okChild = name;
        }
        hideFrom(BUTTON_BASE_NAME, bttns.size());
        // 10. Labels take no taps, so they stay unclaimed.
        const Json labels = d.labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const std::string name = "label_" + std::to_string(i);
            if (child(name) && !labels[i].is_null()) describe(labels[i], name);
        }
        hideFrom("label_", labels.size());
        // 11. Menu-button groups.
        const Json menus = d.menuBttns();
        for (std::size_t g = 0; g < menus.size(); ++g) {
            if (!menus[g].is_array()) continue;
            const std::string prefix = "mbttn_" + std::to_string(g) + "_";
            for (std::size_t i = 0; i < menus[g].size(); ++i) {
                const std::string name = prefix + std::to_string(i);
                claim(name);
                if (child(name) && !menus[g][i].is_null()) describe(menus[g][i], name);
            }
            hideFrom(prefix, menus[g].size());
        }
        // 12-14. Close at the right edge, back at the left, the logo beside it.
        if (auto close = child(ModalIds::CLOSE_BTTN_ID)) {
            close->setVisible(allowClose);
            claim(ModalIds::CLOSE_BTTN_ID);
            close->setX(ViewManager::xMax() - close->width() - 5);
            describe(Json::object(), ModalIds::CLOSE_BTTN_ID);
        }
        if (auto back = child(ModalIds::BACK_BTTN_ID)) {
            claim(ModalIds::BACK_BTTN_ID);
            back->setX(ViewManager::xMin() + 15);
            describe(Json::object(), ModalIds::BACK_BTTN_ID);
        } else {
            canGoBack = false;
        }
        if (auto logo = child(ModalIds::LOGO_ID)) {
            logo->setX(ViewManager::xMin() + 35);
            list.emplace_back(ModalIds::LOGO_ID, HolderClassOrInfo(HolderClass::of<CoreDisplayObjectContainerHolder>(
                                                     "CoreDisplayObjectContainerHolder")));
        }
        // 15. What is left only shows.
        for (auto& [name, object] : unclaimed) {
            object->setMouseEnabled(false);
            if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(object))
                container->setMouseChildren(false);
        }
        // The message slot's backdrop keeps taps from the dialogs beneath.
        if (auto blocker = child("blocker"); blocker && _kind == MESSAGE_MODAL_INDEX) blocker->setMouseEnabled(true);
        // 16-19.
        setupChildren(list);
        if (custom.is_object()) {
            _customObject = std::dynamic_pointer_cast<ModalCustomObject>(getHolderFromChild(textOf(custom, "id")));
        }
        if (auto back = getHolderFromChild(ModalIds::BACK_BTTN_ID)) back->setVisible(canGoBack);
        if (auto logo = getHolderFromChild(ModalIds::LOGO_ID)) logo->setVisible(!canGoBack || !getHolderFromChild(ModalIds::BACK_BTTN_ID));
        if (!okChild.empty()) _defaultBttn = getHolderFromChild(okChild);
        // 20.
        buildFooter();
    }
    // 21.
    if (_customObject) _customObject->postModalSetup(std::static_pointer_cast<ModalDialog>(shared_from_this()));
}

void ModalDialog::handleLoginState(Json& buttons) {
    const bool signedIn = UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isSignedIn();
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
        double left = ViewManager::xMin() + margin, right = ViewManager::xMax() - margin;
        std::weak_ptr<CoreDisplayObjectHolder> weakSelf = weak_from_this();
        for (auto& entry : buttons) {
            if (!entry.is_object()) continue;
            auto button = ModalFloatTextBttn::make();
            button->setInfo(entry);
            button->setY(vpos);
            const double adjust = numberOf(entry, "adjust");
            const double w = button->width();
            if (adjust < 0) {
                button->setX(left);
                left += w + spacing;
            } else if (adjust > 0) {
                right -= w + spacing;
                button->setX(right);
            }
            const bool disabled = entry.contains("disabled") && !ModalData::falseLike(entry["disabled"]);
            if (disabled) {
                button->destroy();
                continue;
            }
            const std::string id = textOf(entry, "id");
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
    applyToChildHolders([this](CoreDisplayObjectHolder& h) { registerGetter(h.shared_from_this()); });
}

void ModalDialog::registerGetter(const HolderPtr& holder) {
    if (!holder) return;
    const std::string key = !holder->groupId.empty() ? holder->groupId : holder->dataId;
    if (key.empty()) return;
    _dataGetters[key] = holder;
}

Json ModalDialog::getData() {
    Json out = Json::object();
    for (auto& [key, weak] : _dataGetters) {
        auto holder = weak.lock();
        if (!holder) continue;
        Json value = holder->getData();
        if (!value.is_object()) continue;
        story::ObjectUtils::combineObj(out, value);
    }
    return out;
}

std::string ModalDialog::checkButtons(const std::string& bttnId) {
    return _customObject ? _customObject->checkButtons(bttnId) : bttnId;
}

std::string ModalDialog::closeOverrideModalId() const {
    return _customObject ? _customObject->closeModalOverrideId() : std::string();
}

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
        if (!display) field->setVisible(!copy.empty());
        if (HtmlTextUtil::hasHyperLink(*field)) linked.push_back(name);
    }
    return linked;
}

void ModalDialog::refreshBodyTexts() {
    if (_data) setBodyTexts(_data->texts());
}

void ModalDialog::setTitleText(const std::string& text, const std::string& fieldName) {
    if (auto field = asField(getChildByName(fieldName))) HtmlTextUtil::setFieldText(field, text, HtmlTextUtil::CSS_INDEX_TITLE);
}

void ModalDialog::setPagination(int index, int total, bool, bool canGoNext) {
    auto dots = std::dynamic_pointer_cast<runtime::Sprite>(getChildByName(ModalIds::OB_PAGINATION_ID));
    if (!dots) return;
    dots->removeChildren();
    auto view = runtime::Sprite::create();
    const double spacing = 34;
    for (int i = 0; i < total; ++i) {
        view->graphics().beginFill(i == index ? 0x6A3FA0 : 0xC9B8E6);
        view->graphics().drawCircle(i * spacing + 11, 0, i == index ? 11 : 8);
        view->graphics().endFill();
    }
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
    blocker->setMouseEnabled(true);
    blocker->setVisible(true);
    blocker->setX(0);
    blocker->setY(0);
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
    if (auto blocker = getChildByName("blocker")) blocker->setAlpha(0);
}

void ModalDialog::setBlocker(bool on, bool opaque) {
    if (!on) {
        disableBlocker();
        return;
    }
    enableBlocker();
    if (opaque) showBlocker();
    else hideBlocker();
}

bool ModalDialog::pressDefault() {
    auto button = std::dynamic_pointer_cast<CoreButton>(_defaultBttn.lock());
    if (!_focus || !button) return false;
    button->simulatePress();
    return true;
}

void ModalDialog::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    if (auto* s = mainStage(); s && !_keyListening) {
        s->addEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown),
                            false, 0, true);
        _keyListening = true;
    }
}

void ModalDialog::onRemovedFromStage(runtime::Event* event) {
    if (auto* s = mainStage(); s && _keyListening)
        s->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown));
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
    clickButton(button->id());
}

void ModalDialog::clickButton(const std::string& bttnId) {
    auto event = std::make_shared<GenericDataEvent>(ModalEvents::MODAL_BTTN_CLICKED,
                                                    Json{{"bttn_id", bttnId}, {"modal_id", _modalId}});
    event->refs.setWeak<ModalDialog>("modal", std::static_pointer_cast<ModalDialog>(shared_from_this()));
    CoreEventDispatcher::dispatchEvent(event);
}

void ModalDialog::destroy() {
    if (auto* s = mainStage(); s && _keyListening)
        s->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, runtime::Listener::member(this, &ModalDialog::onKeyDown));
    _keyListening = false;
    if (_customObject) _customObject->destroy();
    _customObject.reset();
    _footer.clear();
    _data.reset();
    _dataGetters.clear();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
