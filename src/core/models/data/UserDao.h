#pragma once
#include <functional>
#include <memory>

#include "core/models/data/UserProfile.h"
#include "mobile/data/dao/CoreDao.h"

namespace runtime {
class Event;
}

namespace core {

// The users table of the main database: reads the stored user, writes the
// user whenever the core bus asks (ADD_USER_TO_DB with the record under
// refs "userProfile", answered by USER_UPDATED_DB or INSERT_ERROR) and
// deletes it at logout.
class UserDao : public mobile::CoreDao {
public:
    using ProfileCallback = std::function<void(std::shared_ptr<UserProfile>)>;

    // Listens for ADD_USER_TO_DB from here on.
    UserDao();
    explicit UserDao(mobile::IPoolController& controller);
    ~UserDao() override;

    // A new record filled from the newest users row, or nullptr when there
    // is none or the read fails.
    void getLastUserProfile(ProfileCallback callback);
    // Writes the record as the one row (single-row upsert).
    void saveUserProfile(const UserProfile& profile, std::function<void(bool)> done);
    // Updates the session column of the rows with the profile's user_id;
    // the outcome is not reported.
    void setSession(const UserProfile& profile);
    // Deletes every users row; the outcome is not reported.
    void deleteAllUsers();

    // Stops listening for ADD_USER_TO_DB (every listener of that name goes,
    // as the bus removes by name) and forgets the pool controller.
    void destroy() override;

private:
    void listen();
    void onAddUserToDB(runtime::Event& event);
};

}  // namespace core
