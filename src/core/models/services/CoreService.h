#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/data/ErrorStruct.h"
#include "core/service/IService.h"
#include "runtime/net/URLRequest.h"

namespace runtime {
class Event;
}

namespace core {

class URLLoaderExt;

// The base of every client of the web service: it addresses the service's
// one endpoint, sends requests through URLLoaderExt, unwraps the reply's
// `response` envelope, hands it to a completion function and reports
// failures on the core bus.
//
// A failure is never thrown: the completion function gets nullptr, a
// transport failure (error, time-out, offline) also sends NETWORK_ERROR
// (refs "error": the failure event), and the caller's error event, when it
// names one, follows with refs "error": an ErrorStruct.
class CoreService : public IService {
public:
    using Json = nlohmann::ordered_json;
    // Called with the envelope of an "ok" reply, or with nullptr.
    using CompleteFunc = std::function<void(const Json* envelope)>;

    // Replies are refused above these, before or while they are parsed.
    static constexpr std::size_t MAX_REPLY_BYTES = 32u << 20;
    static constexpr int MAX_REPLY_DEPTH = 64;

    // The setting naming the web service's host (and port); the compiled-in
    // host is the default.
    static constexpr const char* HOST_SETTING = "service.host";
    static constexpr const char* DEFAULT_HOST = "services.pivvora.com";
    // The setting naming a PEM file of authorities to trust for the service
    // in place of the system store (a private or test authority).
    static constexpr const char* CA_FILE_SETTING = "service.ca_file";

    CoreService() = default;
    ~CoreService() override;
    CoreService(const CoreService&) = delete;
    CoreService& operator=(const CoreService&) = delete;

    // The API host followed by "/ws/v5", without a scheme.
    static std::string baseURL();
    // "https://" + baseURL() when secure is asked for, else "http://" + baseURL().
    static std::string getBaseURL(bool secure = false);
    // A new POST to the secure base URL whose form holds `format` "json" and `flush` "1".
    static runtime::URLRequest getURLRequest();
    // A POST to the secure base URL with an empty form.
    static runtime::URLRequest securePost();
    // The URL of a story's description: a GET of "getStory" with `format`,
    // `slug`, `app_id`, `pveVersion` and, when above 0, `partnerId` in the
    // query string, each value URL-encoded.
    static std::string getStoryManifestURL(const std::string& slug);

    // The reply envelope of a body: `response` with its `status` lower-cased,
    // when the body is JSON within the limits, `response` is an object and
    // its status is "ok" or "error" in any case. Otherwise nullopt, and
    // `problem` says what was wrong with the body.
    static std::optional<Json> readEnvelope(std::string_view body, std::string& problem,
                                            std::size_t maxBytes = MAX_REPLY_BYTES);
    // The failure of an envelope: its `error` text ("" when absent, null or
    // empty) and its `code` as a 32-bit integer (0 when absent, empty or not
    // numeric).
    static ErrorStruct errorStructOf(const Json& envelope);

    // Drops the request and ends every load still under way, so no function
    // of this service is called afterwards.
    void destroy() override;

protected:
    static constexpr const char* baseURI = "/ws/v5";

    // Sends the request through a new URLLoaderExt with the default time-out
    // and the indicator on. completeFunc is called once per send; errorEvent,
    // when not empty, names the core-bus event sent after every failure. A
    // service carries one request at a time: a load still under way is
    // ended, and its completion function is not called.
    void doLoad(const runtime::URLRequest& request, CompleteFunc completeFunc, const std::string& errorEvent = "");

    // Signs urlRequest with an Authorization header: "hmac " + apiKey + ":" +
    // the Base64 of the hex HMAC-SHA256 (keyed with the lower-cased user
    // name) of the app configuration's cbs, the method and the path with the
    // sorted, escaped parameters, one per line.
    void setHmacReqHeaders(const std::string& apiKey, const std::vector<std::string>& names, const Json& values);
    // The same signature on any request, with the app configuration's cbs given.
    static void signRequest(runtime::URLRequest& request, const std::string& cbs, const std::string& apiKey,
                            const std::vector<std::string>& names, const Json& values);
    // The text that setHmacReqHeaders signs.
    static std::string hmacCanonicalText(const std::string& cbs, const runtime::URLRequest& request,
                                         const std::vector<std::string>& names, const Json& values);

    // The envelope of a finished load, or nullopt (then `problem` says why);
    // destroys the loader.
    std::optional<Json> getResponse(URLLoaderExt& loader, std::string& problem);

    // Replies larger than this are broken replies.
    std::size_t _maxReplyBytes = MAX_REPLY_BYTES;
    // The service's request, made by the subclass; its form is replaced
    // before each send.
    std::optional<runtime::URLRequest> urlRequest;

private:
    void onLoadComplete(const std::shared_ptr<URLLoaderExt>& loader);
    void onLoadFailed(const std::shared_ptr<URLLoaderExt>& loader, runtime::Event& event);
    void forget(const std::shared_ptr<URLLoaderExt>& loader);
    // The completion function with nullptr, then the error event with refs
    // "error": ErrorStruct(text, 0).
    void failBroken(const std::string& text);

    CompleteFunc _pendingComplete;
    std::string _pendingErrorEvent;
    std::vector<std::shared_ptr<URLLoaderExt>> _loaders;
};

}  // namespace core
