#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/roles/UserSession.h"
#include "core/models/data/DalveneUser.h"
#include "core/models/data/UserProfile.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace core {

class UserDao;
class GenericDataEvent;

// The holder of the current user record: it answers the account questions
// of the app (signed in, complete, the user name of signed requests, school
// standing, country), reads the stored user and checks the session at
// start-up, asks for the record to be saved and empties it at logout.
class UserProfileImpl : public UserSession, public runtime::LifeToken {
public:
    using Json = nlohmann::ordered_json;
    using ProfilePtr = std::shared_ptr<UserProfile>;

    explicit UserProfileImpl(SingletonKey<UserProfileImpl>);
    ~UserProfileImpl();
    UserProfileImpl(const UserProfileImpl&) = delete;
    UserProfileImpl& operator=(const UserProfileImpl&) = delete;

    // The first call listens for UPDATE_USER_SUCCEEDED and makes the
    // users-table access object (which writes every ADD_USER_TO_DB).
    static UserProfileImpl& getInstance();
    static bool instantiated();
    static void destroySingleton();
    // Ends the saves and the listening.
    void destroy();

    // Whether a new account subscribes to the newsletter, in memory only.
    static bool NEWSLETTER_SUBSCRIBER;

    // The current record, created empty when none is held.
    ProfilePtr userProfile();
    // Makes the record current; USER_DATA_UPDATED when none was held or the
    // account facts differ. nullptr keeps the current record.
    void setUserProfile(const ProfilePtr& profile);
    ProfilePtr getUserProfileCopy();
    // With a record: it becomes current as it is and is filled with force;
    // without, the current record is filled. Either way the record counts as
    // confirmed by the server from then on.
    void setUserDataFromService(const Json& data, const ProfilePtr& record = nullptr);

    // The start-up session flow: the newest stored row becomes current, then
    // the session check runs. The start-up step completes on the first
    // FINISH_INTRO that follows (sent by the session flow controller offline,
    // by the login controller or the login service online).
    void startUserFlow() override;
    // Reads the newest stored row and calls back with it (or nullptr). A row
    // found becomes current unless a server reply has already confirmed the
    // record in memory, which is newer than any stored row.
    void getLastKnownUser(std::function<void(ProfilePtr)> callback);
    // Opens, checks or (offline) keeps the session.
    void checkSession() override;

    void setCountry(const std::string& country) override;
    std::string getCountry() override;
    std::string country() { return getCountry(); }
    void saveUser();
    void clear();
    void clearAndFlushData();
    std::string role() override;

    bool sessionIsValid(const UserProfile* profile = nullptr);
    bool isSignedIn() const override;
    bool userUnknown() const override { return !isSignedIn(); }
    // The session of the stored user record; "" without one.
    std::string sessionId() override { return dalveneUser ? dalveneUser->session : ""; }
    bool accountComplete() override;
    std::string getUserName() override;
    std::string getHandle() override;
    std::string getEmail() override;
    std::string getFreeStoryEmail() override;
    std::string getUserID() override;
    std::string getApiKey() override;
    bool isSchoolUser() override;
    bool isStudentUser() override;
    bool isTeacherUser() override;

    // Whether a server reply has filled the current record since it was
    // made current.
    bool confirmed() const { return _confirmed; }

    std::optional<DalveneUser> dalveneUser;

    // The handle of an account without a confirmed e-mail.
    static constexpr const char* GUEST_HANDLE = "Guest";

private:
    void onUpdateUserSucceeded(GenericDataEvent& event);

    ProfilePtr _profile;
    std::unique_ptr<UserDao> _dao;
    bool _confirmed = false;
    bool _destroyed = false;
    // Reads answer later; they check this before touching the singleton.
    runtime::LifeToken _alive;
};

}  // namespace core
