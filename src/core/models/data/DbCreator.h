#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/models/data/UserProfile.h"
#include "mobile/data/dao/CoreDao.h"
#include "mobile/data/db/DbFileCheck.h"

namespace core {

// Creates or upgrades the main database "pvrDb.sqlite" (tables `meta` and
// `users`) once per start, keeping the stored user across an upgrade.
class DbCreator : public mobile::CoreDao {
public:
    static constexpr const char* DB_SCHEMA_VERSION = "1.4";

    // Where the current user comes from. getLastKnownUser reads the stored
    // row and may make it the current user, then answers with the record
    // found or nullptr; userProfile gives the user to write. Without them the
    // creator keeps the stored user itself (an empty one when none).
    struct UserSource {
        std::function<void(std::function<void(std::shared_ptr<UserProfile>)>)> getLastKnownUser;
        std::function<std::shared_ptr<UserProfile>()> userProfile;
    };

    DbCreator();
    explicit DbCreator(mobile::IPoolController& controller, UserSource users = {});

    // Calls back once: true when both tables stand and hold their row,
    // false as soon as a step fails. Nothing is called after destroy().
    void createDatabase(std::function<void(bool)> callback);

    // What the look at the file before the first statement found.
    mobile::DbFileCheck::Outcome fileCheck() const { return _fileCheck; }

private:
    struct Run;
    void readVersion(const std::shared_ptr<Run>& run);
    void readUser(const std::shared_ptr<Run>& run);
    void writeTables(const std::shared_ptr<Run>& run);
    // The user to write now: the source's current profile, which a sign-in
    // may have replaced since the start, else the one read at the start.
    std::shared_ptr<UserProfile> currentUser(const std::shared_ptr<Run>& run) const;

    UserSource _users;
    mobile::DbFileCheck::Outcome _fileCheck = mobile::DbFileCheck::Outcome::Missing;
};

}  // namespace core
