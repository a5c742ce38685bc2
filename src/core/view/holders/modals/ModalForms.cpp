#include "core/view/holders/modals/ModalForms.h"

#include "core/anx/trackers/MixpanelTracker.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/models/data/KidInfo.h"
#include "core/models/data/UserProfile.h"
#include "core/models/enum/ModalDataTypes.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/services/LoginService.h"
#include "core/models/services/enum/LoginModes.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/utils/SocialUtils.h"
#include "core/utils/Validation.h"
#include "core/view/components/StageTextFieldOverlay.h"
#include "core/view/holders/modals/FormEntries.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "runtime/text/TextField.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;
using M = ModalIds;

std::string textOf(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

void showModal(const std::string& id) { CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}}); }

}  // namespace

// --- CoreInputText ---------------------------------------------------------------

void CoreInputText::dohInit() {
    CoreDisplayObjectHolder::dohInit();
    auto field = std::dynamic_pointer_cast<runtime::TextField>(view);
    if (!field) return;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    _overlay = CoreStageTextFieldOverlay::create<StageTextFieldOverlay>(field, [weak](bool focused) {
        if (auto self = std::static_pointer_cast<CoreInputText>(weak.lock())) self->onFocus(focused);
    });
    _overlay->setAutoCapitalize("none");
    _overlay->setAutoCorrect(false);
    _overlay->setFocusColor(FOCUS_COLOR);
    _overlay->setBlurColor(BLUR_COLOR);
}

void CoreInputText::onFocus(bool) {
    if (!_overlay || !_overlay->focus()) return;
    GenericDataEvent event(ModalEvents::TEXT_INPUT_FIELD_IN_FOCUS);
    event.refs.setWeak<CoreInputText>("obj", std::static_pointer_cast<CoreInputText>(shared_from_this()));
    CoreEventDispatcher::dispatchEvent(event);
}

std::string CoreInputText::prompt() const { return _overlay ? _overlay->prompt() : ""; }
void CoreInputText::setPrompt(const std::string& prompt) {
    if (_overlay) _overlay->setPrompt(prompt);
}
std::string CoreInputText::text() const {
    if (!_overlay) return _fallbackText;
    if (_overlay->promptShown()) return "";
    std::string typed = _overlay->text();
    return typed == _overlay->prompt() && !typed.empty() ? std::string() : typed;
}
void CoreInputText::setText(const std::string& text) {
    const std::string filled = HtmlTextUtil::replaceText(text);
    _fallbackText = filled;
    if (_overlay) _overlay->setText(filled);
}
bool CoreInputText::displayAsPassword() const { return _overlay && _overlay->displayAsPassword(); }
void CoreInputText::setDisplayAsPassword(bool v) {
    if (_overlay) _overlay->setDisplayAsPassword(v);
}
void CoreInputText::setSoftKeyboardType(const std::string& kind) {
    if (_overlay) _overlay->setSoftKeyboardType(kind);
}
void CoreInputText::setReturnKeyLabel(const std::string& label) {
    if (_overlay) _overlay->setReturnKeyLabel(label);
}
void CoreInputText::destroy() {
    if (_overlay) _overlay->destroy();
    _overlay.reset();
    CoreDisplayObjectHolder::destroy();
}

// --- LabeledTextEntry ---------------------------------------------------------------

void LabeledTextEntry::setInfo(const Json& info) {
    CoreDisplayObjectContainerHolder::setInfo(info);
    const Json item = info.is_object() && info.contains("info") ? info["info"] : Json::object();
    _type = textOf(item, "type");
    if (_type.empty()) _type = LabeledTextEntries::GENERIC_TYPE;
    std::vector<HolderChildParams> list;
    if (getChildByName("entry")) list.emplace_back("entry", HolderClassOrInfo(HolderClass::of<CoreInputText>("CoreInputText")));
    setupChildren(list);
    if (auto label = std::dynamic_pointer_cast<runtime::TextField>(getChildByName("label")))
        HtmlTextUtil::setFieldText(label, textOf(item, "label"), HtmlTextUtil::CSS_INDEX_BUTTON);
    _input = std::dynamic_pointer_cast<CoreInputText>(getHolderFromChild("entry"));
    if (!_input) return;
    _input->entryType = _type;
    _input->setText(textOf(item, "prefill"));
    _input->setPrompt(textOf(item, "prompt"));
    _input->setDisplayAsPassword(_type == LabeledTextEntries::PASSWORD_TYPE);
    if (_type == LabeledTextEntries::EMAIL_TYPE || _type == LabeledTextEntries::VERIFY_EMAIL_TYPE)
        _input->setSoftKeyboardType("email");
    else if (_type == LabeledTextEntries::NUMERIC_TYPE || _type == "numeric")
        _input->setSoftKeyboardType("number");
    else
        _input->setSoftKeyboardType("default");
    const std::string returnKey = textOf(item, "returnKeyLabel");
    if (!returnKey.empty()) _input->setReturnKeyLabel(returnKey);
}

Json LabeledTextEntry::getData() { return _input ? Json(_input->text()) : Json(""); }

// --- LabeledTextEntries ---------------------------------------------------------------

void LabeledTextEntries::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    std::vector<HolderChildParams> list;
    Json items = info.is_object() && info.contains("infoLst") && info["infoLst"].is_array() ? info["infoLst"] : Json::array();
    _count = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = std::string(CHILD_BASE_NAME) + NAME_DELIM + std::to_string(i);
        if (!getChildByName(name)) break;
        list.emplace_back(name, HolderClassOrInfo(HolderClass::of<LabeledTextEntry>("LabeledTextEntry"), Json{{"info", items[i]}}));
        ++_count;
    }
    setupChildren(list);
    // Only the newest form reports focus.
    CoreEventDispatcher::removeEventListener(ModalEvents::TEXT_INPUT_FIELD_IN_FOCUS);
    CoreEventDispatcher::addEventListener(ModalEvents::TEXT_INPUT_FIELD_IN_FOCUS,
                                          runtime::Listener::member(this, &LabeledTextEntries::onFieldFocus));
}

std::shared_ptr<LabeledTextEntry> LabeledTextEntries::entry(std::size_t index) {
    return std::dynamic_pointer_cast<LabeledTextEntry>(
        getHolderFromChild(std::string(CHILD_BASE_NAME) + NAME_DELIM + std::to_string(index)));
}

std::vector<std::string> LabeledTextEntries::texts() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < _count; ++i) {
        auto e = entry(i);
        out.push_back(e && e->input() ? e->input()->text() : std::string());
    }
    return out;
}

Json LabeledTextEntries::getData() {
    Json list = Json::array();
    for (auto& t : texts()) list.push_back(t);
    return Json{{dataId.empty() ? std::string(ModalDataTypes::TEXT_ENTRIES_DATA) : dataId, list}};
}

void LabeledTextEntries::onFieldFocus(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    auto input = e ? e->refs.get<CoreInputText>("obj") : nullptr;
    Json data{{"action", "tap"}};
    if (input && !input->entryType.empty()) data["label"] = "text-field_" + input->entryType;
    CoreEventDispatcher::dispatch(ModalEvents::SEND_MODAL_ANX_DATA, data);
}

void LabeledTextEntries::destroy() {
    CoreEventDispatcher::removeEventListener(ModalEvents::TEXT_INPUT_FIELD_IN_FOCUS,
                                             runtime::Listener::member(this, &LabeledTextEntries::onFieldFocus));
    ModalCustomObject::destroy();
}

// --- scroll window with text entries -----------------------------------------

void ScrollWindowWithTextEntry::dohInit() {
    ModalCustomObject::dohInit();
    std::vector<HolderChildParams> list;
    if (getChildByName("log_field"))
        list.emplace_back("log_field", HolderClassOrInfo(HolderClass::of<TextFieldScroller>("TextFieldScroller")));
    if (getChildByName("entries"))
        list.emplace_back("entries", HolderClassOrInfo(HolderClass::of<LabeledTextEntries>("LabeledTextEntries")));
    setupChildren(list);
    _log = std::dynamic_pointer_cast<TextFieldScroller>(getHolderFromChild("log_field"));
    _entries = std::dynamic_pointer_cast<LabeledTextEntries>(getHolderFromChild("entries"));
}

void ScrollWindowWithTextEntry::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    if (_entries) _entries->setInfo(info);
}

ModalCustomObject::Json ScrollWindowWithTextEntry::getData() { return _entries ? _entries->getData() : Json::object(); }

// --- validation ---------------------------------------------------------------

std::string FormChecks::signIn(const std::string& user, const std::string& password) {
    if (!Validation::isValidUsername(user)) return M::ERROR_EMAIL_FORMAT_ID;
    if (!Validation::isValidPassword(password)) return M::ERROR_PASSWORD_FORMAT_ID;
    return "";
}

std::string FormChecks::forgotPassword(const std::string& email) {
    return Validation::isValidEmailEx(email) ? "" : M::ERROR_FORGOTTEN_EMAIL_FORMAT_ID;
}

std::string FormChecks::completeAccount(const std::string& email, const std::string& again, const std::string& password) {
    if (trim(email) != trim(again)) return M::MISSMATCHED_EMAIL_ID;
    if (!Validation::isValidEmailEx(trim(email))) return M::ERROR_EMAIL_FORMAT_ID;
    if (!Validation::isValidPassword(trim(password))) return M::ERROR_PASSWORD_FORMAT_ID;
    return "";
}

std::string SignIn::checkButtons(const std::string& bttnId) {
    if (bttnId == M::OK_BTTN_ID) {
        auto t = texts();
        const std::string user = t.size() > 0 ? t[0] : "", password = t.size() > 1 ? t[1] : "";
        FormEntries::typed().enteredEmail.clear();
        if (Validation::isValidUsername(user)) FormEntries::typed().enteredEmail = user;
        const std::string error = FormChecks::signIn(user, password);
        if (!error.empty()) {
            showModal(error);
        } else {
            auto profile = std::make_shared<UserProfile>();
            profile->set_email(user);
            profile->set_password(password);
            story::EventRefs refs;
            refs.set("userProfile", profile);
            GenericDataEvent event(LoginEvents::LOGIN, nullptr, std::move(refs));
            CoreEventDispatcher::dispatchEvent(event);
        }
        return "";
    }
    if (bttnId == M::FACEBOOK_LOGIN_ID) {
        CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN);
        return "";
    }
    return bttnId;
}

std::string ForgotPassword::checkButtons(const std::string& bttnId) {
    if (bttnId != M::OK_BTTN_ID) return bttnId;
    auto t = texts();
    FormEntries::typed().enteredEmail.clear();
    if (t.empty()) return "";
    const std::string error = FormChecks::forgotPassword(t[0]);
    if (!error.empty()) {
        showModal(error);
        return "";
    }
    FormEntries::typed().enteredEmail = t[0];
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER);
    LoginService::getInstance();
    CoreEventDispatcher::dispatch(LoginEvents::FORGOT_PASSWORD, {{"email", t[0]}});
    return "";
}

std::string CompleteAccount::checkButtons(const std::string& bttnId) {
    if (bttnId == M::OK_BTTN_ID) {
        Json data = Json::object();
        if (auto dialog = parentModal()) data = dialog->getData();
        else data = getData();
        Json list = getDataByKey(data, dataId.empty() ? "TEXT_ENTRIES_DATA" : dataId, Json::array());
        auto at = [&](std::size_t i) {
            return list.is_array() && i < list.size() && list[i].is_string() ? trim(list[i].get<std::string>()) : std::string();
        };
        const std::string email = at(0), again = at(1), password = at(2);
        const Json newsletter = getDataByKey(data, UserProfile::NEWSLETTER_SUBSCRIBER_ID, true);
        FormEntries::typed().enteredEmail.clear();
        std::string error = FormChecks::completeAccount(email, again, password);
        if (error != M::MISSMATCHED_EMAIL_ID && error != M::ERROR_EMAIL_FORMAT_ID) FormEntries::typed().enteredEmail = email;
        if (!error.empty()) {
            showModal(error);
        } else {
            CoreEventDispatcher::dispatch(LoginEvents::COMPLETE_ACCOUNT,
                                          {{"email", email},
                                           {"password", password},
                                           {"role", FormEntries::typed().selectedRole},
                                           {"newsletter_subscriber", !newsletter.is_boolean() || newsletter.get<bool>()}});
        }
        return "";
    }
    if (bttnId == M::FACEBOOK_COMPLETE_ID) {
        LoginService::getInstance().setLoginMode(LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
        SocialUtils::loginFacebook();
        return "";
    }
    return bttnId;
}

// --- kid information ---------------------------------------------------------------

void CongratsCollectKidInfo::postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {
    _dialog = dialog;
    colourOk();
    CoreEventDispatcher::addEventListener(ModalEvents::SELECT_ITEM_CHANGED,
                                          runtime::Listener::member(this, &CongratsCollectKidInfo::onSelectionChanged));
}

void CongratsCollectKidInfo::read() {
    auto dialog = _dialog.lock();
    Json data = dialog ? dialog->getData() : Json::object();
    _ages = getDataByKey(data, "age", Json::array());
    _genders = getDataByKey(data, "gender", Json::array());
    _bothChosen = _ages.is_array() && !_ages.empty() && _genders.is_array() && !_genders.empty();
}

void CongratsCollectKidInfo::onSelectionChanged(runtime::Event&) {
    read();
    colourOk();
}

void CongratsCollectKidInfo::colourOk() {
    auto dialog = _dialog.lock();
    if (!dialog) return;
    auto ok = dialog->defaultBttn();
    if (!ok) return;
    std::string firstBg;
    if (dialog->modalInfo()) {
        Json bttns = dialog->modalInfo()->bttns();
        if (!bttns.empty()) firstBg = textOf(bttns[0], "bg_color");
    }
    if (_bothChosen) ok->setInfo(Json{{"id", ok->id()}, {"text_color", "FFFFFF"}, {"bg_color", firstBg}});
    else ok->setInfo(Json{{"id", ok->id()}, {"text_color", dialog->modalInfo() ? dialog->modalInfo()->bgColor() : ""},
                          {"bg_color", "399CFC"}});
}

std::string CongratsCollectKidInfo::checkButtons(const std::string& bttnId) {
    if (bttnId != M::OK_BTTN_ID) return bttnId;
    read();
    if (!_bothChosen) return "";
    KidInfo info(_ages[0].is_string() ? _ages[0].get<std::string>() : _ages[0].dump(),
                 _genders[0].is_string() ? _genders[0].get<std::string>() : _genders[0].dump());
    MixpanelTracker::getInstance().trackKidInfoSent(info);
    LoginService::getInstance().updateUserKidInfo(info);
    return M::OK_BTTN_ID;
}

void CongratsCollectKidInfo::destroy() {
    CoreEventDispatcher::removeEventListener(ModalEvents::SELECT_ITEM_CHANGED,
                                             runtime::Listener::member(this, &CongratsCollectKidInfo::onSelectionChanged));
    ModalCustomObject::destroy();
}

}  // namespace core
