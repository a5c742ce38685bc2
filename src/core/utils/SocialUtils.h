#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace runtime {
class ExtensionContext;
class StatusEvent;
}  // namespace runtime

namespace core {

// The device side of social-network sign-in (authenticate, read the user's
// own profile, turn it into login events), permission withdrawal, external
// links and the mail composer, over the social-network extension and the
// platform's open-a-URL service.
//
// The extension (EXTENSION_ID) has no desktop implementation: here it is
// absent, social sign-in fails with code 602 and the other operations do
// nothing. Its calls and status codes are the constants below.
class SocialUtils {
public:
    using Json = nlohmann::ordered_json;
    enum class SocialService { Facebook, Twitter };

    SocialUtils() = delete;

    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.Facebook";

    // Calls into the extension.
    static constexpr const char* CALL_IS_SUPPORTED = "isSupported";            // -> bool
    static constexpr const char* CALL_INIT = "init";                          // (appId, urlSchemeSuffix)
    static constexpr const char* CALL_IS_SESSION_OPEN = "isSessionOpen";      // -> bool
    static constexpr const char* CALL_AUTHENTICATE = "openSessionWithReadPermissions";  // (permissions)
    static constexpr const char* CALL_GRAPH_REQUEST = "requestWithGraphPath";  // (path, params, method)
    static constexpr const char* CALL_LOGOUT = "closeSessionAndClearTokenInformation";
    static constexpr const char* CALL_SERVICE_AVAILABLE = "isSocialServiceAvailable";  // (kind) -> bool
    static constexpr const char* CALL_EMAIL_COMPOSER = "showEmailComposer";   // (subject, to, body, html)

    // Status codes out of it. REQUEST_RESPONSE carries, as its level, a JSON
    // object {"path": graph path, "data": the response's JSON text}.
    static constexpr const char* STATUS_LOGGED_IN = "LOGGED_IN";
    static constexpr const char* STATUS_READ_PERMISSIONS_UPDATED = "READ_PERMISSIONS_UPDATED";
    static constexpr const char* STATUS_REQUEST_RESPONSE = "REQUEST_RESPONSE";
    static constexpr const char* STATUS_REQUEST_FAILED = "REQUEST_FAILED";
    static constexpr const char* STATUS_LOGIN_CANCELLED = "LOGIN_CANCELLED";
    static constexpr const char* STATUS_LOGIN_FAILED = "LOGIN_FAILED";

    static constexpr const char* READ_PERMISSIONS = "public_profile,email";
    static constexpr const char* PERMISSIONS_GRAPH_PATH = "me/permissions";

    // Largest profile response read; a bigger one reads as no data.
    static constexpr std::size_t MAX_RESPONSE_BYTES = 64 * 1024;

    static std::optional<std::string> FB_ID;
    static std::string FB_APP_ID;
    static std::string FB_URL_SCHEME_SUFFIX;

    // The extension, made on first use; nullptr where it is unsupported.
    static std::shared_ptr<runtime::ExtensionContext> socialExtension();
    static bool isFacebookSupported();
    static bool initFacebook();
    static bool isFacebookAuthenticated();
    static void authenticateWithFacebook();
    static void requestMyFacebookProfile();
    // The caller sets LoginService.loginMode first: the mode decides what the
    // profile response means.
    static void loginFacebook();
    static void logoutFacebook();
    static void deauthorizeUser();
    static void notifyFacebookInstall();
    static bool isSocialServiceAvailable(SocialService service);
    static void openExternalUrl(const std::string& url, const std::string& fallback = "");
    // {subject, email, body}: the device's composer, or a mailto link.
    static void openMailDoc(const Json& mail);
    static void showEmailComposer(const std::string& subject, const std::string& recipient, const std::string& body,
                                  bool html);
    // The mailto link for a recipient, subject and body, each percent-encoded.
    static std::string mailtoUrl(const std::string& recipient, const std::string& subject, const std::string& body);

    // Forgets the extension and every static value (a full reset, tests).
    static void reset();

private:
    static void onStatus(runtime::StatusEvent& event);
    static void onRequestResponse(const std::string& level);
    static Json callExtension(const char* name, const std::vector<Json>& args = {});
};

}  // namespace core
