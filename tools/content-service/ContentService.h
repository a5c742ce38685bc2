#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AccountStore.h"
#include "RequestSignature.h"
#include "SampleLibrary.h"

namespace httplib {
class Server;
}

namespace contentservice {

// The app's web service, answered from a sample library:
//
//   POST /ws/v5              form fields, `method` naming the operation
//   GET  /ws/v5?method=getStory&slug=...   a story's description
//   GET  /assets/stories/..., /assets/media/...   story files and pictures
//   GET  /reporting/story/recommendations?slug=...  signed; a list of slugs
//   POST /reporting/couchbase/..., /reporting/reporting/...  signed reports
//   GET|HEAD /1px.jpg        the network probe
//
// Every web-service reply is {"response": envelope}; a failure is the
// envelope {"status": "error", "error": text, "code": number}. Texts
// "${BASE}" in the library become the address the request came in on.
class ContentService {
public:
    using Json = nlohmann::ordered_json;
    using Params = RequestSignature::Params;

    // The service's result codes.
    enum Code {
        WRONG_CREDENTIALS = 402,
        FORBIDDEN = 403,
        NO_CONTENT_FOUND = 204,
        SESSION_NOT_VALID = 405,
        PRECONDITION_FAILED = 412,
        FB_API_ERROR = 475,
        USERNAME_EXISTS = 501,
        USER_NOT_EXISTS = 502,
        METHOD_NOT_EXISTS = 510,
        INVALID_EMAIL = 551,
    };

    struct HttpReply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    // A reporting request that passed its signature check.
    struct Report {
        std::string path;
        Params fields;
        std::string userId;
    };

    // Keeps a reference: the library must outlive the service.
    explicit ContentService(const SampleLibrary& library);

    // A web-service operation; `fields` as received (a repeated name: the
    // last value). Answers the whole reply body.
    Json call(const Params& fields, const std::string& base);
    // The description of a story, from the query of the GET.
    Json storyDescription(const Params& query, const std::string& base) const;
    // A request under /reporting/: `rest` is the path after that prefix.
    HttpReply reporting(const std::string& httpMethod, const std::string& rest, const Params& params,
                        const std::string& authorization);
    // A file under /assets/.
    HttpReply asset(const std::string& relative) const;

    // Registers every route on the server; `base` is the address the
    // server is reached at ("https://127.0.0.1:PORT").
    void mount(httplib::Server& server, const std::string& base);

    std::vector<Report> reports() const;
    // Signatures are checked with this secret in place of the configuration's
    // `cbs` that the service hands out, so that a client signing with the
    // secret it was given is refused.
    void checkSignaturesWith(std::string secret) { _signingSecret = std::move(secret); }
    // The library's timestamp, moved on by each new edition.
    std::int64_t timestamp() const { return _library.timestamp() + _editions; }
    // A new edition of the library, as when its editors publish: from now on
    // the app's "updated since" question is answered yes. POST /library/publish.
    void publish() { ++_editions; }
    AccountStore& accounts() { return _accounts; }

    static Json errorReply(const std::string& text, int code);
    // The envelope of a request refused with an HTTP status: its text, and
    // the status as code except where the service has its own (404 is
    // NO_CONTENT_FOUND; 405 is FORBIDDEN, as SESSION_NOT_VALID is 405).
    static Json refusal(int httpStatus);
    // A one-pixel JPEG picture.
    static const std::string& probeImage();
    // Replaces "${BASE}" in every text of the value.
    static Json withBase(Json value, const std::string& base);
    static std::string contentTypeOf(const std::string& path);

    // Largest body or file the service takes or sends.
    static constexpr std::size_t MAX_REQUEST_BYTES = 1u << 20;
    static constexpr std::size_t MAX_FILE_BYTES = 256u << 20;
    static constexpr std::size_t MAX_REPORTS = 10000;

private:
    Json ok(Json members, bool withTimestamp) const;
    Json userReply(const AccountStore::User& user, const std::string& session) const;
    Json socialLogin(const std::map<std::string, std::string>& f, const std::string& method);
    Json completeAccount(const std::map<std::string, std::string>& f);

    const SampleLibrary& _library;
    std::atomic<std::int64_t> _editions{0};
    AccountStore _accounts;
    mutable std::mutex _mutex;
    std::vector<Report> _reports;
    std::optional<std::string> _signingSecret;
};

}  // namespace contentservice
