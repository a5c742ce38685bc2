/*
 * Decides which dialog a request opens, what a tap in a dialog does and what is reported about it.
 * modalBttnClicked lets the top dialog translate the tapped button, reports the tap and runs its
 * entry in buttonHandlers; OK goes on to okHandlers, which picks by dialog. filterId rewrites
 * requested ids and, while parentalGatePassed is false, puts the gate in place of a restricted
 * request and keeps that request in _paramsPendingGatePass. passedParentalGate then runs
 * _postParentalGateCallback, which shows the kept request, or opens an outside page when
 * openAfterGate set it.
 */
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
#include "core/view/holders/modals/FormEntries.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/components/TutorialStoryView.h"
#include "core/view/holders/modals/ParentalGate.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

using M = ModalIds;
using Json = nlohmann::ordered_json;

// The lambda compares a std::string with each text, so the match is by characters and not by
// pointer. An empty id matches none of the dialog ids passed here unless one of them is itself
// empty.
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
    // Ids without a line above, CONTACT_SUPPORT_ID among the buttons that lead here, get the
    // support address from the settings.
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
    // The share ids that reach this function are the seven grouped in buttonHandlers; six have a
    // line above, and the seventh lands on the main web site.
    return "https://" + address("web.host", "www.pivvora.com") + "/";
}

}  // namespace

std::shared_ptr<ModalController> ModalController::make() {
    return CoreDisplayObjectHolder::create<ModalController>(runtime::Sprite::create());
}

// Turns a dialog or button id into the name used in reports: lower case, split at underscores,
// filler words dropped from the ends, joined with hyphens. "SIGN_IN_BTTN_ID" splits into sign, in,
// bttn, id and comes out as "sign-in". An empty id gives an empty name.
std::string ModalController::getAnxId(const std::string& id) {
    std::string lower = id;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = lower.find('_', start);
        // On the last part end is npos, and the huge count this gives is cut by substr to the rest
        // of the string. That is why the loop tests for the end after the push and not before it.
        parts.push_back(lower.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The order of these four steps counts. "id" has to go first so that a "bttn" before it
    // becomes the last part, and "verify" is seen once that "bttn" is gone: "email_verify_bttn_id"
    // becomes "email". The words are dropped at the ends only, so one in the middle stays in the
    // name.
    if (!parts.empty() && parts.back() == "id") parts.pop_back();
    if (!parts.empty() && parts.front() == "bttn") parts.erase(parts.begin());
    if (!parts.empty() && parts.back() == "bttn") parts.pop_back();
    if (!parts.empty() && parts.back() == "verify") parts.pop_back();
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "-") + p;
    return out;
}

// Dialogs that filterId holds back until the parental gate is passed. openAfterGate relies on
// CONTACT_ID and HELP_FAQ_ID being listed: its callback runs from passedParentalGate, so an id
// taken off this list would open its dialog without leading to the page.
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
// Before a user exists there is no school account.
bool ModalController::isStudentUser() {
    auto* user = roles().user;
    return user && user->isStudentUser();
}
bool ModalController::isTeacherUser() {
    auto* user = roles().user;
    return user && user->isTeacherUser();
}
bool ModalController::isSchoolUser() {
    auto* user = roles().user;
    return user && user->isSchoolUser();
}
bool ModalController::isOnline() { return core::isOnline(); }
int ModalController::savedStoryCount() {
    auto* catalogue = roles().catalogue;
    // With no catalogue yet the count is 0, which sends the story-management buttons to the "no
    // stories saved" dialog.
    return catalogue ? catalogue->savedStoryCount() : 0;
}
bool ModalController::inModeStory() { return ViewModes::inModeStory(); }

// Reports one action on a dialog. An empty givenId stands for the top dialog; with no dialog open,
// for the loader and the debug log, and for ids without a data record, nothing is sent.
void ModalController::sendAnxModalData(const std::string& givenId, const std::string& action, const std::string& label) {
    std::string id = givenId;
    if (id.empty())
        if (auto top = topModal()) id = top->id();
    if (id.empty() || id == M::LOADER_ID || id == M::DEBUG_LOG_ID) return;
    auto record = ModalAndCopyDTO::getModalData(id);
    if (!record || record->raw().empty()) return;
    // A tap's label is a button id and is shortened like a dialog id; labels of other actions go
    // out as given.
    const std::string reported = action == "tap" && !label.empty() ? getAnxId(label) : label;
    std::vector<std::string> path;
    std::string category, reference;
    // A message lies over a main dialog, so its section is taken from the dialog beneath, while a
    // main dialog is its own reference. A message over SIGN_IN_ID gives the path "settings",
    // "modal", message name; the same message with no main dialog beneath gives just "modal" and
    // the name.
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
    // Category and screen travel through static fields of the sender, so both must be set before
    // sendAnxData is called. They keep their values afterwards.
    AnxEventSender::_eventCat = category;
    AnxEventSender::_eventScreen = path;
    AnxEventSender::sendAnxData(action, reported);
}

void ModalController::deleteAllSavedStories() {
    // The confirmation stays until the stories are gone.
    story::FileUtils::deleteStoriesDir();
    // Sent after deleteStoriesDir returns and before the two dialogs are closed, so listeners run
    // while the dialogs may still be up.
    CoreEventDispatcher::dispatch(AppEvents::STORIES_DELETED);
    closeModalById(M::REMOVE_ALL_STORIES_ID);
    closeModalById(M::MANAGE_STORIES_ID);
}

// Opens a page of the maker's site in the web view, or asks for the "need connection" dialog when
// offline. The path is appended straight to the host, so it must begin with a slash, as
// "/dashboard" does.
void ModalController::openWebPage(const std::string& path) {
    if (!isOnline()) {
        request(M::NEED_CONNECTION_ID);
        return;
    }
    const std::string page = "https://" + address("web.host", "www.pivvora.com") + path;
    auto* user = roles().user;
    // Without a user the page is still opened, with an empty session text.
    const std::string session = user ? user->sessionId() : "";
    auto& webView = ane::WebViewANE::getInstance();
    webView.init();
    // The bridge hands the session over only with https pages.
    webView.gotoWebPage(false, {session, page, page});
}

void ModalController::showRatingsDialog() {
    // Either a rating already given or a prompt already seen today stops the dialog. The prompt is
    // marked as seen as soon as it is requested, whichever button is tapped later.
    if (UserSettings::hasUserRatedApp() || UserSettings::hasUserSeenRatingPromptToday()) return;
    request(M::RATINGS_PROMPT);
    UserSettings::userHasSeenRatingPrompt();
}

// Opens an outside page once the gate is passed. The callback is stored before showId because
// filterId fills in its own callback only where none is set; in the other order the gate would
// lead to the dialog named by id instead of the url.
void ModalController::openAfterGate(const std::string& url, const std::string& id) {
    // The callback is kept in a member of this controller, so a shared pointer inside it would
    // make the controller own itself and stay alive. The weak pointer avoids that and lets the
    // callback do nothing once the controller is gone.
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

// Returns the request to show in place of the given one. The id is a reference into the request,
// so the caller's object is changed even when the gate is returned; the kept request therefore
// already carries its final id.
ModalParamsPtr ModalController::filterId(const ModalParamsPtr& request) {
    std::string& id = request->id;
    if (id == M::OB_WELCOME_ID) _onboardingActive = true;
    // The search accepts the prefix text at any position in the id, not just at its start.
    if (id.find(M::OB_CONGRATS_PREFIX) != std::string::npos) destroyModalGroup();
    bool gate = false;
    if (id == M::PREFERENCES_ID) {
        // Several account dialogs chosen below, the teacher and student ones among them, are not
        // in ageRestrictedModalIds. This flag puts the gate before them when they are reached
        // through PREFERENCES_ID.
        gate = true;
        // The first match wins, so an incomplete account comes before the kind of user, and
        // student before teacher before school. With no user accountComplete is true and the other
        // tests are false, which ends at SIGNIN_SUBSCRIBER_ACTIVE_ID.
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
        // The second step depends on a choice: the keys are the button ids that the home and
        // school handler passes to advanceSequenceWithChoice, the values the dialogs.
        // OB_SCHOOL_ID, for instance, is paired with OB_SIGNUP_ED_COMPLETE_ID.
        list->push_back(std::make_shared<ModalGroupItem>(
            Json{{M::OB_HOME_ID, M::OB_SIGNUP_COMPLETE_ID}, {M::OB_SCHOOL_ID, M::OB_SIGNUP_ED_COMPLETE_ID}}));
        request->refs.set("list", list);
    }
    const auto& restricted = ageRestrictedModalIds();
    // Runs after the rewriting above so that the final id is tested. The gate's own request is
    // built here and returned directly, without passing through this test.
    if (!parentalGatePassed && (gate || std::find(restricted.begin(), restricted.end(), id) != restricted.end())) {
        _paramsPendingGatePass = request;
        // A callback that is already set, as by openAfterGate, is kept; the default one shows the
        // kept request.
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
    // The callback is taken out and cleared before it runs, because the action may open another
    // dialog and store a new callback, which clearing afterwards would erase. The explicit nullptr
    // is needed since a moved-from std::function has an unspecified value.
    auto action = std::move(_postParentalGateCallback);
    _postParentalGateCallback = nullptr;
    if (modalShowingById(PARENTAL_GATE_ID)) backToPrevModal();
    // Set once more so that the action starts with the gate marked as passed, whatever going back
    // did to the flag. Otherwise filterId could answer the kept request with the gate again.
    parentalGatePassed = true;
    action();
}

void ModalController::showPostGateModal() {
    if (auto pending = _paramsPendingGatePass) {
        // Cleared before showModal so that a request kept while this one is being shown is not
        // wiped out.
        _paramsPendingGatePass = nullptr;
        showModal(pending);
        // The connection message is requested after the sign-in dialog is shown, and only if that
        // dialog really is the current one.
        if (!isOnline() && getCurrentModalId() == M::SIGN_IN_ID) request(M::NEED_CONNECTION_ID);
    } else {
        closeAllModals();
    }
}

// Asks for a dialog through the SHOW_MODAL event, whereas showId below calls showModal on this
// controller directly.
void ModalController::request(const std::string& id) {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}});
}

void ModalController::showId(const std::string& id) {
    auto next = std::make_shared<ModalParamsDO>();
    next->id = id;
    showModal(next);
}

// Runs fn after GATE_DELAY, or at once and before returning when there is no running application.
// Callers must therefore be ready for both timings. The delayed call is skipped if the controller
// is gone by then.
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

// The button ids, each with what a tap on it does. Ids that share a handler share one entry function.
const std::map<std::string, ModalController::ButtonHandler>& ModalController::buttonHandlers() {
    static const std::map<std::string, ButtonHandler> table = [] {
        std::map<std::string, ButtonHandler> t;
        auto each = [&t](std::initializer_list<const char*> ids, ButtonHandler handler) {
            for (const char* id : ids) t[id] = handler;
        };
        // A button named after a dialog opens it.
        each({M::KEEP_IN_TOUCH_ID, M::REMOVE_STORY_ID, M::PASSWORD_RESET_ID, M::NO_MATCHING_EMAIL_ID,
              M::EMAIL_PASSWORD_INCORRECT_ID, M::MISSMATCHED_EMAIL_ID, M::USED_EMAIL_ID, M::COMPLETE_ACCOUNT_ID,
              M::FORGOT_PASSWORD_ID, M::ABOUT_ID, M::TERMS_ID, M::PRIVACY_ID},
             [](ModalController& c, const Tap& tap) { c.showId(tap.bttnId); });
        each({M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID, M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID,
              M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID, M::MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID},
             [](ModalController& c, const Tap& tap) {
                 // The account dialogs need a connection. For an active subscriber the web version
                 // of the dialog is shown in place of the one the button is named after.
                 if (!c.isOnline()) c.request(M::NEED_CONNECTION_ID);
                 else c.showId(tap.bttnId == M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID ? M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID
                                                                                   : tap.bttnId);
             });
        each({M::REMOVE_ALL_STORIES_ID, M::MANAGE_STORIES_ID}, [](ModalController& c, const Tap& tap) {
            c.showId(c.savedStoryCount() > 0 ? tap.bttnId : M::NO_STORIES_SAVED_ID);
        });
        // Forward from the last step closes the steps as their close button does.
        t[M::OB_NEXT_BTTN_ID] = [](ModalController& c, const Tap& tap) {
            if (!c.navigateModalGroup(1)) {
                CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
                c.closeModalById(tap.modalId, true);
            }
        };
        t[M::OB_PREV_BTTN_ID] = [](ModalController& c, const Tap&) { c.navigateModalGroup(-1); };
        each({M::OB_HOME_ID, M::OB_SCHOOL_ID}, [](ModalController& c, const Tap& tap) {
            // The role is stored in the shared form entries before the sequence moves on, so it is
            // already in place when the next step appears.
            FormEntries::typed().selectedRole =
                tap.bttnId == M::OB_HOME_ID ? ModalDataTypes::USER_ROLE_ID_PARENT : ModalDataTypes::USER_ROLE_ID_TEACHER;
            c.advanceSequenceWithChoice(tap.bttnId);
        });
        each({M::SIGN_IN_PROMPT_BTTN_ID, M::SIGN_IN_BTTN_ID, M::SIGN_IN_STUDENT_BTTN_ID},
             [](ModalController& c, const Tap&) { c.showId(M::SIGN_IN_ID); });
        t[M::FORGOT_PASSWORD_BTTN_ID] = [](ModalController& c, const Tap&) { c.showId(M::FORGOT_PASSWORD_ID); };
        t[M::CONTACT_ID] = [](ModalController& c, const Tap&) { c.openAfterGate(supportPage(), M::CONTACT_ID); };
        t[M::HELP_FAQ_ID] = [](ModalController& c, const Tap&) { c.openAfterGate(helpPage(), M::HELP_FAQ_ID); };
        t[M::SIGN_OUT_BTTN_ID] = [](ModalController&, const Tap&) {
            // The instantiated test keeps a sign-out from calling getInstance before a tracker
            // exists. The event is tracked ahead of LOGOUT, so it is recorded before listeners
            // react to the sign-out.
            if (AnxEvents::eventIsPassedForService("User logged out of Pivvora", AnxTypes::ANX_TYPE_COUCHBASE) &&
                CouchbaseTracker::instantiated())
                CouchbaseTracker::getInstance().trackAppSessionEvent("click", "User logged out of Pivvora");
            CoreEventDispatcher::dispatch(LoginEvents::LOGOUT);
        };
        each({M::SHARE_GOOGLEPLUS_ID, M::SHARE_INSTAGRAM_ID, M::SHARE_FACEBOOK_ID, M::SHARE_PINTEREST_ID,
              M::SHARE_YOUTUBE_ID, M::SHARE_TWITTER_ID, M::SHARE_PIVVORA_ID},
             [](ModalController& c, const Tap& tap) { c.openExternal(sharePage(tap.bttnId)); });
        t[M::MORE_HELP_BTTN_ID] = [](ModalController& c, const Tap&) { c.openExternal(helpPage()); };
        // It plays over the dialog, which is there again when it ends.
        t[M::TUTORIAL_BTTN_ID] = [](ModalController&, const Tap&) { TutorialStoryView::play(); };
        each({M::CONTACT_SALES_ID, M::CONTACT_BILLING_ID, M::CONTACT_GENERAL_ID, M::CONTACT_PRESS_ID,
              M::CONTACT_PARTNERS_ID, M::CONTACT_JOBS_ID, M::CONTACT_SUPPORT_ID},
             [](ModalController& c, const Tap& tap) { c.openMail({{"email", contactAddress(tap.bttnId)}}); });
        t[M::ACCOUNT_SETTINGS_BTTN_ID] = [](ModalController& c, const Tap&) { c.openWebPage("/user/account"); };
        t[M::CLASSROOM_REPORT_ID] = [](ModalController& c, const Tap&) { c.openWebPage("/dashboard"); };
        t[M::PARENT_REPORT_ID] = [](ModalController& c, const Tap&) { c.openWebPage("/dashboard/parents"); };
        // A desktop has no store app for "market:" links: the store's page is
        // an https address of the settings, and without one OK only closes.
        t[M::RATINGS_OKAY] = [](ModalController& c, const Tap&) {
            // The rating is recorded only when there was a store page to open; without one, the
            // "has rated" test in showRatingsDialog does not hold back later prompts.
            if (const std::string store = Settings::storeUrl(); !store.empty()) {
                c.openExternal(store);
                UserSettings::userRatedApp();
            }
            c.closeModalById(M::RATINGS_PROMPT);
        };
        t[M::RATINGS_LATER] = [](ModalController& c, const Tap&) { c.closeModalById(M::RATINGS_PROMPT); };
        t[M::OK_BTTN_ID] = [](ModalController& c, const Tap& tap) {
            const auto& byModal = okHandlers();
            auto found = byModal.find(tap.modalId);
            // Entries of okHandlers are called without a null test, so each must hold a real
            // function, unlike those of buttonHandlers. A dialog without an entry is simply closed
            // by OK.
            if (found != byModal.end()) found->second(c, tap);
            else c.closeModalById(tap.modalId);
        };
        t[M::CANCEL_BTTN_ID] = [](ModalController& c, const Tap& tap) {
            if (tap.modalId == M::FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID) CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN_CANCEL);
            c.closeModalById(tap.modalId);
        };
        t[M::BACK_BTTN_ID] = [](ModalController& c, const Tap& tap) {
            if (tap.modalId != PARENTAL_GATE_ID) {
                c.backToPrevModal();
                return;
            }
            std::weak_ptr<CoreDisplayObjectHolder> self = c.weak_from_this();
            // On the gate, going back waits for GATE_DELAY like its OK does; on other dialogs it
            // happens at once.
            c.later([self] {
                if (auto controller = std::static_pointer_cast<ModalController>(self.lock())) controller->backToPrevModal();
            });
        };
        t[M::CLOSE_BTTN_ID] = [](ModalController& c, const Tap& tap) {
            // Both events go out before the dialog is closed, so their listeners run while it may
            // still be open. The gate and the listed onboarding steps then take the whole stack of
            // dialogs with them.
            CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
            CoreEventDispatcher::dispatch(ModalEvents::MODAL_CLOSE_CLICKED, {{"id", tap.modalId}});
            if (among(tap.modalId, {PARENTAL_GATE_ID, M::OB_CONGRATS_COMPLETE_ID, M::OB_HOME_OR_SCHOOL_COMPLETE_ID,
                                    M::OB_SIGNUP_COMPLETE_ID}))
                c.closeAllModals();
            else c.closeModalById(tap.modalId, true);
        };
        // Answered by the dialog's own part before a tap gets here: the forms' Facebook buttons, the
        // newsletter toggle (read with the form) and the gate's keys (which the gate turns into OK).
        each({M::FACEBOOK_LOGIN_ID, M::FACEBOOK_COMPLETE_ID, M::OPTOUT_BTTN_ID}, nullptr);
        for (int key = 1; key <= 9; ++key) t[ParentalGateNumpad::bttnIdBase + std::to_string(key)] = nullptr;
        return t;
    }();
    return table;
}

// OK by the dialog it is on.
const std::map<std::string, ModalController::ButtonHandler>& ModalController::okHandlers() {
    static const std::map<std::string, ButtonHandler> table = [] {
        std::map<std::string, ButtonHandler> t;
        t[M::REMOVE_ALL_STORIES_ID] = [](ModalController& c, const Tap&) {
            CoreEventDispatcher::dispatch(ModalEvents::DELETE_ALL_STORIES_CLICKED);
            // Nothing else on screen holds the saved-stories list, so the deletion happens here.
            if (c.modalShowingById(M::REMOVE_ALL_STORIES_ID)) c.deleteAllSavedStories();
        };
        t[M::REMOVE_STORY_ID] = [](ModalController&, const Tap&) {
            CoreEventDispatcher::dispatch(ModalEvents::DELETE_STORY_CLICKED);
        };
        // Only the gate's own answer passes it: the right keys, which the
        // gate turns into OK. Any other OK on it (one that server copy
        // adds to the dialog) counts for nothing.
        t[PARENTAL_GATE_ID] = [](ModalController& c, const Tap& tap) {
            // rfind with position 0 is a "starts with" test. It looks at the raw id of the tap,
            // not the translated one: a right key arrives with tapped as the key's id and bttnId
            // as OK, while a plain OK button has the OK id in both.
            const bool answered = tap.top && tap.top->id() == PARENTAL_GATE_ID &&
                                  tap.tapped.rfind(ParentalGateNumpad::bttnIdBase, 0) == 0;
            if (!answered) return;
            std::weak_ptr<CoreDisplayObjectHolder> self = c.weak_from_this();
            c.later([self] {
                if (auto controller = std::static_pointer_cast<ModalController>(self.lock())) controller->passedParentalGate();
            });
        };
        for (const char* id : {M::ERROR_STORY_LOAD_ID, M::ERROR_OUT_OF_DISK_SPACE, M::NEED_CONNECTION_ID, M::NETWORK_ERROR_ID})
            t[id] = [](ModalController& c, const Tap&) {
                c.closeAllModals();
                // The home screen is asked for only in story mode; elsewhere closing the dialogs
                // is enough.
                if (c.inModeStory()) CoreEventDispatcher::dispatch(AppEvents::SHOW_HOME_SCREEN);
            };
        t[M::OB_CONGRATS_COMPLETE_ID] = [](ModalController& c, const Tap&) {
            if (!c.accountComplete()) {
                c.showId(M::COMPLETE_ACCOUNT_ID);
                return;
            }
            // Everything is closed first, since the rating prompt is itself a dialog and would be
            // closed along with the rest.
            c.closeAllModals();
            c.showRatingsDialog();
        };
        return t;
    }();
    return table;
}

bool ModalController::answersButton(const std::string& bttnId) { return buttonHandlers().count(bttnId) > 0; }

// Handles a tap event in a fixed order: translation by the top dialog, the offline and close
// exceptions, the report, then the handler. A missing or non-text field of the event is read as an
// empty string.
void ModalController::modalBttnClicked(GenericDataEvent& event) {
    auto text = [&](const char* key) {
        return event.data.contains(key) && event.data[key].is_string() ? event.data[key].get<std::string>() : std::string();
    };
    Tap tap{"", text("bttn_id"), text("modal_id"), topModal()};
    tap.bttnId = tap.top ? tap.top->checkButtons(tap.tapped) : tap.tapped;
    // Signing in offline leads to the connection message and ends here, so this tap is neither
    // reported nor passed to a handler.
    if (!isOnline() && tap.bttnId == M::SIGN_IN_BTTN_ID) {
        request(M::NEED_CONNECTION_ID);
        return;
    }
    if (tap.bttnId == M::CLOSE_BTTN_ID && tap.top) {
        // A dialog may name another one to show instead of closing. The congratulations dialog
        // gets COMPLETE_ACCOUNT_ID this way while the account is incomplete, the same place its OK
        // leads to. The close handler is then skipped, so its two events are not sent and the tap
        // is not reported.
        std::string override = tap.top->closeOverrideModalId();
        if (override.empty() && tap.top->id() == M::OB_CONGRATS_COMPLETE_ID && !accountComplete())
            override = M::COMPLETE_ACCOUNT_ID;
        if (!override.empty()) {
            showId(override);
            return;
        }
    }
    // An empty id after checkButtons means there is nothing left to do for this tap.
    if (tap.bttnId.empty()) return;
    // Reported before the handler runs, because the handler may close or replace dialogs, and the
    // report reads the open main dialog to find its section.
    sendAnxModalData(tap.modalId, "tap", tap.bttnId);
    const auto& handlers = buttonHandlers();
    if (auto found = handlers.find(tap.bttnId); found != handlers.end() && found->second) found->second(*this, tap);
}

}  // namespace core
