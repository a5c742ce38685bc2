/*
 * Stores user profiles in the local database and reports the outcome as events. A request arrives
 * as ADD_USER_TO_DB, goes through saveUserProfile, and ends in USER_UPDATED_DB or INSERT_ERROR.
 * Database work answers through callbacks, so what they need is captured by value or shared
 * pointer.
 */
#include "core/models/data/UserDao.h"

#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "runtime/core/Log.h"

namespace core {

UserDao::UserDao() : UserDao(mobile::AsynchPoolController::getInstance()) {}

UserDao::UserDao(mobile::IPoolController& controller) : mobile::CoreDao(controller) { listen(); }

// The listener captures this, so it must not outlive the object.
UserDao::~UserDao() { CoreEventDispatcher::removeEventListenersOf(this); }

void UserDao::listen() {
    CoreEventDispatcher::addEventListener(
        DBEvents::ADD_USER_TO_DB,
        runtime::Listener::function(this, "UserDao.onAddUserToDB", [this](runtime::Event& e) { onAddUserToDB(e); }));
}

void UserDao::destroy() {
    CoreEventDispatcher::removeEventListener(DBEvents::ADD_USER_TO_DB);
    CoreEventDispatcher::removeEventListenersOf(this);
    mobile::CoreDao::destroy();
}

void UserDao::onAddUserToDB(runtime::Event& event) {
    auto* data = dynamic_cast<GenericDataEvent*>(&event);
    // Both a different event class and a missing "userProfile" entry end up as null.
    auto profile = data ? data->refs.get<UserProfile>("userProfile") : nullptr;
    if (!profile) {
        runtime::logLine("[ UserDao ] ADD_USER_TO_DB without a user record");
        CoreEventDispatcher::dispatch(DBEvents::INSERT_ERROR);
        return;
    }
    saveUserProfile(*profile, [](bool ok) {
        CoreEventDispatcher::dispatch(ok ? DBEvents::USER_UPDATED_DB : DBEvents::INSERT_ERROR);
    });
}

// Works in two chained steps, creating the table and then writing the row. done gets true after
// the write and false if either step fails; it is not called if this object is gone once the table
// is ready.
void UserDao::saveUserProfile(const UserProfile& profile, std::function<void(bool)> done) {
    auto failed = [done](const runtime::SQLError& e) {
        runtime::logLine("[ UserDao ] writing the user failed: " + e.message() + " (" + e.operation() + ": " +
                         e.details() + ")");
        if (done) done(false);
    };
    // The row carries the user as it is now; the table may not stand yet
    // when a sign-in answers before the database step of start-up has run.
    auto upsert = constructInsertStatement(profile);
    auto alive = lifeWatch();
    createTable(
        profile,
        [this, alive, upsert, done, failed](const runtime::SQLResult&) {
            // executeSQL needs this object, which may have been destroyed while the table was
            // being created.
            if (alive.expired()) return;
            executeSQL(upsert, [done](const runtime::SQLResult&) { if (done) done(true); }, failed, mobile::IPoolController::UPDATE);
        },
        failed);
}

void UserDao::getLastUserProfile(ProfileCallback callback) {
    // The query and the success callback share this object, so it lives until the answer arrives.
    // The caller receives null only on an error.
    auto profile = std::make_shared<UserProfile>();
    getLastInfoObject(
        profile, [profile, callback](const runtime::SQLResult&) { if (callback) callback(profile); },
        [callback](const runtime::SQLError&) { if (callback) callback(nullptr); });
}

// No callbacks are passed, so the caller does not learn the outcome.
void UserDao::setSession(const UserProfile& profile) { updateData(profile, "user_id", {"session"}, nullptr, nullptr); }

void UserDao::deleteAllUsers() { deleteAllFromTable(UserProfile::s_tableName, nullptr, nullptr); }

}  // namespace core
