#include "core/view/holders/modals/ModalController.h"

#include <algorithm>
#include <cctype>

#include "core/anx/AnxTypes.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "ane/WebViewANE.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/roles/UserSession.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/settings/Settings.h"
#include "core/settings/UserSettings.h"
#include "core/utils/SocialUtils.h"
#include "core/view/AnxEventSender.h"
#include "story/utils/FileUtils.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalDataTypes.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/view/ViewManager.h"
#include "core/view/components/TutorialStoryView.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

using M = ModalIds;
using Json = nlohmann::ordered_json;

bool among(const std::string& id, std::initializer_list<const char*> ids) {
    return std::any_of(ids.begin(), ids.end(), [&](const char* v) { return id == v; });
}

// The maker's addresses; a deployment may set its own.
std::string address(const char* key, const char* fallback) { return Settings::get(key, fallback); }

std::string supportPage() {
    return "https://" + address("support.host", "support.pivvora.com") + "/customer/portal/emails/new";
}
std::string helpPage() { return "https://" + address("help.host", "help.pivvora.com") + "/"; }

// The mail box each contact button writes to.
std::string contactAddress(const std::string& bttnId) {
    if (bttnId == M::CONTACT_SALES_ID) return address("contact.sales", "sales@pivvora.com");
    if (bttnId == M::CONTACT_BILLING_ID) return address("contact.billing", "billing@pivvora.com");
    if (bttnId == M::CONTACT_GENERAL_ID) return address("contact.general", "feedback@pivvora.com");
    if (bttnId == M::CONTACT_PRESS_ID) return address("contact.press", "press@pivvora.com");
    if (bttnId == M::CONTACT_PARTNERS_ID) return address("contact.partners", "partners@pivvora.com");
    if (bttnId == M::CONTACT_JOBS_ID) return address("contact.jobs", "jobs@pivvora.com");
    return Settings::supportEmail();
}

// The maker's page on each social service.
std::string sharePage(const std::string& bttnId) {
    if (bttnId == M::SHARE_FACEBOOK_ID) return "https://www.facebook.com/pivvora";
    if (bttnId == M::SHARE_TWITTER_ID) return "https://twitter.com/pivvora";
    if (bttnId == M::SHARE_GOOGLEPLUS_ID) return "https://plus.google.com/+pivvora";
    if (bttnId == M::SHARE_INSTAGRAM_ID) return "https://www.instagram.com/pivvora";
    if (bttnId == M::SHARE_YOUTUBE_ID) return "https://www.youtube.com/user/pivvora";
    if (bttnId == M::SHARE_PINTEREST_ID) return "https://www.pinterest.com/pivvora";
    return "https://" + address("web.host", "www.pivvora.com") + "/";
}

}  // namespace

std::shared_ptr<ModalController> ModalController::make() {
    return CoreDisplayObjectHolder::create<ModalController>(runtime::Sprite::create());
}

std::string ModalController::getAnxId(const std::string& id) {
    std::string lower = id;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = lower.find('_', start);
        parts.push_back(lower.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!parts.empty() && parts.back() == "id") parts.pop_back();
    if (!parts.empty() && parts.front() == "bttn") parts.erase(parts.begin());
    if (!parts.empty() && parts.back() == "bttn") parts.pop_back();
    if (!parts.empty() && parts.back() == "verify") parts.pop_back();
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "-") + p;
    return out;
}

const std::vector<std::string>& ModalController::ageRestrictedModalIds() {
    static const std::vector<std::string> ids{M::SIGN_IN_ID,           M::SIGNIN_ANONYMOUS_ID,
                                              M::KEEP_IN_TOUCH_ID,     M::CONTACT_ID,
                                              M::HELP_FAQ_ID,          M::OB_SIGNUP_ED_COMPLETE_ID,
                                              M::OB_SIGNUP_COMPLETE_ID, M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID,
                                              M::SIGNIN_SUBSCRIBER_ACTIVE_ID};
    return ids;
}

bool ModalController::idsSameKind(const std::string& a, const std::string& b) { return ModalIds::sameKind(a, b); }

// Before a user exists there is no account to complete.
bool ModalController::accountComplete() {
    auto* user = roles().user;
    return !user || user->accountComplete();
}
bool ModalController::isStudentUser() { return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isStudentUser(); }
bool ModalController::isTeacherUser() { return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isTeacherUser(); }
bool ModalController::isSchoolUser() { return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isSchoolUser(); }
bool ModalController::isOnline() { return core::isOnline(); }
int ModalController::savedStoryCount() {
    auto* catalogue = roles().catalogue;
    return catalogue ? catalogue->savedStoryCount() : 0;
}
bool ModalController::inModeStory() { return ViewManager::inModeStory(); }

void ModalController::sendAnxModalData(const std::string& givenId, const std::string& action, const std::string& label) {
    std::string id = givenId;
    if (id.empty())
        if (auto top = topModal()) id = top->id();
    if (id.empty() || id == M::LOADER_ID || id == M::DEBUG_LOG_ID) return;
    auto record = ModalAndCopyDTO::getModalData(id);
    if (!record || record->raw().empty()) return;
    const std::string reported = action == "tap" && !label.empty() ? getAnxId(label) : label;
    std::vector<std::string> path;
    std::string category, reference;
    if (record->type() == ModalDialog::MESSAGE_MODAL_INDEX) {
        category = "modals";
        if (auto main = modalAt(ModalDialog::MAIN_MODAL_INDEX)) reference = main->id();
        path.push_back("modal");
    } else {
        category = "settings";
        reference = id;
    }
    if (among(reference, {M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID, M::SIGNIN_SUBSCRIBER_ACTIVE_ID, M::SIGN_IN_ID}))
        path.insert(path.begin(), "settings");
    else if (among(reference, {M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID, M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID,
                                M::MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID, M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID}))
        path.insert(path.begin(), "manage-account");
    path.push_back(getAnxId(id));
    AnxEventSender::_eventCat = category;
    AnxEventSender::_eventScreen = path;
    AnxEventSender::sendAnxData(action, reported);
}

void ModalController::openExternal(const std::string& url) { SocialUtils::openExternalUrl(url); }
void ModalController::openMail(const nlohmann::ordered_json& mail) { SocialUtils::openMailDoc(mail); }

void ModalController::deleteAllSavedStories() {
    // The confirmation stays until the stories are gone.
    story::FileUtils::deleteStoriesDir();
    CoreEventDispatcher::dispatch(AppEvents::STORIES_DELETED);
    closeModalById(M::REMOVE_ALL_STORIES_ID);
    closeModalById(M::MANAGE_STORIES_ID);
}

void ModalController::openWebPage(const std::string& path) {
    if (!isOnline()) {
        request(M::NEED_CONNECTION_ID);
        return;
    }
    const std::string page = "https://" + address("web.host", "www.pivvora.com") + path;
    auto* user = roles().user;
    const std::string session = user ? user->sessionId() : "";
    auto& webView = ane::WebViewANE::getInstance();
    webView.init();
    // The bridge hands the session over only with https pages.
    webView.gotoWebPage(false, {session, page, page});
}

void ModalController::showRatingsDialog() {
    if (UserSettings::hasUserRatedApp() || UserSettings::hasUserSeenRatingPromptToday()) return;
    request(M::RATINGS_PROMPT);
    UserSettings::userHasSeenRatingPrompt();
}

void ModalController::openAfterGate(const std::string& url, const std::string& id) {
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    _postParentalGateCallback = [self, url] {
        auto controller = std::static_pointer_cast<ModalController>(self.lock());
        if (!controller) return;
        // The request the gate held was only the way to the page.
        controller->_paramsPendingGatePass = nullptr;
        controller->openExternal(url);
    };
    showId(id);
}

ModalParamsPtr ModalController::filterId(const ModalParamsPtr& request) {
    std::string& id = request->id;
    if (id == M::OB_WELCOME_ID) _onboardingActive = true;
    if (id.find(M::OB_CONGRATS_PREFIX) != std::string::npos) destroyModalGroup();
    bool gate = false;
    if (id == M::PREFERENCES_ID) {
        gate = true;
        if (!accountComplete()) id = M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID;
        else if (isStudentUser()) id = M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID;
        else if (isTeacherUser()) id = M::SIGNIN_TEACHER_ACTIVE_ID;
        else if (isSchoolUser()) id = M::SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID;
        else id = M::SIGNIN_SUBSCRIBER_ACTIVE_ID;
    }
    if (id == M::COMPLETE_ACCOUNT_ID) {
        id = M::OB_HOME_OR_SCHOOL_COMPLETE_ID;
        auto list = std::make_shared<ModalItemList>();
        list->push_back(std::make_shared<ModalGroupItem>(Json(M::OB_HOME_OR_SCHOOL_COMPLETE_ID)));
        list->push_back(std::make_shared<ModalGroupItem>(
            Json{{M::OB_HOME_ID, M::OB_SIGNUP_COMPLETE_ID}, {M::OB_SCHOOL_ID, M::OB_SIGNUP_ED_COMPLETE_ID}}));
        request->refs.set("list", list);
    }
    const auto& restricted = ageRestrictedModalIds();
    if (!parentalGatePassed && (gate || std::find(restricted.begin(), restricted.end(), id) != restricted.end())) {
        _paramsPendingGatePass = request;
        if (!_postParentalGateCallback) {
            std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
            _postParentalGateCallback = [self] {
                if (auto controller = std::static_pointer_cast<ModalController>(self.lock())) controller->showPostGateModal();
            };
        }
        auto gateRequest = std::make_shared<ModalParamsDO>();
        gateRequest->id = PARENTAL_GATE_ID;
        return gateRequest;
    }
    return request;
}

void ModalController::passedParentalGate() {
    parentalGatePassed = true;
    if (!_postParentalGateCallback) return;
    auto action = std::move(_postParentalGateCallback);
    _postParentalGateCallback = nullptr;
    if (modalShowingById(PARENTAL_GATE_ID)) backToPrevModal();
    parentalGatePassed = true;
    action();
}

void ModalController::showPostGateModal() {
    if (auto pending = _paramsPendingGatePass) {
        _paramsPendingGatePass = nullptr;
        showModal(pending);
        if (!isOnline() && getCurrentModalId() == M::SIGN_IN_ID) request(M::NEED_CONNECTION_ID);
    } else {
        closeAllModals();
    }
}

void ModalController::request(const std::string& id) {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}});
}

void ModalController::showId(const std::string& id) {
    auto next = std::make_shared<ModalParamsDO>();
    next->id = id;
    showModal(next);
}

void ModalController::later(std::function<void()> fn) {
    auto* app = runtime::Application::current();
    if (!app) {
        fn();
        return;
    }
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    app->service<runtime::TweenEngine>().delayedCall(GATE_DELAY, [self, fn] {
        if (self.lock()) fn();
    }, this);
}

void ModalController::modalBttnClicked(GenericDataEvent& event) {
    auto text = [&](const char* key) {
        return event.data.contains(key) && event.data[key].is_string() ? event.data[key].get<std::string>() : std::string();
    };
    std::string bttnId = text("bttn_id");
    const std::string modalId = text("modal_id");
    auto top = topModal();
    if (top) bttnId = top->checkButtons(bttnId);
    if (!isOnline() && bttnId == M::SIGN_IN_BTTN_ID) {
        request(M::NEED_CONNECTION_ID);
        return;
    }
    if (bttnId == M::CLOSE_BTTN_ID && top) {
        std::string override = top->closeOverrideModalId();
        if (override.empty() && top->id() == M::OB_CONGRATS_COMPLETE_ID && !accountComplete())
            override = M::COMPLETE_ACCOUNT_ID;
        if (!override.empty()) {
            showId(override);
            return;
        }
    }
    if (bttnId.empty()) return;
    sendAnxModalData(modalId, "tap", bttnId);

    if (among(bttnId, {M::KEEP_IN_TOUCH_ID, M::REMOVE_STORY_ID, M::PASSWORD_RESET_ID, M::NO_MATCHING_EMAIL_ID,
                       M::EMAIL_PASSWORD_INCORRECT_ID, M::MISSMATCHED_EMAIL_ID, M::USED_EMAIL_ID, M::COMPLETE_ACCOUNT_ID,
                       M::FORGOT_PASSWORD_ID, M::ABOUT_ID, M::TERMS_ID, M::PRIVACY_ID})) {
        showId(bttnId);
    } else if (among(bttnId, {M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID, M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID,
                              M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID, M::MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID})) {
        if (!isOnline()) request(M::NEED_CONNECTION_ID);
        else showId(bttnId == M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID ? M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID : bttnId);
    } else if (among(bttnId, {M::REMOVE_ALL_STORIES_ID, M::MANAGE_STORIES_ID})) {
        showId(savedStoryCount() > 0 ? bttnId : M::NO_STORIES_SAVED_ID);
    } else if (bttnId == M::OB_NEXT_BTTN_ID) {
        navigateModalGroup(1);
    } else if (bttnId == M::OB_PREV_BTTN_ID) {
        navigateModalGroup(-1);
    } else if (bttnId == M::OB_HOME_ID || bttnId == M::OB_SCHOOL_ID) {
        UserProfileImpl::SELECTED_ROLE = bttnId == M::OB_HOME_ID ? ModalDataTypes::USER_ROLE_ID_PARENT : ModalDataTypes::USER_ROLE_ID_TEACHER;
        advanceSequenceWithChoice(bttnId);
    } else if (among(bttnId, {M::SIGN_IN_PROMPT_BTTN_ID, M::SIGN_IN_BTTN_ID, M::SIGN_IN_STUDENT_BTTN_ID})) {
        showId(M::SIGN_IN_ID);
    } else if (bttnId == M::CONTACT_ID) {
        openAfterGate(supportPage(), M::CONTACT_ID);
    } else if (bttnId == M::HELP_FAQ_ID) {
        openAfterGate(helpPage(), M::HELP_FAQ_ID);
    } else if (bttnId == M::SIGN_OUT_BTTN_ID) {
        if (AnxEvents::eventIsPassedForService("User logged out of Pivvora", AnxTypes::ANX_TYPE_COUCHBASE) &&
            CouchbaseTracker::instantiated())
            CouchbaseTracker::getInstance().trackAppSessionEvent("click", "User logged out of Pivvora");
        CoreEventDispatcher::dispatch(LoginEvents::LOGOUT);
    } else if (bttnId == M::FORGOT_PASSWORD_BTTN_ID) {
        showId(M::FORGOT_PASSWORD_ID);
    } else if (among(bttnId, {M::SHARE_GOOGLEPLUS_ID, M::SHARE_INSTAGRAM_ID, M::SHARE_FACEBOOK_ID, M::SHARE_PINTEREST_ID,
                              M::SHARE_YOUTUBE_ID, M::SHARE_TWITTER_ID, M::SHARE_PIVVORA_ID})) {
        openExternal(sharePage(bttnId));
    } else if (bttnId == M::MORE_HELP_BTTN_ID) {
        openExternal(helpPage());
    } else if (bttnId == M::TUTORIAL_BTTN_ID) {
        // It plays over the dialog, which is there again when it ends.
        TutorialStoryView::play();
    } else if (among(bttnId, {M::CONTACT_SALES_ID, M::CONTACT_BILLING_ID, M::CONTACT_GENERAL_ID, M::CONTACT_PRESS_ID,
                              M::CONTACT_PARTNERS_ID, M::CONTACT_JOBS_ID, M::CONTACT_SUPPORT_ID})) {
        openMail({{"email", contactAddress(bttnId)}});
    } else if (bttnId == M::ACCOUNT_SETTINGS_BTTN_ID) {
        openWebPage("/user/account");
    } else if (bttnId == M::CLASSROOM_REPORT_ID) {
        openWebPage("/dashboard");
    } else if (bttnId == M::PARENT_REPORT_ID) {
        openWebPage("/dashboard/parents");
    } else if (bttnId == M::RATINGS_OKAY) {
        // A desktop has no store app for "market:" links: the store's page is
        // an https address of the settings, and without one OK only closes.
        if (const std::string store = Settings::storeUrl(); !store.empty()) {
            openExternal(store);
            UserSettings::userRatedApp();
        }
        closeModalById(M::RATINGS_PROMPT);
    } else if (bttnId == M::RATINGS_LATER) {
        closeModalById(M::RATINGS_PROMPT);
    } else if (bttnId == M::OK_BTTN_ID) {
        if (modalId == M::REMOVE_ALL_STORIES_ID) {
            CoreEventDispatcher::dispatch(ModalEvents::DELETE_ALL_STORIES_CLICKED);
            // Nothing else on screen holds the saved-stories list, so the deletion happens here.
            if (modalShowingById(M::REMOVE_ALL_STORIES_ID)) deleteAllSavedStories();
        } else if (modalId == M::REMOVE_STORY_ID) {
            CoreEventDispatcher::dispatch(ModalEvents::DELETE_STORY_CLICKED);
        } else if (modalId == PARENTAL_GATE_ID) {
            std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
            later([self] {
                if (auto controller = std::static_pointer_cast<ModalController>(self.lock())) controller->passedParentalGate();
            });
        } else if (among(modalId, {M::ERROR_STORY_LOAD_ID, M::ERROR_OUT_OF_DISK_SPACE, M::NEED_CONNECTION_ID,
                                   M::NETWORK_ERROR_ID})) {
            closeAllModals();
            if (inModeStory()) CoreEventDispatcher::dispatch(AppEvents::SHOW_HOME_SCREEN);
        } else if (modalId == M::OB_CONGRATS_COMPLETE_ID) {
            if (!accountComplete()) showId(M::COMPLETE_ACCOUNT_ID);
            else {
                closeAllModals();
                showRatingsDialog();
            }
        } else {
            closeModalById(modalId);
        }
    } else if (bttnId == M::CANCEL_BTTN_ID) {
        if (modalId == M::FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID) CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN_CANCEL);
        closeModalById(modalId);
    } else if (bttnId == M::BACK_BTTN_ID) {
        if (modalId == PARENTAL_GATE_ID) {
            std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
            later([self] {
                if (auto controller = std::static_pointer_cast<ModalController>(self.lock())) controller->backToPrevModal();
            });
        } else {
            backToPrevModal();
        }
    } else if (bttnId == M::CLOSE_BTTN_ID) {
        CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
        CoreEventDispatcher::dispatch(ModalEvents::MODAL_CLOSE_CLICKED, {{"id", modalId}});
        if (among(modalId, {PARENTAL_GATE_ID, M::OB_CONGRATS_COMPLETE_ID, M::OB_HOME_OR_SCHOOL_COMPLETE_ID,
                            M::OB_SIGNUP_COMPLETE_ID}))
            closeAllModals();
        else closeModalById(modalId, true);
    }
}

}  // namespace core
