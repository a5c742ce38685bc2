/*
 * Holds the one current user record and answers the app's account questions from it. At start-up,
 * startUserFlow() reads the stored row, makes it current unless a server reply came first, and
 * then has the session checked. The record is shared by pointer; _confirmed tells whether the
 * server has filled it, and factsDiffer() decides whether replacing it raises USER_DATA_UPDATED.
 * Saving is indirect, through an ADD_USER_TO_DB event.
 */
#include "core/models/impl/UserProfileImpl.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/SessionEvents.h"
#include "core/AppRoot.h"
#include "core/models/services/LoginService.h"
#include "core/models/data/UserDao.h"
#include "runtime/core/Log.h"
#include "runtime/core/Attachments.h"

namespace core {

bool UserProfileImpl::NEWSLETTER_SUBSCRIBER = true;

namespace {
std::unique_ptr<UserProfileImpl>& instanceSlot() {
    static std::unique_ptr<UserProfileImpl> slot;
    return slot;
}

// Only these facts make setUserProfile() announce a change; country is not among them, so
// setCountry() sends its own event.
bool factsDiffer(const UserProfile& a, const UserProfile& b) {
    return a.session != b.session || a.school_account() != b.school_account() || a.email() != b.email() ||
           a.is_student() != b.is_student() || a.is_teacher() != b.is_teacher();
}
}  // namespace

UserProfileImpl::UserProfileImpl(SingletonKey<UserProfileImpl>) : _dao(std::make_unique<UserDao>()) {
    CoreEventDispatcher::addEventListener(LoginEvents::UPDATE_USER_SUCCEEDED,
                                          runtime::Listener::member(this, &UserProfileImpl::onUpdateUserSucceeded));
}

UserProfileImpl::~UserProfileImpl() { destroy(); }

UserProfileImpl& UserProfileImpl::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<UserProfileImpl>(SingletonKey<UserProfileImpl>());
        runtime::Attachments::attach<UserSession>(slot.get(), "UserProfile", destroySingleton);
    }
    return *slot;
}

bool UserProfileImpl::instantiated() { return instanceSlot() != nullptr; }

// release() empties the slot, so a later getInstance() builds a new object even while the old one
// is still waiting to be freed.
void UserProfileImpl::destroySingleton() {
    auto& slot = instanceSlot();
    if (!slot) return;
    runtime::Attachments::detach<UserSession>(slot.get());
    slot->destroy();
    // A handler of this singleton may be the caller; it is freed once the dispatch unwinds.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<UserProfileImpl>(slot.release()));
}

// Runs again from the destructor after destroySingleton(); the flag makes that second run return
// at once.
void UserProfileImpl::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _alive.end();
    if (_dao) _dao->destroy();
    CoreEventDispatcher::removeEventListenersOf(this);
}

UserProfileImpl::ProfilePtr UserProfileImpl::userProfile() {
    if (!_profile) _profile = std::make_shared<UserProfile>();
    return _profile;
}

void UserProfileImpl::setUserProfile(const ProfilePtr& profile) {
    if (!profile) {
        userProfile();
        return;
    }
    // Swapped before the dispatch so that listeners asking userProfile() see the new record.
    // Passing the record already held keeps _confirmed and, being compared with itself, sends no
    // event even if its fields were edited in place.
    auto old = std::exchange(_profile, profile);
    if (old != profile) _confirmed = false;
    if (!old || factsDiffer(*old, *profile)) CoreEventDispatcher::dispatch(AppEvents::USER_DATA_UPDATED);
}

UserProfileImpl::ProfilePtr UserProfileImpl::getUserProfileCopy() { return userProfile()->clone(); }

void UserProfileImpl::setUserDataFromService(const Json& data, const ProfilePtr& record) {
    if (record) {
        _profile = record;
        record->initWithData(data, true);
    } else {
        userProfile()->initWithData(data);
    }
    _confirmed = true;
}

void UserProfileImpl::startUserFlow() {
    getLastKnownUser([this](const ProfilePtr&) { checkSession(); });
}

void UserProfileImpl::getLastKnownUser(std::function<void(ProfilePtr)> callback) {
    if (!_dao) {
        userProfile();
        if (callback) callback(nullptr);
        return;
    }
    auto alive = _alive.watch();
    _dao->getLastUserProfile([this, alive, callback](ProfilePtr found) {
        // expired() has to come first: _destroyed is a member and cannot be read once the object
        // is gone. When either holds, the callback is not called.
        if (alive.expired() || _destroyed) return;
        if (found && !_confirmed) {
            setUserProfile(found);
        } else {
            if (found) runtime::logLine("[ UserProfileImpl ] the stored user is older than the confirmed one; it is kept");
            userProfile();
        }
        // The callback gets the stored row even when it was not made current; userProfile() gives
        // the one in force.
        if (callback) callback(found);
    });
}

void UserProfileImpl::checkSession() {
    // Tests the field itself: userProfile() would create a record, and this branch could never
    // run.
    if (!_profile) {
        LoginService::getInstance().registerAnonymousUser();
        return;
    }
    if (appOffline()) {
        CoreEventDispatcher::dispatch(SessionEvents::SESSION_UPDATED);
        return;
    }
    LoginService::getInstance().checkSession(_profile);
}

void UserProfileImpl::setCountry(const std::string& country) {
    auto profile = userProfile();
    if (profile->country == country) return;
    profile->country = country;
    saveUser();
    CoreEventDispatcher::dispatch(AppEvents::USER_DATA_UPDATED);
}

std::string UserProfileImpl::getCountry() { return userProfile()->country; }

void UserProfileImpl::saveUser() {
    story::EventRefs refs;
    refs.set("userProfile", userProfile());
    GenericDataEvent event(DBEvents::ADD_USER_TO_DB, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

void UserProfileImpl::clear() {
    // A new object rather than an emptied one, so holders of the old pointer keep their data.
    _profile = std::make_shared<UserProfile>();
    _confirmed = false;
    CoreEventDispatcher::dispatch(AppEvents::USER_DATA_UPDATED);
}

void UserProfileImpl::clearAndFlushData() {
    clear();
    // clear() resets memory only; rows left in the store could be read back by the next
    // startUserFlow().
    if (_dao) _dao->deleteAllUsers();
}

std::string UserProfileImpl::role() { return userProfile()->role(); }

bool UserProfileImpl::sessionIsValid(const UserProfile* profile) {
    const UserProfile& p = profile ? *profile : *userProfile();
    // Unset, empty and "0" all count as no session.
    return p.session && !p.session->empty() && *p.session != "0";
}

// Goes by the e-mail, not by the session or account_completed: an incomplete account with an
// e-mail is signed in, yet getUserName() gives "anonymous" for it.
bool UserProfileImpl::isSignedIn() const { return _profile && !_profile->email().empty(); }

bool UserProfileImpl::accountComplete() { return userProfile()->account_completed; }

std::string UserProfileImpl::getUserName() { return accountComplete() ? userProfile()->email() : "anonymous"; }

std::string UserProfileImpl::getHandle() { return accountComplete() ? userProfile()->email() : GUEST_HANDLE; }

std::string UserProfileImpl::getEmail() { return userProfile()->email(); }

std::string UserProfileImpl::getFreeStoryEmail() { return userProfile()->free_story_email; }

std::string UserProfileImpl::getUserID() { return userProfile()->user_id.value_or(""); }

std::string UserProfileImpl::getApiKey() { return userProfile()->api_key(); }

bool UserProfileImpl::isSchoolUser() { return userProfile()->school_account(); }

bool UserProfileImpl::isStudentUser() { return userProfile()->student_account(); }

bool UserProfileImpl::isTeacherUser() { return userProfile()->teacher_account(); }

void UserProfileImpl::onUpdateUserSucceeded(GenericDataEvent& event) {
    // Made current first so that saveUser() sends the new record; an event without one saves the
    // record already held.
    if (auto profile = event.refs.get<UserProfile>("userProfile")) setUserProfile(profile);
    saveUser();
}

}  // namespace core
