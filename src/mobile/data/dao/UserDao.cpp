/*
 * Stores the user record in the local database and ties it to events: ADD_USER_TO_DB brings a
 * profile in, and USER_UPDATED_DB or INSERT_ERROR reports how the write went. The listener
 * registered at construction captures a raw this, so the destructor and destroy() both take it off
 * the dispatcher. Answers from the database come through callbacks, so whatever those need travels
 * in their captures.
 */
#include "mobile/data/dao/UserDao.h"

#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "runtime/core/Log.h"

namespace mobile {

UserDao::UserDao() : UserDao(AsynchPoolController::getInstance()) {}

UserDao::UserDao(IPoolController& controller) : CoreDao(controller) { listen(); }

UserDao::~UserDao() { core::CoreEventDispatcher::removeEventListenersOf(this); }

void UserDao::listen() {
    core::CoreEventDispatcher::addEventListener(
        core::DBEvents::ADD_USER_TO_DB,
        runtime::Listener::function(this, "UserDao.onAddUserToDB", [this](runtime::Event& e) { onAddUserToDB(e); }));
}

void UserDao::destroy() {
    core::CoreEventDispatcher::removeEventListener(core::DBEvents::ADD_USER_TO_DB);
    core::CoreEventDispatcher::removeEventListenersOf(this);
    CoreDao::destroy();
}

void UserDao::onAddUserToDB(runtime::Event& event) {
    // An event of another class and one without a "userProfile" entry both leave profile null, so
    // both are answered with INSERT_ERROR.
    auto* data = dynamic_cast<core::GenericDataEvent*>(&event);
    auto profile = data ? data->refs.get<core::UserProfile>("userProfile") : nullptr;
    if (!profile) {
        runtime::logLine("[ UserDao ] ADD_USER_TO_DB without a user record");
        core::CoreEventDispatcher::dispatch(core::DBEvents::INSERT_ERROR);
        return;
    }
    saveUserProfile(*profile, [](bool ok) {
        core::CoreEventDispatcher::dispatch(ok ? core::DBEvents::USER_UPDATED_DB : core::DBEvents::INSERT_ERROR);
    });
}

void UserDao::saveUserProfile(const core::UserProfile& profile, std::function<void(bool)> done) {
    auto failed = [done](const runtime::SQLError& e) {
        runtime::logLine("[ UserDao ] writing the user failed: " + e.message() + " (" + e.operation() + ": " +
                         e.details() + ")");
        if (done) done(false);
    };
    // The row carries the user as it is now; the table may not stand yet
    // when a sign-in answers before the database step of start-up has run.
    auto upsert = constructInsertStatement(profile);
    // Checked before executeSQL, which is a call on this: if the object went away while the table
    // was being created, the insert is dropped and done is not called.
    auto alive = aliveToken();
    createTable(
        profile,
        [this, alive, upsert, done, failed](const runtime::SQLResult&) {
            if (alive.expired()) return;
            executeSQL(upsert, [done](const runtime::SQLResult&) { if (done) done(true); }, failed, IPoolController::UPDATE);
        },
        failed);
}

void UserDao::getLastUserProfile(ProfileCallback callback) {
    // Shared by the read, which fills it, and the success callback, which hands it on because the
    // result itself is empty. An empty table and a failed read both give nullptr.
    auto profile = std::make_shared<core::UserProfile>();
    getLastInfoObject(
        profile, [profile, callback](const runtime::SQLResult&) { if (callback) callback(profile); },
        [callback](const runtime::SQLError&) { if (callback) callback(nullptr); });
}

// Touches just the session column of the row with this user_id; the caller gets no outcome.
void UserDao::setSession(const core::UserProfile& profile) { updateData(profile, "user_id", {"session"}, nullptr, nullptr); }

void UserDao::deleteAllUsers() { deleteAllFromTable(core::UserProfile::s_tableName, nullptr, nullptr); }

}  // namespace mobile
