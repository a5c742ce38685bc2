#pragma once
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "core/models/data/KidInfo.h"
#include "core/models/data/UserProfile.h"
#include "core/models/services/CoreService.h"
#include "core/utils/Singleton.h"
#include "runtime/net/URLVariables.h"

namespace core {

class GenericDataEvent;

// The one client of the web service's account operations: session check,
// anonymous session, e-mail and social sign-in, account completion, kid
// info, password reset and logout. Results leave as core-bus events
// (LoginEvents); the login mode decides how a reply is written into the user
// record.
//
// Each request remembers the mode it was sent in, and its reply is handled
// by that mode: a session check sent while a social sign-in waits for the
// social network's answer merges its reply and leaves the sign-in's mode in
// place. A session check asked for while a sign-in request is out is not
// sent, since it would end that request and the sign-in's reply confirms the
// session anyway.
class LoginService : public CoreService {
public:
    using ProfilePtr = std::shared_ptr<UserProfile>;

    explicit LoginService(SingletonKey<LoginService>);
    ~LoginService() override;

    // The first call makes the request and listens for FORGOT_PASSWORD.
    static LoginService& getInstance();
    static bool instantiated();
    static void destroySingleton();
    // The source of the payload's uniform fraction in [0, 1); nullptr
    // restores the random one (tests fix it).
    static void setRandom(std::function<double()> random);

    const std::string& loginMode() const { return _loginMode; }
    // Ignored while completing an account through the social network, and
    // for a session check while a social sign-in runs.
    void setLoginMode(const std::string& mode);
    void forceSetLoginMode(const std::string& mode) { _loginMode = mode; }
    // The mode of the request now out ("" when none is).
    const std::string& requestMode() const { return _requestMode; }
    // The mode of the last login request whose answer has come.
    const std::string& lastRequestMode() const { return _lastRequestMode; }
    const ProfilePtr& pendingUserProfile() const { return _pendingUserProfile; }

    // The profile defaults to the user singleton's current record.
    void checkSession(ProfilePtr profile = nullptr);
    void registerAnonymousUser();
    void login(const ProfilePtr& profile, const std::string& mode = "");
    void logOut(const std::string& session);
    void forgotPassword(const std::string& email);
    void updateUserAccount(const ProfilePtr& profile, const std::string& email, const std::string& password,
                           const std::string& role = "Other", bool newsletter = true);
    void updateUserKidInfo(const KidInfo& info);
    void completeAccountUsingFB(const ProfilePtr& profile);

    // Remembers the login mode in the settings.
    void setUserLoginMode(const std::string& mode);
    void saveUserToDB();

    // The signed social payload: a fresh field set holding `method`, `sig`
    // and `pl`.
    static runtime::URLVariables getEncodedParams(const std::string& fbId, const std::string& method, const std::string& key,
                                                  const std::string& email = "");
    // The payload's JSON text before it is escaped.
    static std::string payloadJson(const std::string& fbId, const std::string& method, std::int64_t ts,
                                   const std::string& nonce, const std::string& email);
    // The anonymous-session proof `aid` for a time text.
    static std::string anonymousProof(const std::string& uuid, const std::string& ats);

    void destroy() override;

private:
    void send(runtime::URLVariables form, CompleteFunc complete, const char* errorEvent, bool loader);
    void sendLogin(runtime::URLVariables form, bool loader);
    void onLoginReply(const std::string& mode, const Json* envelope);
    void onForgotPassword(GenericDataEvent& event);
    static void addAppFields(runtime::URLVariables& form);

    ProfilePtr _pendingUserProfile;
    std::string _loginMode;
    std::string _requestMode;
    std::string _lastRequestMode;
    bool _destroyed = false;
};

}  // namespace core
