#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SampleLibrary.h"

namespace contentservice {

// The service's accounts and sessions, in memory: the library's accounts
// plus every anonymous one opened since the start. Thread-safe; each
// operation answers with a copy of the user.
class AccountStore {
public:
    struct User {
        std::string id;
        std::string apiKey;
        std::string email;
        std::string password;
        std::string firstName;
        std::string lastName;
        std::string role = "Other";
        std::string fbId;
        bool accountCompleted = false;
        bool newsletter = false;
        std::string childAge;
        std::string childGender;
        // The name that keys the user's signatures: the e-mail address of a
        // completed account, else "anonymous".
        std::string signingName() const;
    };
    struct Session {
        std::string token;
        User user;
    };
    // Why an account completion was refused.
    enum class Completion { Done, NoSession, EmailTaken, InvalidEmail, MissingPassword };

    explicit AccountStore(const std::vector<SampleLibrary::Account>& accounts);

    Session openAnonymous();
    std::optional<Session> login(const std::string& email, const std::string& password);
    // Signs in with a social id, opening an account for an id seen first.
    Session loginSocial(const std::string& fbId);
    std::optional<User> sessionUser(const std::string& token) const;
    std::optional<User> userByApiKey(const std::string& apiKey) const;
    bool endSession(const std::string& token);
    bool knowsEmail(const std::string& email) const;
    Completion completeAccount(const std::string& token, const std::string& email, const std::string& password,
                               const std::string& role, bool newsletter, User& out);
    bool setKidInfo(const std::string& token, const std::string& age, const std::string& gender, User& out);

    // A plausible address: one "@" with text on both sides and a dot after it.
    static bool isEmail(const std::string& text);

private:
    User& addUser(User user);
    std::string newToken(int bytes);
    std::string openSession(const std::string& userId);
    User* findByEmail(const std::string& email);
    const User* findByEmail(const std::string& email) const;

    mutable std::mutex _mutex;
    std::mt19937_64 _random;
    int _nextId = 1001;
    std::map<std::string, User> _users;          // by id
    std::map<std::string, std::string> _sessions;  // token to user id
};

}  // namespace contentservice
