#pragma once
#include <string>

namespace core {

// The signed-in (or anonymous) user of the run: the user singleton's
// answers. Before the user singleton exists there is no session at all, and
// callers read that as an anonymous user of unknown country (see
// UserSession::NO_USER_NAME).
class UserSession {
public:
    // The name of an anonymous user, and of the user before one exists.
    static constexpr const char* NO_USER_NAME = "anonymous";

    virtual ~UserSession() = default;
    virtual std::string getCountry() = 0;
    virtual void setCountry(const std::string& country) = 0;
    virtual std::string getUserName() = 0;
    virtual std::string getUserID() = 0;
    virtual std::string getApiKey() = 0;
    virtual std::string getHandle() = 0;
    virtual std::string getEmail() = 0;
    virtual std::string getFreeStoryEmail() = 0;
    virtual std::string role() = 0;
    virtual std::string sessionId() = 0;
    virtual bool isSignedIn() const = 0;
    virtual bool userUnknown() const = 0;
    virtual bool accountComplete() = 0;
    // A school account, and of it a pupil's or a teacher's.
    virtual bool isSchoolUser() = 0;
    virtual bool isStudentUser() = 0;
    virtual bool isTeacherUser() = 0;
    virtual void checkSession() = 0;
    // Start-up's session check: the stored login, or an anonymous user.
    virtual void startUserFlow() = 0;
};

}  // namespace core
