/*
 * Brings the database to the current schema in a chain of asynchronous steps: check the file, read
 * the stored version, read the user, write the tables. A shared Run carries the callback and the
 * findings from step to step. Each continuation first checks the life watch, so a destroyed
 * creator is not touched by a late answer. The last step either creates what is needed or rebuilds
 * the user table in one batch.
 */
#include "core/models/data/DbCreator.h"

#include "mobile/data/db/AsynchPoolController.h"
#include "mobile/data/db/DbSupport.h"
#include "mobile/data/model/DBMetaDataDO.h"
#include "runtime/core/Log.h"
#include "story/utils/SystemUtils.h"

namespace core {

// State of one createDatabase call. The pending handlers share it, so it lives until the last of
// them is released.
struct DbCreator::Run {
    std::function<void(bool)> callback;
    std::string storedVersion;
    bool upgrade = false;
    std::shared_ptr<UserProfile> user;
};

DbCreator::DbCreator() : DbCreator(mobile::AsynchPoolController::getInstance()) {}

DbCreator::DbCreator(mobile::IPoolController& controller, UserSource users) : mobile::CoreDao(controller), _users(std::move(users)) {}

void DbCreator::createDatabase(std::function<void(bool)> callback) {
    if (destroyed()) {
        if (callback) callback(false);
        return;
    }
    _fileCheck = mobile::DbFileCheck::check(controller()->dbName(), "DbCreator");
    // A replaced file must not be used through connections opened on the old one, so they are
    // closed before readVersion sends the first statement.
    if (_fileCheck == mobile::DbFileCheck::Outcome::Replaced) controller()->closeAll();
    auto run = std::make_shared<Run>();
    run->callback = std::move(callback);
    readVersion(run);
}

void DbCreator::readVersion(const std::shared_ptr<Run>& run) {
    auto meta = std::make_shared<mobile::DBMetaDataDO>();
    auto alive = lifeWatch();
    // Whatever the read gives (no file, no table, no row), the start goes on.
    auto decide = [this, alive, run, meta](bool read) {
        if (alive.expired()) return;
        // An unreadable or empty version counts as the current one, which sends a new database
        // down the create path instead of the upgrade.
        run->storedVersion = read && mobile::DbSupport::isPopulated(meta->schema_version) ? meta->schema_version : DB_SCHEMA_VERSION;
        // Any difference means an upgrade: a stored "1.3" against "1.4" does, and so does a newer
        // stored version.
        run->upgrade = story::SystemUtils::compareVersionStrings(DB_SCHEMA_VERSION, run->storedVersion) != 0;
        readUser(run);
    };
    getLastInfoObject(
        meta, [decide](const runtime::SQLResult&) { decide(true); }, [decide](const runtime::SQLError&) { decide(false); });
}

void DbCreator::readUser(const std::shared_ptr<Run>& run) {
    auto alive = lifeWatch();
    auto next = [this, alive, run](std::shared_ptr<UserProfile> found) {
        if (alive.expired()) return;
        // Asked only after the stored row was read, because that read may itself set the current
        // user.
        if (_users.userProfile) run->user = _users.userProfile();
        // From here run->user is never null, which writeTables relies on when it dereferences it.
        if (!run->user) run->user = found ? found : std::make_shared<UserProfile>();
        writeTables(run);
    };
    if (_users.getLastKnownUser) {
        _users.getLastKnownUser(next);
        return;
    }
    // Without a source the creator reads the row itself. The same profile object is handed to the
    // query and, on success, passed on as the user found; a failed read passes nullptr and ends in
    // an empty profile.
    auto profile = std::make_shared<UserProfile>();
    getLastInfoObject(
        profile, [next, profile](const runtime::SQLResult&) { next(profile); },
        [next](const runtime::SQLError&) { next(nullptr); });
}

std::shared_ptr<UserProfile> DbCreator::currentUser(const std::shared_ptr<Run>& run) const {
    if (_users.userProfile)
        if (auto user = _users.userProfile()) return user;
    return run->user;
}

void DbCreator::writeTables(const std::shared_ptr<Run>& run) {
    mobile::DBMetaDataDO version(DB_SCHEMA_VERSION);
    auto alive = lifeWatch();
    // Shared ending of both paths: it drops the result if the creator is gone, and otherwise hands
    // it to the caller.
    auto finish = [alive, run](bool ok) {
        if (alive.expired()) return;
        auto callback = std::move(run->callback);
        if (callback) callback(ok);
    };
    if (!run->upgrade) {
        // The user row is built only once the table stands: a sign-in that
        // answered meanwhile has written its user already, and an upsert of
        // the profile as it was at the start would overwrite it.
        createTable(
            *run->user,
            [this, alive, run, finish, version](const runtime::SQLResult&) {
                if (alive.expired()) return;
                // Order matters: the users table already stands here, and the meta table has to be
                // created before its version row goes in.
                executeSequence({{constructInsertStatement(*currentUser(run)), mobile::IPoolController::UPDATE},
                                 {constructCreateStatement(version), mobile::IPoolController::CREATE},
                                 {constructInsertStatement(version), mobile::IPoolController::UPDATE}},
                                finish);
            },
            [finish](const runtime::SQLError&) { finish(false); });
        return;
    }
    runtime::logLine("[ DbCreator ] upgrading the database from schema " + run->storedVersion + " to " + DB_SCHEMA_VERSION);
    // One transaction: a crash or a failure midway leaves the old table, the
    // stored user and the old version in place, to be upgraded next start.
    const auto user = currentUser(run);
    // The drop makes room for a table with the present columns. The stored user survives only
    // because it was read into memory beforehand and is inserted again after the create.
    executeBatch({{constructDropStatement(UserProfile::s_tableName), mobile::IPoolController::UPDATE, true},
                  {constructCreateStatement(*user)},
                  {constructInsertStatement(*user)},
                  {constructCreateStatement(version)},
                  {constructInsertStatement(version)}},
                 [finish](const runtime::SQLResult&) { finish(true); },
                 [finish](const runtime::SQLError& e) {
                     runtime::logLine("[ DbCreator ] the upgrade failed: " + e.message() + " (" + e.operation() + ")");
                     finish(false);
                 });
}

}  // namespace core
