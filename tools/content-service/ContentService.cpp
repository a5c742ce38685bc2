/*
 * Answers the app's web requests with JSON envelopes, files and a small probe image. mount binds
 * the server's routes to the handlers; call then picks a branch by the "method" field and takes
 * content from _library and users from _accounts. A refusal from call still travels as HTTP 200
 * with its code inside the envelope, while reporting and asset set the HTTP status itself. A
 * client first gets a session and an API key from a sign-in reply, and needs that key to sign its
 * reporting requests. Accepted reports collect in _reports under _mutex.
 */
#include "ContentService.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include <httplib.h>

#include "core/settings/AppConfig.h"
#include "core/utils/EncryptionUtils.h"
#include "story/utils/ObjectUtils.h"

namespace contentservice {

using core::EncryptionUtils;

namespace {

using Fields = std::map<std::string, std::string>;

// When a name is repeated the last value wins: a=1 and a=2 give "2". Signature checks use the full
// list instead, where repeats still count.
Fields lastValues(const ContentService::Params& params) {
    Fields out;
    for (const auto& [name, value] : params) out[name] = value;
    return out;
}

// An absent field and an empty one both read as "", so the callers' empty() tests cover both.
std::string field(const Fields& f, const char* name) {
    auto it = f.find(name);
    return it == f.end() ? "" : it->second;
}

// Empty text is not a number, so numberField never passes it to std::stoll.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A request's decimal field as a number; 0 for anything else.
long long numberField(const Fields& f, const char* name) {
    std::string text = field(f, name);
    // Eighteen digits always fit a long long, whose largest value has nineteen, so std::stoll
    // cannot throw for range. A minus sign is no digit, so "-5" reads as 0.
    if (!allDigits(text) || text.size() > 18) return 0;
    return std::stoll(text);
}

// Malformed input gives "", the same as empty input, and socialLogin refuses both alike.
std::string base64Decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > ContentService::MAX_REQUEST_BYTES) return "";
    std::string out(text.size() / 4 * 3, '\0');
    // EVP_DecodeBlock turns every 4 characters into 3 bytes and counts padding as zero bytes, so
    // its result is too long for padded text.
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return "";
    // For "TWE=" n is 3 and pad is 1, which leaves the 2 bytes "Ma". If the text is nothing but
    // "=", the npos arithmetic wraps to the full length, and the limit of 2 holds it down.
    std::size_t pad = text.size() - text.find_last_not_of('=') - 1;
    out.resize(static_cast<std::size_t>(n) - std::min<std::size_t>(pad, 2));
    return out;
}

// Gives -1 for anything but a hex digit, which unescapeText uses to spot a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Three bytes are enough because the callers pass at most four hex digits, so code stays within
// 0xFFFF. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The inverse of the signature escape: %XX and %uXXXX back to UTF-8.
// Surrogate pairs are not needed for the payloads it reads.
std::string unescapeText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound i + 5 makes sure all four digits exist. "%u20AC" gives 2, 0, 10 and 12, joined
        // to 0x20AC. With a bad digit the "%" ends up copied as it is, since "u" is no hex digit
        // for the shorter form either.
        if (text[i] == '%' && i + 5 < text.size() && text[i + 1] == 'u') {
            int a = hexValue(text[i + 2]), b = hexValue(text[i + 3]), c = hexValue(text[i + 4]), d = hexValue(text[i + 5]);
            if (a >= 0 && b >= 0 && c >= 0 && d >= 0) {
                appendUtf8(out, static_cast<unsigned>((a << 12) | (b << 8) | (c << 4) | d));
                i += 5;
                continue;
            }
        }
        // The two digits are a code point and not a raw byte, so "%E9" is written as two UTF-8
        // bytes.
        if (text[i] == '%' && i + 2 < text.size()) {
            int a = hexValue(text[i + 1]), b = hexValue(text[i + 2]);
            if (a >= 0 && b >= 0) {
                // The value goes through appendUtf8 because codes from 0x80 to 0xFF need two
                // bytes.
                appendUtf8(out, static_cast<unsigned>((a << 4) | b));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}


}  // namespace

ContentService::ContentService(const SampleLibrary& library) : _library(library), _accounts(library.accounts()) {}

// An error envelope carries no country or timestamp, unlike one made by ok. The code is the one
// the app acts on and need not equal the HTTP status.
ContentService::Json ContentService::errorReply(const std::string& text, int code) {
    return Json{{"response", {{"status", "error"}, {"error", text}, {"code", code}}}};
}

// Turns an HTTP status into an envelope for reporting, the wrong-method handlers and the server's
// error handler, so they word the same refusal alike.
ContentService::Json ContentService::refusal(int httpStatus) {
    switch (httpStatus) {
        case 400: return errorReply("Bad request", 400);
        case 404: return errorReply("Not found", NO_CONTENT_FOUND);
        // The service's own code: 405 means an ended session to the app.
        case 405: return errorReply("Method not allowed", FORBIDDEN);
        case 413: return errorReply("Request body too large", 413);
        case 414: return errorReply("Request address too long", 414);
        default: return errorReply("Request refused (HTTP " + std::to_string(httpStatus) + ")", httpStatus);
    }
}

// Walks nested objects and arrays and fills in the base in string values; object keys stay as they
// are. With base "host", "${BASE}/assets/a.mp3" becomes "host/assets/a.mp3". The value is passed
// by copy or move, so the library's own data is not changed.
ContentService::Json ContentService::withBase(Json value, const std::string& base) {
    static const std::string token = "${BASE}";
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // The search goes on after the inserted text, so a base that itself held the token could
        // not cause an endless loop.
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + base.size()))
            text.replace(at, token.size(), base);
        return text;
    }
    if (value.is_object() || value.is_array())
        for (auto& member : value) member = withBase(std::move(member), base);
    return value;
}

// The members are written last, so one named "status", "timestamp" or "country" replaces the
// envelope's own. Anything but an object adds nothing.
ContentService::Json ContentService::ok(Json members, bool withTimestamp) const {
    Json envelope = {{"status", "ok"}};
    if (withTimestamp) envelope["timestamp"] = timestamp();
    envelope["country"] = _library.country();
    if (members.is_object())
        for (auto& [key, value] : members.items()) envelope[key] = value;
    return Json{{"response", std::move(envelope)}};
}

// The common answer of the sign-in and account methods. It carries the api_key that reporting
// later looks up, and the session token the caller passed in. Here "time" is the clock in seconds
// since the epoch, read for each reply.
ContentService::Json ContentService::userReply(const AccountStore::User& user, const std::string& session) const {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    Json profile = {{"first_name", user.firstName},
                    {"last_name", user.lastName},
                    {"email", user.email},
                    {"role", user.role},
                    {"newsletter_subscriber", user.newsletter ? 1 : 0},
                    {"account_completed", user.accountCompleted ? 1 : 0}};
    Json subscription = {{"bulk_account_id", 0}, {"school_account", 0}};
    return ok(Json{{"session", session},
                   {"time", now.count()},
                   {"user", {{"id", user.id}, {"api_key", user.apiKey}, {"profile", profile}, {"subscription", subscription}}}},
              false);
}

// Each branch returns, so a name that matches none reaches the last line and gets
// METHOD_NOT_EXISTS. Content branches answer through data, which adds the timestamp and fills in
// the base; account branches use userReply or a bare ok.
ContentService::Json ContentService::call(const Params& params, const std::string& base) {
    const Fields f = lastValues(params);
    const std::string method = field(f, "method");
    auto missing = [](const char* name) { return errorReply(std::string("Missing parameter: ") + name, PRECONDITION_FAILED); };
    auto data = [&](const Json& members) { return withBase(ok(members, true), base); };

    if (method.empty()) return missing("method");
    // storyDescription takes the raw parameters because it is also called directly from the GET
    // route.
    if (method == "getStory") return storyDescription(params, base);
    if (method == "updatedsince") {
        // A missing or malformed timestamp reads as 0, so a client with no earlier copy is told of
        // a change whenever the library's timestamp is above 0. Equal values mean no change:
        // against 500, a client at 499 gets "1" and one at 500 gets "0".
        const bool changed = numberField(f, "timestamp") < timestamp();
        // All the flags share this one answer, sent as text and not as a number.
        const char* flag = changed ? "1" : "0";
        Json flags = Json::object();
        for (const char* name : {"genericContentUpdatedTextInfo", "onboardingConfigUpdated", "appConfigUpdated",
                                 "categoriesUpdated", "storiesUpdated", "genericContentUpdated"})
            flags[name] = flag;
        return ok(flags, true);
    }
    if (method == "getappconfig") return data(_library.appConfig());
    if (method == "getcategories") return data(_library.categories());
    if (method == "getstories") {
        // A copy, so the cut below leaves the library's list whole for the next request.
        Json stories = _library.stories();
        // A limit of 0, which also stands for a missing or bad field, keeps the whole list. The
        // size test keeps begin() + limit inside the array: with 5 stories, a limit of 2 erases
        // the last 3 and a limit of 9 erases none.
        if (long long limit = numberField(f, "numberOfItems"); limit > 0 && static_cast<std::size_t>(limit) < stories.size())
            stories.erase(stories.begin() + limit, stories.end());
        return data(Json{{"stories", std::move(stories)}});
    }
    if (method == "getgenericcontent") {
        const std::string slug = field(f, "slug");
        if (slug.empty()) return missing("slug");
        const Json* page = _library.genericPage(slug);
        if (!page) return errorReply("No content for slug " + slug, NO_CONTENT_FOUND);
        return data(Json(*page));
    }
    if (method == "getonboardingconfig") {
        // An empty alias is not refused up front as an empty slug is; the lookup decides.
        const std::string alias = field(f, "alias");
        const Json* config = _library.onboarding(alias);
        if (!config) return errorReply("No onboarding configuration " + alias, NO_CONTENT_FOUND);
        return data(Json(*config));
    }
    if (method == "getallgenericcontentpickers") return data(_library.experiments());
    if (method == "getgenericcontentpicker") {
        const std::string slug = field(f, "slug");
        if (slug.empty()) return missing("slug");
        // value() returns a new object, which the const reference keeps alive for the loop. The
        // match is sent as an array of one, so "contents" is a list here as well.
        const auto& list = _library.experiments().value("contents", Json::array());
        for (const auto& e : list)
            if (e.is_object() && e.value("slug", "") == slug) return data(Json{{"contents", Json::array({e})}});
        return errorReply("No picker " + slug, NO_CONTENT_FOUND);
    }

    if (method == "ca") {
        const std::string ats = field(f, "ats"), aid = field(f, "aid");
        if (ats.empty()) return missing("ats");
        if (aid.empty()) return missing("aid");
        // The proof: a UUID, "|", then the MD5 of the app's secret and the time.
        const auto bar = aid.find('|');
        // A UUID is 36 characters long, so the bar must sit at index 36 and the digest starts at
        // 37. Testing bar first also rules out npos before it is used in substr.
        if (!allDigits(ats) || bar != 36 ||
            !RequestSignature::equalTexts(aid.substr(bar + 1), EncryptionUtils::MD5_hash(EncryptionUtils::loginSecret() + ats)))
            return errorReply("Session proof refused", FORBIDDEN);
        // Every accepted proof opens a new anonymous account; a client that wants to keep its user
        // calls checksession with the old token.
        auto session = _accounts.openAnonymous();
        return userReply(session.user, session.token);
    }
    if (method == "checksession") {
        const std::string session = field(f, "session");
        if (session.empty()) return missing("session");
        // The reply repeats the token it was asked about, so checking a session does not replace
        // it.
        auto user = _accounts.sessionUser(session);
        if (!user) return errorReply("Session not valid", SESSION_NOT_VALID);
        return userReply(*user, session);
    }
    if (method == "login") {
        const std::string username = field(f, "username"), password = field(f, "password");
        if (username.empty()) return missing("username");
        if (password.empty()) return missing("password");
        auto session = _accounts.login(username, password);
        if (!session) return errorReply("Wrong e-mail address or password", WRONG_CREDENTIALS);
        return userReply(session->user, session->token);
    }
    if (method == "loginfbuser" || method == "up") return socialLogin(f, method);
    if (method == "logout") {
        const std::string session = field(f, "session");
        if (session.empty()) return missing("session");
        // Ending a session twice is an error the second time, because the token is already gone.
        if (!_accounts.endSession(session)) return errorReply("Session not valid", SESSION_NOT_VALID);
        return ok(Json::object(), false);
    }
    if (method == "resetpasswd") {
        const std::string username = field(f, "username");
        if (username.empty()) return missing("username");
        if (!_accounts.knowsEmail(username)) return errorReply("No account for that e-mail address", USER_NOT_EXISTS);
        return ok(Json::object(), false);
    }
    if (method == "ua") return completeAccount(f);
    if (method == "rag") {
        const std::string session = field(f, "session");
        if (session.empty()) return missing("session");
        AccountStore::User user;
        // The field "ca" is the child's age here and has nothing to do with the method of that
        // name. An absent field is stored as "" and overwrites an earlier value.
        if (!_accounts.setKidInfo(session, field(f, "ca"), field(f, "cg"), user))
            return errorReply("Session not valid", SESSION_NOT_VALID);
        return userReply(user, session);
    }
    if (method == "ec") {
        // Looks only at the form of the address; whether an account already has it is not asked
        // here.
        if (!AccountStore::isEmail(field(f, "email"))) return errorReply("Not an e-mail address", INVALID_EMAIL);
        return ok(Json::object(), false);
    }
    return errorReply("Method does not exist: " + method, METHOD_NOT_EXISTS);
}

// The store makes all the checks but the one for an empty session, and the switch turns each
// outcome into its own code. user is filled only for Done, the one case that reads it.
ContentService::Json ContentService::completeAccount(const Fields& f) {
    const std::string session = field(f, "session");
    if (session.empty()) return errorReply("Missing parameter: session", PRECONDITION_FAILED);
    AccountStore::User user;
    switch (_accounts.completeAccount(session, field(f, "spu"), field(f, "spp"), field(f, "role"),
                                      field(f, "newsletter_subscriber") == "1", user)) {
        case AccountStore::Completion::Done: return userReply(user, session);
        case AccountStore::Completion::NoSession: return errorReply("Session not valid", SESSION_NOT_VALID);
        case AccountStore::Completion::EmailTaken: return errorReply("That e-mail address has an account", USERNAME_EXISTS);
        case AccountStore::Completion::InvalidEmail: return errorReply("Not an e-mail address", INVALID_EMAIL);
        // Leaves the switch for the return below it, so the function ends in a reply whatever the
        // value.
        case AccountStore::Completion::MissingPassword: break;
    }
    return errorReply("Missing parameter: spp", PRECONDITION_FAILED);
}

// Serves both social methods, which share the signed payload. The signature covers the decoded but
// still escaped text, so it has to be checked before unescapeText changes the bytes.
ContentService::Json ContentService::socialLogin(const Fields& f, const std::string& method) {
    const std::string sig = field(f, "sig"), pl = field(f, "pl");
    if (sig.empty()) return errorReply("Missing parameter: sig", PRECONDITION_FAILED);
    if (pl.empty()) return errorReply("Missing parameter: pl", PRECONDITION_FAILED);
    // Without a secret there is nothing to check a signature against, so both methods stop here.
    const std::string& secret = core::AppConfig::FACEBOOK_SECRET();
    if (secret.empty()) return errorReply("Social sign-in is not configured", FB_API_ERROR);
    const std::string escaped = base64Decode(pl);
    if (escaped.empty() || !RequestSignature::equalTexts(sig, EncryptionUtils::hash_hmac_sha256(escaped, secret)))
        return errorReply("Payload signature refused", FORBIDDEN);
    auto payload = story::ObjectUtils::parseJson(unescapeText(escaped), {64 * 1024, 8});
    // The method inside the payload must equal the one requested, so a payload signed for "up"
    // does not work for "loginfbuser".
    if (!payload || !payload->is_object() || payload->value("method", "") != method)
        return errorReply("Payload refused", FORBIDDEN);
    const std::string fbId = payload->value("u", "");
    // Must come before loginSocial, which would match an empty id to a user who has none.
    if (fbId.empty()) return errorReply("No social id in the payload", 479);
    // "up" needs a session that is already open, while "loginfbuser" opens one.
    if (method == "up") {
        const std::string session = field(f, "session");
        if (!_accounts.sessionUser(session)) return errorReply("Session not valid", SESSION_NOT_VALID);
        return ok(Json::object(), false);
    }
    auto session = _accounts.loginSocial(fbId);
    return userReply(session.user, session.token);
}

// Reached by GET directly and by POST through call. The description's members are merged into the
// envelope, which has no timestamp here.
ContentService::Json ContentService::storyDescription(const Params& query, const std::string& base) const {
    const Fields f = lastValues(query);
    const std::string slug = field(f, "slug");
    if (slug.empty()) return errorReply("Missing parameter: slug", PRECONDITION_FAILED);
    const Json* description = _library.storyDescription(slug);
    if (!description) return errorReply("Story not found: " + slug, NO_CONTENT_FOUND);
    return withBase(ok(*description, false), base);
}

// Checks run from path to method, header form, API key and signature, and nothing is stored or
// looked up in the library's stories until all have passed. A wrong path gives 404, a wrong method
// 405 and bad credentials 401.
ContentService::HttpReply ContentService::reporting(const std::string& httpMethod, const std::string& rest,
                                                    const Params& params, const std::string& authorization) {
    static const char* const kReports[] = {"couchbase/session/create-update/", "couchbase/session/event/",
                                           "reporting/linear-story/event/", "reporting/interactive-story/event/"};
    const bool recommendations = rest == "story/recommendations";
    // The whole path has to match, including the final slash of the report names.
    const bool report = std::any_of(std::begin(kReports), std::end(kReports), [&](const char* p) { return rest == p; });
    if (!recommendations && !report) return {404, refusal(404).dump()};
    // The method is compared here because one handler serves GET and POST, and httplib also runs
    // Get handlers for HEAD.
    if ((recommendations && httpMethod != "GET") || (report && httpMethod != "POST"))
        return {405, refusal(405).dump()};

    std::string apiKey, signature;
    if (!RequestSignature::parseHeader(authorization, apiKey, signature))
        return {401, errorReply("Missing or malformed Authorization", FORBIDDEN).dump()};
    auto user = _accounts.userByApiKey(apiKey);
    if (!user) return {401, errorReply("Unknown API key", FORBIDDEN).dump()};
    // A secret set on the service takes the place of the "cbs" value in the library's
    // configuration.
    const std::string cbs = _signingSecret ? *_signingSecret : _library.appConfig().value("cbs", "");
    // The route captures only what follows "/reporting/", so the prefix is put back: both sides
    // must sign the same path. The parameters go in as received, repeats included.
    const std::string canonical = RequestSignature::canonicalText(cbs, httpMethod, "/reporting/" + rest, params);
    // The signing name is part of the signature, so a client must change from "anonymous" to its
    // address once its account is completed.
    if (!RequestSignature::equalTexts(signature, RequestSignature::sign(canonical, user->signingName())))
        return {401, errorReply("Signature refused", FORBIDDEN).dump()};

    if (recommendations) {
        // Without a slug this is "", and the lookup is made with that. The answer is a bare JSON
        // array of at most three slugs, not an envelope.
        const std::string slug = lastValues(params)["slug"];
        std::vector<std::string> related = _library.relatedSlugs(slug);
        if (related.size() > 3) related.resize(3);
        return {200, Json(related).dump()};
    }
    {
        // The check and the append share the lock, so parallel requests cannot push the list past
        // MAX_REPORTS. Once it is full, further reports are dropped but still answered with "ok".
        std::lock_guard lock(_mutex);
        if (_reports.size() < MAX_REPORTS) _reports.push_back({rest, params, user->id});
    }
    return {200, Json{{"status", "ok"}}.dump()};
}

// Goes by the text after the last dot in lower case, so "B.PNG" is image/png. In "v1.2/file" that
// text is "2/file", which is not in the table and gives the general binary type.
std::string ContentService::contentTypeOf(const std::string& path) {
    static const std::map<std::string, std::string> types = {
        {"json", "application/json"}, {"mp3", "audio/mpeg"}, {"mp4", "video/mp4"}, {"png", "image/png"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"}, {"clip", "application/zip"}, {"zip", "application/zip"},
        {"wav", "audio/wav"},         {"ogg", "audio/ogg"}};
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

ContentService::HttpReply ContentService::asset(const std::string& relative) const {
    auto file = _library.servedFile(relative);
    // The size is tested before the read, so an oversized file is not loaded into memory. It gets
    // the same 404 as a missing one.
    if (!file || file->size() > MAX_FILE_BYTES) return {404, errorReply("Not found", NO_CONTENT_FOUND).dump()};
    std::optional<std::string> bytes;
    try {
        // A file can fail to read even after it was found; catching that here gives a 404 instead
        // of the 500 of the server's exception handler.
        bytes = file->read();
    } catch (const std::exception&) {
        bytes.reset();
    }
    if (!bytes) return {404, errorReply("Not found", NO_CONTENT_FOUND).dump()};
    return {200, std::move(*bytes), contentTypeOf(relative)};
}

// Both statics are set up once, on the first call, and live until the program ends, so the
// reference stays valid. The length comes from sizeof, so zero bytes in the image do not cut it
// short.
const std::string& ContentService::probeImage() {
    static const unsigned char bytes[] = {
#include "ProbeImage.inc"
    };
    static const std::string image(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return image;
}

// Returns a copy made under the lock, so the caller can walk it while new reports arrive.
std::vector<ContentService::Report> ContentService::reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

// The handlers keep this as a bare pointer, so the service must outlive the server's use of them.
// The base and the small helper lambdas are captured by copy, because they end with this call.
void ContentService::mount(httplib::Server& server, const std::string& base) {
    auto params = [](const httplib::Request& req) {
        Params out;
        // httplib keeps parameters in a multimap, so repeated names all arrive in Params.
        for (const auto& [name, value] : req.params) out.emplace_back(name, value);
        return out;
    };
    auto send = [](httplib::Response& res, const HttpReply& reply) {
        // Left unset for a success, so that a range request is answered 206.
        if (reply.status != 200) res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    };
    auto json = [](httplib::Response& res, const Json& body) { res.set_content(body.dump(), "application/json"); };

    // A larger body is refused by httplib with 413, and the error handler below gives that its
    // envelope.
    server.set_payload_max_length(MAX_REQUEST_BYTES);
    server.Post("/ws/v5", [=, this](const httplib::Request& req, httplib::Response& res) { json(res, call(params(req), base)); });
    server.Get("/ws/v5", [=, this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("method") == "getStory") json(res, storyDescription(params(req), base));
        else json(res, call(params(req), base));
    });
    auto probe = [](const httplib::Request&, httplib::Response& res) { res.set_content(probeImage(), "image/jpeg"); };
    server.Get("/1px.jpg", probe);
    server.Get("/assets/(.*)", [=, this](const httplib::Request& req, httplib::Response& res) {
        // matches[0] is the whole path, and matches[1] is the part caught by the brackets.
        send(res, asset(req.matches[1].str()));
    });
    // One handler for GET and POST, since reporting itself decides which method each path takes.
    auto report = [=, this](const httplib::Request& req, httplib::Response& res) {
        send(res, reporting(req.method, req.matches[1].str(), params(req), req.get_header_value("Authorization")));
    };
    server.Post("/library/publish", [this](const httplib::Request&, httplib::Response& res) {
        // The timestamp is read after publish, so the reply gives the value that later
        // "updatedsince" calls are compared with.
        publish();
        res.set_content(Json{{"timestamp", timestamp()}}.dump(), "application/json");
    });
    server.Get("/reporting/(.*)", report);
    server.Post("/reporting/(.*)", report);
    // The routes take only their own methods; another is refused as such,
    // not as a missing path.
    auto notAllowed = [](const char* allow) {
        // The returned lambda keeps only the pointer, which stays valid because the callers pass
        // string literals.
        return [allow](const httplib::Request&, httplib::Response& res) {
            res.status = 405;
            res.set_header("Allow", allow);
            res.set_content(refusal(405).dump(), "application/json");
        };
    };
    const std::pair<const char*, const char*> routes[] = {
        {"/ws/v5", "GET, POST"}, {"/1px.jpg", "GET, HEAD"}, {"/assets/(.*)", "GET, HEAD"}, {"/reporting/(.*)", "GET, POST"}};
    // POST is left out of this loop because two of these routes serve it; the line after the loop
    // refuses it for the other two.
    for (const auto& [pattern, allow] : routes) {
        server.Put(pattern, notAllowed(allow));
        server.Patch(pattern, notAllowed(allow));
        server.Delete(pattern, notAllowed(allow));
        server.Options(pattern, notAllowed(allow));
    }
    server.Post("/(1px\\.jpg|assets/.*)", notAllowed("GET, HEAD"));
    // What the server itself refuses (a request it cannot read, a body or
    // address past its limits, a path it does not serve) gets its status
    // and an envelope that says which.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for replies with an error status, including those the handlers made,
        // so a body that is already set must be kept.
        if (res.body.empty()) res.set_content(refusal(res.status).dump(), "application/json");
    });
    // The client gets a fixed text, and the exception's own message is not sent. An unexpected
    // JSON type in a payload, for example, can end up here.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorReply("Internal error", 500).dump(), "application/json");
    });
}

}  // namespace contentservice
