/*
 * Tests the content service from the inside out. The first tests call it directly on a two-story
 * library written to temporary folders, then one mounts it on an HTTP server and others run the
 * built program as a child process. The rest check the real content: the repository's sample
 * library, the data cache and tutorial in the app package, and the media made by the build.
 * Replies are often read back through the app's own code, so that service and app must agree on
 * the format. The content tests need the build's output folders to be filled.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "content-service/ContentService.h"
#include "content-service/SampleLibrary.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/DataCacheFile.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/loader/Library.h"
#include "runtime/net/URLRequest.h"
#include "runtime/text/Utf16Map.h"
#include "story/StoryTestSupport.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/utils/NarrationUtils.h"
#include "support/AttachedSince.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using contentservice::ContentService;
using contentservice::SampleLibrary;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The base address handed to the service, which puts it in place of ${BASE} in its replies:
// "${BASE}/help" must come back as kBase + "/help". No test connects to it.
const std::string kBase = "https://127.0.0.1:9";
// The sample stories that go wrong on purpose, for the app's roads that meet
// a broken library: a sound missing on the server, a damaged description.
const std::set<std::string> kBrokenOnPurpose = {"lost-mitten", "tangled-kite"};

// Creates missing parent folders first, since a file stream does not. An existing file is
// overwritten, which the malformed-library test relies on. The stream closes within the statement,
// so a reader that follows sees the whole text.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A library of two stories in one category, one of them with a page file.
struct Library {
    // Both folders are removed with this object, so it must outlive whatever still reads files
    // from them.
    testsupport::TempFolder folder{"content-lib"};
    testsupport::TempFolder media{"content-media"};
    Library() {
        put(folder / "library.json",
            R"({"timestamp": 1000, "country": "GB", "stories": ["a", "b"],
                "accounts": [{"email": "kim@example.test", "password": "pw", "first_name": "Kim"}]})");
        put(folder / "appconfig.json", R"({"cbs": "sign-me", "Couchbase": "1", "reportingURL": "${BASE}/reporting/"})");
        put(folder / "categories.json",
            R"({"categories": {"on_book": [{"slug": "c", "story_slugs": ["a", "b"]}], "in_navbar": []}})");
        put(folder / "experiments.json", R"({"contents": [{"slug": "x", "var_name": "story_end_screen"}]})");
        put(folder / "generic/text-info-v8.json", R"({"content": "{}", "url": "${BASE}/help"})");
        put(folder / "onboarding/default.json", R"({"screens": [1]})");
        for (const char* slug : {"a", "b"}) {
            // The title picture is declared with size 0 on purpose. The service has to replace
            // that with the size of the file it serves, so a reply that still says 0 for story a
            // shows that it did not look.
            put(folder / "stories" / slug / "record.json",
                std::string(R"({"slug": ")") + slug + R"(", "thumbnail": "${BASE}/assets/media/)" + slug +
                    R"(.png", "titleScreenBGImage": {"url": "${BASE}/assets/media/)" + slug + R"(-title.png", "file_size": 0}})");
            put(folder / "stories" / slug / "story.json",
                R"({"name": "n", "assetsDir": "${BASE}/assets/stories/n", "book": []})");
        }
        put(folder / "stories/a/page1.clip", "PK page");
        put(media / "media/a.png", "png bytes");
        put(media / "media/a-title.png", "title png");  // b's title picture is missing
    }
};

// Members are built in the order declared, and that order matters: lib writes the files, library
// reads them in its constructor, and service is built on library. Every test gets a fresh set, so
// sessions, reports and published editions do not carry over.
struct ContentServiceTest : ::testing::Test {
    Library lib;
    SampleLibrary library{lib.folder.path().string(), {lib.media.path().string()}};
    ContentService service{library};

    // Runs one operation in process and takes the envelope's inner object. If a reply had no
    // "response", this would yield null, and the caller's comparisons would fail on it.
    Json call(std::initializer_list<std::pair<std::string, std::string>> fields) {
        return service.call(ContentService::Params(fields), kBase)["response"];
    }
    // Opens an anonymous session the way the app proves it.
    Json anonymous() {
        const std::string ats = "1766800000123";
        // The proof is a UUID, a bar and the MD5 of the login secret followed by ats. The same ats
        // string has to go into the field and into the digest, or the two do not match.
        return call({{"method", "ca"},
                     {"ats", ats},
                     {"aid", core::EncryptionUtils::generateUuid() + "|" +
                                 core::EncryptionUtils::MD5_hash(core::EncryptionUtils::loginSecret() + ats)}});
    }
};

// The expected codes tell the kinds of failure apart. A missing method or field gives 412, an
// unknown method 510, content that does not exist 204 and a forged session 405. A wrong password
// and an unknown account share 402, so the reply does not reveal which accounts exist. The slug
// "../library" counts as missing content, although a file of that name lies one folder up.
TEST_F(ContentServiceTest, BadCallsGetTheErrorEnvelope) {
    struct Case {
        ContentService::Params fields;
        int code;
    } cases[] = {
        {{}, 412},
        {{{"method", "nosuchmethod"}}, 510},
        {{{"method", "getgenericcontent"}}, 412},
        {{{"method", "getgenericcontent"}, {"slug", "missing"}}, 204},
        {{{"method", "getgenericcontent"}, {"slug", "../library"}}, 204},
        {{{"method", "getonboardingconfig"}, {"alias", "unknown"}}, 204},
        {{{"method", "getgenericcontentpicker"}, {"slug", "nope"}}, 204},
        {{{"method", "login"}, {"username", "kim@example.test"}}, 412},
        {{{"method", "login"}, {"username", "kim@example.test"}, {"password", "wrong"}}, 402},
        {{{"method", "login"}, {"username", "nobody@example.test"}, {"password", "pw"}}, 402},
        {{{"method", "checksession"}, {"session", "forged"}}, 405},
        {{{"method", "logout"}, {"session", "forged"}}, 405},
        {{{"method", "resetpasswd"}, {"username", "nobody@example.test"}}, 502},
        {{{"method", "ca"}, {"ats", "123"}, {"aid", std::string(36, 'u') + "|" + std::string(32, '0')}}, 403},
        {{{"method", "ca"}, {"ats", "123"}}, 412},
        {{{"method", "rag"}, {"session", "forged"}, {"ca", "5"}}, 405},
        {{{"method", "loginfbuser"}, {"sig", "x"}, {"pl", "eA=="}}, 475},
    };
    for (const auto& c : cases) {
        // Calls the service itself rather than call(), because the whole reply with its outer
        // "response" is needed for the app's reader below.
        Json reply = service.call(c.fields, kBase);
        ASSERT_TRUE(reply.contains("response")) << reply.dump();
        EXPECT_EQ(reply["response"]["status"], "error") << reply.dump();
        EXPECT_EQ(reply["response"]["code"], c.code) << reply.dump();
        // An absent message and an empty one both fail here, since the default is an empty string.
        EXPECT_FALSE(reply["response"].value("error", "").empty());
        // The app's own reader accepts every error reply as an envelope.
        std::string problem;
        auto envelope = core::CoreService::readEnvelope(reply.dump(), problem);
        // Must be an ASSERT: the next line dereferences the envelope.
        ASSERT_TRUE(envelope) << problem;
        EXPECT_EQ(core::CoreService::errorStructOf(*envelope).code(), c.code);
    }
}

// Follows values from the library files into the replies: the counts and texts must be those the
// fixture wrote, with every ${BASE} checked here replaced by kBase.
TEST_F(ContentServiceTest, CatalogueRepliesCarryTheLibraryWithItsAddressFilledIn) {
    Json stories = call({{"method", "getstories"}, {"format", "json"}});
    EXPECT_EQ(stories["status"], "ok");
    EXPECT_EQ(stories["timestamp"], 1000);
    EXPECT_EQ(stories["country"], "GB");
    ASSERT_EQ(stories["stories"].size(), 2u);
    EXPECT_EQ(stories["stories"][0]["thumbnail"], kBase + "/assets/media/a.png");
    // The title picture's size is that of the served file, so that the app keeps its download.
    EXPECT_EQ(stories["stories"][0]["titleScreenBGImage"]["file_size"], 9);
    // Story b has no title picture on disk, so its size stays 0 while the reply as a whole still
    // succeeds.
    EXPECT_EQ(stories["stories"][1]["titleScreenBGImage"]["file_size"], 0);

    // numberOfItems is an upper limit: 1 cuts the list to one story, and 9999 returns the two
    // there are.
    EXPECT_EQ(call({{"method", "getstories"}, {"numberOfItems", "1"}})["stories"].size(), 1u);
    EXPECT_EQ(call({{"method", "getstories"}, {"numberOfItems", "9999"}})["stories"].size(), 2u);
    EXPECT_EQ(call({{"method", "getappconfig"}})["reportingURL"], kBase + "/reporting/");
    EXPECT_EQ(call({{"method", "getcategories"}})["categories"]["on_book"][0]["slug"], "c");
    EXPECT_EQ(call({{"method", "getgenericcontent"}, {"slug", "text-info-v8"}})["url"], kBase + "/help");
    // Without an alias, the reply comes from onboarding/default.json.
    EXPECT_EQ(call({{"method", "getonboardingconfig"}})["screens"], Json::array({1}));
    EXPECT_EQ(call({{"method", "getallgenericcontentpickers"}})["contents"][0]["slug"], "x");
    EXPECT_EQ(call({{"method", "getgenericcontentpicker"}, {"slug", "x"}})["contents"].size(), 1u);
}

// The library's timestamp is 1000. A client that sends 999 is told "1" for each flag, and one that
// sends 1000 or 5000 is told "0". Empty, non-numeric and negative values count as never updated,
// so such a client fetches everything again instead of getting an error.
TEST_F(ContentServiceTest, UpdateCheckReportsChangesSinceTheTimestampSent) {
    struct Case {
        std::string timestamp;
        std::string flag;
    } cases[] = {{"0", "1"}, {"999", "1"}, {"1000", "0"}, {"5000", "0"}, {"", "1"}, {"abc", "1"}, {"-5", "1"}};
    for (const auto& c : cases) {
        Json reply = call({{"method", "updatedsince"}, {"timestamp", c.timestamp}});
        EXPECT_EQ(reply["status"], "ok");
        EXPECT_EQ(reply["timestamp"], 1000);
        for (const char* flag : {"genericContentUpdatedTextInfo", "onboardingConfigUpdated", "appConfigUpdated",
                                 "categoriesUpdated", "storiesUpdated", "genericContentUpdated"})
            EXPECT_EQ(reply[flag], c.flag) << c.timestamp << " " << flag;
    }
    // A new edition: what was current is now out of date.
    service.publish();
    // publish() moves the timestamp on by one, from 1000 to 1001. The client that was current a
    // moment ago now gets "1", and becomes current again by sending the 1001 it was given.
    Json reply = call({{"method", "updatedsince"}, {"timestamp", "1000"}});
    EXPECT_EQ(reply["storiesUpdated"], "1");
    EXPECT_EQ(reply["timestamp"], 1001);
    EXPECT_EQ(call({{"method", "updatedsince"}, {"timestamp", "1001"}})["storiesUpdated"], "0");
}

// Exercises the two ways to the same description: the storyDescription method, and call() with
// method getStory. An unknown slug gives 204 and an absent one 412, as for the other content
// operations.
TEST_F(ContentServiceTest, StoryDescriptionIsServedBySlug) {
    Json reply = service.storyDescription({{"method", "getStory"}, {"slug", "a"}}, kBase)["response"];
    EXPECT_EQ(reply["status"], "ok");
    EXPECT_EQ(reply["assetsDir"], kBase + "/assets/stories/n");
    EXPECT_EQ(service.storyDescription({{"slug", "zz"}}, kBase)["response"]["code"], 204);
    EXPECT_EQ(service.storyDescription({}, kBase)["response"]["code"], 412);
    // The same operation as a form POST.
    EXPECT_EQ(call({{"method", "getStory"}, {"slug", "b"}})["assetsDir"], kBase + "/assets/stories/n");
}

// One session runs through the whole test, so the steps depend on their order: open, check,
// complete the account, sign in, end. The user id from the first reply serves to show that later
// steps still concern the same user.
TEST_F(ContentServiceTest, SessionsOpenCheckCompleteAndEnd) {
    Json anon = anonymous();
    ASSERT_EQ(anon["status"], "ok") << anon.dump();
    const std::string session = anon["session"];
    EXPECT_EQ(anon["user"]["api_key"].get<std::string>().size(), 32u);
    EXPECT_EQ(anon["user"]["profile"]["account_completed"], 0);

    EXPECT_EQ(call({{"method", "checksession"}, {"session", session}})["user"]["id"], anon["user"]["id"]);
    EXPECT_EQ(call({{"method", "rag"}, {"session", session}, {"ca", "5"}, {"cg", "girl"}})["status"], "ok");

    // The only row that succeeds comes last, because it completes the account that the earlier
    // rows must leave untouched. 501 marks an e-mail that an account of the library already has,
    // 551 one that is not well formed ("a@b" included), and 412 an empty password.
    struct Case {
        std::string email;
        std::string password;
        int code;  // 0: completed
    } cases[] = {{"kim@example.test", "pw2", 501}, {"not-an-email", "pw2", 551}, {"a@b", "pw2", 551},
                 {"new@example.test", "", 412}, {"new@example.test", "pw2", 0}};
    for (const auto& c : cases) {
        Json reply = call({{"method", "ua"}, {"session", session}, {"spu", c.email}, {"spp", c.password}, {"role", "Parent"}});
        if (c.code) {
            EXPECT_EQ(reply["code"], c.code) << c.email;
        } else {
            EXPECT_EQ(reply["status"], "ok");
            EXPECT_EQ(reply["user"]["profile"]["email"], c.email);
            EXPECT_EQ(reply["user"]["profile"]["account_completed"], 1);
        }
    }
    // The completed account now signs in by e-mail, and the session ends once.
    Json login = call({{"method", "login"}, {"username", "NEW@example.test"}, {"password", "pw2"}});
    // The same id shows that the anonymous user was completed rather than replaced by a new one.
    // The capitals in the name sent show that the e-mail is compared without regard to case.
    EXPECT_EQ(login["user"]["id"], anon["user"]["id"]);
    EXPECT_EQ(call({{"method", "logout"}, {"session", session}})["status"], "ok");
    // A session that has ended is answered like a forged one, with 405, both for a second logout
    // and for a check.
    EXPECT_EQ(call({{"method", "logout"}, {"session", session}})["code"], 405);
    EXPECT_EQ(call({{"method", "checksession"}, {"session", session}})["code"], 405);
}

// Signs the way the app's web-service client does, through its own code.
struct AppSigner : core::CoreService {
    // Builds the header as "hmac KEY:SIGNATURE". The signature is the base64 form of an
    // HMAC-SHA256 made from the canonical text and the user name, and that text includes the
    // configuration's signing string (cbs). Using the client's own hmacCanonicalText means that a
    // change to the app's signing shows up here as a refused request.
    static std::string header(const std::string& apiKey, const std::string& userName, const std::string& cbs,
                              const std::string& method, const std::string& url, const Json& values) {
        runtime::URLRequest request(url);
        request.method = method == "GET" ? runtime::URLRequestMethod::GET : runtime::URLRequestMethod::POST;
        std::vector<std::string> names;
        // The names are passed in the order in which the caller listed the values, since
        // ordered_json keeps insertion order.
        for (auto& [k, v] : values.items()) names.push_back(k);
        const std::string text = hmacCanonicalText(cbs, request, names, values);
        return "hmac " + apiKey + ":" +
               core::EncryptionUtils::base64_encode(core::EncryptionUtils::hash_hmac_sha256(text, userName));
    }
};

TEST_F(ContentServiceTest, ReportingRequestsMustCarryTheUsersSignature) {
    Json anon = anonymous();
    const std::string key = anon["user"]["api_key"];
    const std::string url = "https://127.0.0.1:9/reporting/story/recommendations";
    // Valid for exactly this request: GET, this address, slug a, the anonymous user and the
    // fixture's signing string. The table below reuses it with one thing changed at a time.
    const std::string good = AppSigner::header(key, "anonymous", "sign-me", "GET", url, {{"slug", "a"}});

    auto rec = service.reporting("GET", "story/recommendations", {{"slug", "a"}}, good);
    EXPECT_EQ(rec.status, 200);
    // Story a is recommended the library's other story and not itself.
    EXPECT_EQ(Json::parse(rec.body), Json::array({"b"}));

    // Rows that differ in a parameter, the signing string, the user name, the key or the form of
    // the header must all give 401. The last two expect 405 and 404 instead, although their
    // signature was made for another request: the method and the path are reported for what they
    // are and not as a bad signature.
    struct Case {
        std::string what;
        std::string method;
        std::string rest;
        ContentService::Params params;
        std::string header;
        int status;
    } cases[] = {
        {"tampered parameter", "GET", "story/recommendations", {{"slug", "b"}}, good, 401},
        {"extra parameter", "GET", "story/recommendations", {{"slug", "a"}, {"x", "1"}}, good, 401},
        {"other signing string", "GET", "story/recommendations", {{"slug", "a"}},
         AppSigner::header(key, "anonymous", "other", "GET", url, {{"slug", "a"}}), 401},
        // What an app that never read the configuration's signing string sends.
        {"empty signing string", "GET", "story/recommendations", {{"slug", "a"}},
         AppSigner::header(key, "anonymous", "", "GET", url, {{"slug", "a"}}), 401},
        {"other user name", "GET", "story/recommendations", {{"slug", "a"}},
         AppSigner::header(key, "someone@example.test", "sign-me", "GET", url, {{"slug", "a"}}), 401},
        {"unknown key", "GET", "story/recommendations", {{"slug", "a"}},
         AppSigner::header("0123", "anonymous", "sign-me", "GET", url, {{"slug", "a"}}), 401},
        {"no header", "GET", "story/recommendations", {{"slug", "a"}}, "", 401},
        {"not hmac", "GET", "story/recommendations", {{"slug", "a"}}, "Bearer " + key, 401},
        {"no signature", "GET", "story/recommendations", {{"slug", "a"}}, "hmac " + key + ":", 401},
        {"wrong method", "POST", "story/recommendations", {{"slug", "a"}}, good, 405},
        {"unknown path", "GET", "../etc/passwd", {}, good, 404},
    };
    for (const auto& c : cases) EXPECT_EQ(service.reporting(c.method, c.rest, c.params, c.header).status, c.status) << c.what;

    // A report signed over every field, a plus sign and a blank among them.
    const Json fields = {{"sessionId", anon["session"]}, {"platform", "google_play"}, {"eventLabel", "Story played +1"}};
    // The service receives the fields as plain pairs, in the same order and with the same
    // unescaped values that are signed below. "Story played +1" would break the signature if
    // either side treated its blank or plus sign differently.
    ContentService::Params params;
    for (auto& [k, v] : fields.items()) params.emplace_back(k, v.get<std::string>());
    const std::string reportUrl = "https://127.0.0.1:9/reporting/couchbase/session/event/";
    auto report = service.reporting("POST", "couchbase/session/event/", params,
                                    AppSigner::header(key, "anonymous", "sign-me", "POST", reportUrl, fields));
    EXPECT_EQ(report.status, 200) << report.body;
    // Exactly one report is kept: neither the recommendation requests nor the refused ones before
    // it leave an entry.
    ASSERT_EQ(service.reports().size(), 1u);
    EXPECT_EQ(service.reports()[0].path, "couchbase/session/event/");
    EXPECT_EQ(service.reports()[0].userId, anon["user"]["id"]);

    // Checked with a secret of the service's own, the configuration's is refused
    // while the configuration itself still hands out its own.
    service.checkSignaturesWith("not-handed-out");
    // The very header that gave 200 at the start of the test is refused now, so the change takes
    // effect at once for keys already handed out.
    EXPECT_EQ(service.reporting("GET", "story/recommendations", {{"slug", "a"}}, good).status, 401);
    EXPECT_EQ(service.reporting("GET", "story/recommendations", {{"slug", "a"}},
                                AppSigner::header(key, "anonymous", "not-handed-out", "GET", url, {{"slug", "a"}}))
                  .status,
              200);
    EXPECT_EQ(call({{"method", "getappconfig"}})["cbs"], "sign-me");
}

TEST_F(ContentServiceTest, FilesAreServedOnlyFromTheServedFolders) {
    // The link lies inside a served folder but points to a file outside it. The table expects 404
    // for it, so a file is judged by where it really is and not by the path that was asked for.
    fs::create_symlink(lib.folder / "library.json", lib.folder / "stories/a/link.json");
    // Only some subfolders are served, not the library's root: library.json and appconfig.json
    // exist but give 404, by plain name as well as through "..". Folders and the empty path give
    // 404 too, while a doubled slash does no harm. These paths go in as they stand, without URL
    // decoding; the program test below sends an encoded one through the HTTP server.
    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {"stories/a/page1.clip", 200},
        {"media/a.png", 200},  // from the media root
        {"stories/a/missing.clip", 404},
        {"stories/a", 404},
        {"library.json", 404},
        {"appconfig.json", 404},
        {"stories/../library.json", 404},
        {"stories/a/../../library.json", 404},
        {"stories//a/page1.clip", 200},
        {"/etc/passwd", 404},
        {"stories/a/link.json", 404},
        {"media/..%2flibrary.json", 404},
        {"", 404},
    };
    for (const auto& c : cases) EXPECT_EQ(service.asset(c.path).status, c.status) << c.path;
    auto page = service.asset("stories/a/page1.clip");
    EXPECT_EQ(page.body, "PK page");
    // Page libraries (.clip) are sent as zip archives.
    EXPECT_EQ(page.contentType, "application/zip");
}

// Starts from a good library and damages one file per case, so that the refusal can have no other
// cause. The message has to contain the text in `named`, which lets whoever edits a library find
// the fault. The "too deep" row is balanced, well-formed JSON of 100 nested arrays, so only its
// depth can be the reason.
TEST(SampleLibraryTest, MalformedLibrariesAreRefusedWithTheFileNamed) {
    struct Case {
        std::string what;
        std::string file;
        std::string text;
        std::string named;
    } cases[] = {
        {"not JSON", "appconfig.json", "{", "appconfig.json"},
        {"too deep", "categories.json", std::string(100, '[') + std::string(100, ']'), "categories.json"},
        {"no timestamp", "library.json", R"({"stories": []})", "timestamp"},
        {"slug leaves the folder", "library.json", R"({"timestamp": 1, "stories": ["../a"]})", "../a"},
        {"record of another slug", "stories/a/record.json", R"({"slug": "b"})", "a/record.json"},
    };
    for (const auto& c : cases) {
        // A new library for each case, so the damage of one does not reach the next.
        Library lib;
        put(lib.folder / c.file, c.text);
        try {
            SampleLibrary library(lib.folder.path().string());
            // Reached only when the constructor did not throw. An exception of another type is not
            // caught here, and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The library in the repository: every reference in it names something it has.
// A page's narrations: its own, and those of its text boxes (a page that
// reads a text box picked by a story variable has only those).
std::vector<const Json*> narrationsOf(const Json& page) {
    // The pointers lead into `page`, so the page must outlive the result and must not be a
    // temporary. The page's own narration comes first, then those of the text boxes in their
    // order. An empty result means that the page has no narration at all.
    std::vector<const Json*> out;
    if (page.contains("narration")) out.push_back(&page["narration"]);
    if (page.contains("textbox") && page["textbox"].is_array())
        for (const auto& box : page["textbox"])
            if (box.contains("narration")) out.push_back(&box["narration"]);
    return out;
}

TEST(SampleLibraryTest, RepositoryLibraryIsComplete) {
    SampleLibrary library(PIVVORA_SOURCE_DIR "/content/sample");
    std::set<std::string> stories, kinds;
    for (const auto& s : library.stories()) {
        stories.insert(s["slug"]);
        kinds.insert(s["story_type"]);
    }
    EXPECT_GE(stories.size(), 8u);
    EXPECT_TRUE(kinds.count("video-story"));
    const Json& groups = library.categories()["categories"];
    EXPECT_GE(groups["on_book"].size(), 3u);
    EXPECT_GE(groups["in_navbar"].size(), 1u);
    // Collects everything that a promotion may point to: all stories first, then the slug of each
    // category as the loop below passes it. The promotions are checked afterwards, when the set is
    // complete.
    std::set<std::string> listings = stories;
    for (const char* group : {"on_book", "in_navbar"})
        for (const auto& c : groups[group]) {
            listings.insert(c["slug"]);
            EXPECT_FALSE(c["story_slugs"].empty()) << c["slug"];
            for (const auto& s : c["story_slugs"]) EXPECT_TRUE(stories.count(s)) << c["slug"] << " lists " << s;
        }
    for (const char* promo : {"promo_board", "promo_board_anonymous_user"}) {
        ASSERT_TRUE(groups.contains(promo));
        // A result of 0 from rfind(text, 0) means "starts with text"; the search looks at the
        // first position only.
        for (const auto& p : groups[promo]) {
            // A film promotion brings its film instead of naming a listing.
            if (p.value("type", "") == "video") EXPECT_EQ(p.value("url", "").rfind("${BASE}/assets/media/films/", 0), 0u) << p;
            else EXPECT_TRUE(listings.count(p["slug"])) << promo << " " << p["slug"];
        }
    }
    for (const char* page : {"text-info-v8", "terms-of-use", "privacy-policy", "help-faqs", "the-pivvora-story"})
        EXPECT_TRUE(library.genericPage(page)) << page;
    ASSERT_TRUE(library.genericPage("text-info-v8"));
    // The page's content is JSON text held in a string, so it needs a parse of its own. Missing or
    // malformed text makes the parse throw, which fails the test.
    auto copy = Json::parse(library.genericPage("text-info-v8")->value("content", ""));
    for (const char* key : {"MISC_NONMODAL_TEXT", "MODAL_IDS", "CSS_SFF_ID", "CSS_LFF_ID"}) EXPECT_TRUE(copy.contains(key));
    EXPECT_TRUE(library.onboarding(""));
    EXPECT_TRUE(library.onboarding("pivvora-gp-qvt-onboarding-config"));
    // Every A/B onboarding variation has its configuration.
    std::vector<std::string> configurations = {"", "pivvora-gp-qvt-onboarding-config"};
    // Adds the variations of the experiments that choose onboarding screens, so a variation added
    // to the library is checked below without a change to this test.
    for (const auto& e : library.experiments()["contents"]) {
        if (e["var_name"] != "onboarding_screens") continue;
        for (const auto& v : e["variations"]) configurations.push_back(v);
    }
    // A configuration the onboarding takes: all four parts, screens to page through.
    for (const auto& name : configurations) {
        const Json* config = library.onboarding(name);
        ASSERT_TRUE(config) << name;
        for (const char* part : {"onboarding_screens", "home_or_school_screen", "signup_screen", "congrats_screen"})
            EXPECT_TRUE(config->contains(part)) << name << " " << part;
        EXPECT_FALSE((*config)["onboarding_screens"].empty()) << name;
    }

    // Interactive stories: four pages or more, each with its page library
    // source, a narration and word times for every word.
    for (const auto& s : library.stories()) {
        // Other kinds of story are not held to the page rules below, and the two damaged on
        // purpose could not meet them.
        if (s["story_type"] != "interactive-story" || kBrokenOnPurpose.count(s["slug"])) continue;
        const std::string slug = s["slug"];
        const Json& book = (*library.storyDescription(slug))["book"];
        EXPECT_GE(book.size(), 4u) << slug;
        for (std::size_t i = 0; i < book.size(); ++i) {
            // Page folders count from 1, so book[0] belongs to pages/page1.
            EXPECT_TRUE(fs::exists(fs::path(PIVVORA_SOURCE_DIR "/content/sample/stories") / slug / "pages" /
                                   ("page" + std::to_string(i + 1)) / "library.json"))
                << slug << " page " << i + 1;
            const auto narrations = narrationsOf(book[i]);
            EXPECT_FALSE(narrations.empty()) << slug << " page " << i + 1;
            for (const Json* narration : narrations) {
                const std::string sentence = (*narration)["sentence"];
                const std::string times = (*narration)["times"];
                // Compares separators instead of splitting both texts: "the red kite" has two
                // blanks and "0,300,700" has two commas, so three words have three times. A double
                // blank in a sentence would count as one more word and fail.
                EXPECT_EQ(std::count(sentence.begin(), sentence.end(), ' '), std::count(times.begin(), times.end(), ','))
                    << slug << " page " << i + 1;
            }
        }
    }
}

// Requests the server refuses before any route answers them, and methods a
// route does not take: each with its own status and envelope.
TEST_F(ContentServiceTest, RefusedRequestsSayWhy) {
    httplib::Server server;
    service.mount(server, kBase);
    // The port is bound before the thread starts, so its number is known here and a client that
    // connects early waits in the queue instead of being refused.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    // A failed ASSERT returns from the test at once, and destroying a thread that was not joined
    // ends the program. This guard stops the server and joins on every way out. It is declared
    // after the server and the thread, so it is destroyed before them.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{server, serving};

    httplib::Client client("127.0.0.1", port);
    struct Case {
        const char* name;
        // Held as a function, so each request is sent inside the loop, where a failure is reported
        // with the name of its case.
        std::function<httplib::Result()> send;
        int status;
        const char* error;
        int code;
    };
    // The body is exactly one byte over the limit. The envelope's code is not always the HTTP
    // status: 413 and 414 repeat it, while a wrong method and an unknown path carry the service's
    // own constants.
    const Case cases[] = {
        {"a body past the limit",
         [&] { return client.Post("/ws/v5", std::string(ContentService::MAX_REQUEST_BYTES + 1, 'x'), "text/plain"); },
         413, "Request body too large", 413},
        {"an address past the limit", [&] { return client.Get("/ws/v5?method=" + std::string(10000, 'a')); }, 414,
         "Request address too long", 414},
        {"a method the route does not take", [&] { return client.Put("/ws/v5", "method=ca", "text/plain"); }, 405,
         "Method not allowed", ContentService::FORBIDDEN},
        {"a post to a file", [&] { return client.Post("/assets/stories/a/page1.clip", "x", "text/plain"); }, 405,
         "Method not allowed", ContentService::FORBIDDEN},
        {"a path that is not served", [&] { return client.Get("/nowhere"); }, 404, "Not found",
         ContentService::NO_CONTENT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = c.send();
        // The result is empty when no answer arrived at all, so it must be tested before it is
        // dereferenced.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status);
        auto reply = Json::parse(res->body)["response"];
        EXPECT_EQ(reply["status"], "error");
        EXPECT_EQ(reply["error"], c.error);
        EXPECT_EQ(reply["code"], c.code);
    }
    auto put = client.Put("/ws/v5", "x", "text/plain");
    ASSERT_TRUE(put);
    // The refusal also has to say which methods the route does take.
    EXPECT_EQ(put->get_header_value("Allow"), "GET, POST");

    // A request line that is not HTTP, over a bare socket.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, hence htons and htonl.
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string garbage = "NOT A REQUEST\r\n\r\n";
    ASSERT_EQ(::send(fd, garbage.data(), garbage.size(), 0), static_cast<ssize_t>(garbage.size()));
    std::string answer;
    char buffer[4096];
    // Read the head and as much body as it announces (the server keeps the
    // connection open for the next request).
    auto complete = [&] {
        // The answer is complete when the head, its four closing bytes and the announced body are
        // all there. With the head ending at offset 100 and a Content-Length of 57, that is 100 +
        // 4 + 57 = 161 bytes. "Content-Length: " is 16 characters long, which is where the number
        // starts, and it has to stand before the end of the head, so that the same words in a body
        // do not count.
        const auto head = answer.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        const auto length = answer.find("Content-Length: ");
        return length != std::string::npos && length < head &&
               answer.size() >= head + 4 + std::stoul(answer.substr(length + 16));
    };
    // Five seconds without data make recv fail, so a server that never answers ends the loop below
    // instead of hanging the test.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Ends when the answer is complete, when the server closes (n is 0) or on an error or timeout
    // (n is negative). What has arrived by then is judged below.
    for (ssize_t n; !complete() && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    const auto body = answer.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    auto reply = Json::parse(answer.substr(body + 4))["response"];
    EXPECT_EQ(reply["error"], "Bad request");
    EXPECT_EQ(reply["code"], 400);
}

// The program itself: HTTPS on a free port, its certificate trusted by file.
TEST(ContentServiceProgramTest, ServesOverHttpsAndStopsOnTerm) {
    // Only the library's folder is passed to the program, not the media folder. The picture
    // addresses in its replies can therefore be checked, but the pictures themselves are not
    // fetched.
    Library lib;
    testsupport::ChildProcess child({PIVVORA_BINARY_DIR "/content-service", "--root", lib.folder.path().string(),
                                     "--port", "0", "--plain-port", "0", "--print-port"});
    int port = 0, plainPort = 0;
    std::string caFile;
    // Port 0 lets the system choose, so the numbers have to be read from the program's output. The
    // lines may come in any order before "ready", five at most. Each test looks at the start of
    // the line, so "plain-port 81" is not taken for a "port " line; the substr offsets 5, 11 and 8
    // are the lengths of the labels.
    for (int i = 0; i < 5; ++i) {
        auto line = child.readLine(20000);
        ASSERT_TRUE(line) << "no start-up line";
        if (line->rfind("port ", 0) == 0) port = std::stoi(line->substr(5));
        if (line->rfind("plain-port ", 0) == 0) plainPort = std::stoi(line->substr(11));
        if (line->rfind("ca-file ", 0) == 0) caFile = line->substr(8);
        if (*line == "ready") break;
    }
    // Catches a label that never came, since the loop also ends after five lines without "ready".
    ASSERT_GT(port, 0);
    ASSERT_GT(plainPort, 0);
    ASSERT_FALSE(caFile.empty());

    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(caFile.c_str());
    // With verification on, the request succeeds only if the server presents a certificate that
    // the file vouches for.
    client.enable_server_certificate_verification(true);
    auto res = client.Post("/ws/v5", "method=getstories&format=json", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    auto reply = Json::parse(res->body);
    // The program fills ${BASE} with its own address, including the port it was really given.
    EXPECT_EQ(reply["response"]["stories"][0]["thumbnail"], "https://127.0.0.1:" + std::to_string(port) + "/assets/media/a.png");
    auto missing = client.Get("/no/such/path");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(Json::parse(missing->body)["response"]["status"], "error");
    // Players fetch films in ranges.
    auto part = client.Get("/assets/stories/a/page1.clip", {{"Range", "bytes=0-1"}});
    ASSERT_TRUE(part);
    // Range ends are inclusive, so 0-1 asks for two bytes: the "PK" of "PK page".
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "PK");
    // "%2e%2e" is ".." after URL decoding, so this repeats the climb out of the served folder with
    // the HTTP layer's decoding in between.
    auto outside = client.Get("/assets/stories/%2e%2e/library.json");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);

    httplib::Client plain("127.0.0.1", plainPort);
    auto probe = plain.Get("/1px.jpg");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->get_header_value("Content-Type"), "image/jpeg");
    // A JPEG file starts with these two bytes.
    EXPECT_EQ(probe->body.substr(0, 2), "\xff\xd8");
    EXPECT_TRUE(plain.Head("/1px.jpg"));

    // The child has to end within ten seconds and with status 0, so being told to stop counts as a
    // normal end.
    EXPECT_EQ(child.stop(10000), 0);
}

TEST(ContentServiceProgramTest, RefusesBadArgumentsAndLibraries) {
    // Status 2 stands for arguments that cannot be used and 1 for a library that cannot be read.
    // The rows with a bad port and an unknown option name a good library, so the argument alone
    // decides. 70000 is above 65535, the highest port there is.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"--root"}, 2},
        {{"--root", "/nonexistent-folder", "--port", "0"}, 1},
        {{"--root", PIVVORA_SOURCE_DIR "/content/sample", "--port", "70000"}, 2},
        {{"--root", PIVVORA_SOURCE_DIR "/content/sample", "--bogus"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/content-service"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testsupport::ChildProcess child(argv);
        EXPECT_EQ(child.wait(20000), c.status) << (c.args.empty() ? "" : c.args.back());
    }
}

}  // namespace

namespace {

// What the build puts into the app package: the data cache the first launch
// starts from, and the tutorial story.
TEST(PackageContentTest, DataCacheCopyHoldsWhatTheFirstLaunchNeeds) {
    std::ifstream in(PIVVORA_ASSETS_DIR "/Library/Caches/content/data/datacache.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the build did not write the package's data cache";
    // Reads the whole file; the empty braces stand for the end-of-stream iterator.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string problem;
    auto cache = core::DataCacheFile::decode(bytes, problem);
    ASSERT_TRUE(cache) << problem;
    // Decoding shows that the file is well formed. This second check asks whether the app would
    // accept its content, where an empty reason means yes.
    EXPECT_EQ(core::DataCacheFile::rejectionReason(*cache), "");
    EXPECT_EQ((*cache)["partnerId"], 5);
    for (const char* key : {"updatedsince.json", "getgenericcontent-text-info-v8.json", "getonboardingconfig.json",
                            "getonboardingconfig-pivvora-gp-qvt-onboarding-config.json", "getappconfig.json",
                            "getcategories.json", "getstories.json", "getgenericcontent-the-pivvora-story.json",
                            "getgenericcontent-help-faqs.json", "getgenericcontent-privacy-policy.json",
                            "getgenericcontent-terms-of-use.json"}) {
        // Each entry is a reply of its own, with its own status and timestamp. The ASSERT guards
        // the lookups below, because indexing a missing key would add a null.
        ASSERT_TRUE(cache->contains(key)) << key;
        EXPECT_EQ((*cache)[key]["status"], "ok") << key;
        EXPECT_GT((*cache)[key]["timestamp"].get<std::int64_t>(), 0) << key;
    }
    // Older than the library, so a running service reports everything changed.
    SampleLibrary library(PIVVORA_SOURCE_DIR "/content/sample");
    EXPECT_LT((*cache)["updatedsince.json"]["timestamp"].get<std::int64_t>(), library.timestamp());
    // Compares the count with the library as it is now, so a package built before a story was
    // added or removed fails here.
    EXPECT_EQ((*cache)["getstories.json"]["stories"].size(), library.stories().size());
    EXPECT_TRUE(Json::parse((*cache)["getgenericcontent-text-info-v8.json"]["content"].get<std::string>()).is_object());
}

TEST(PackageContentTest, TutorialStoryIsComplete) {
    const fs::path folder = PIVVORA_ASSETS_DIR "/Library/Caches/stories/onboard";
    std::ifstream in(folder / "storyManifest.json");
    ASSERT_TRUE(in) << "the build did not write the tutorial story";
    // Parsed once from the file and then dumped for the app's reader, which takes text. A manifest
    // that is not JSON throws here.
    Json reply = Json::parse(in);
    std::string problem;
    auto envelope = core::CoreService::readEnvelope(reply.dump(), problem);
    ASSERT_TRUE(envelope) << problem;
    EXPECT_EQ((*envelope)["status"], "ok");
    EXPECT_FALSE(envelope->contains("assetsDir"));  // its files are in its own folder
    ASSERT_GE((*envelope)["book"].size(), 3u);
    for (const auto& page : (*envelope)["book"]) {
        // The page names its library relative to the story's folder. is_regular_file also rejects
        // a folder of that name.
        EXPECT_TRUE(fs::is_regular_file(folder / page["assets"].get<std::string>())) << page["assets"];
        const std::string sentence = page["narration"]["sentence"], times = page["narration"]["times"];
        // Equal numbers of blanks and commas mean one time per word.
        EXPECT_EQ(std::count(sentence.begin(), sentence.end(), ' '), std::count(times.begin(), times.end(), ','));
    }
    // Every file the description lists with a size is there at that size.
    for (const auto& file : (*envelope)["files"]["book"]) {
        if (file["file_size"] == 0) continue;  // a sound whose program was missing at build time
        const fs::path made = folder / file["file_name"].get<std::string>();
        ASSERT_TRUE(fs::exists(made)) << made;
        EXPECT_EQ(fs::file_size(made), file["file_size"].get<std::uintmax_t>()) << made;
    }
}

}  // namespace

namespace {

// The build's media for the service: packed pages that load as the app loads
// them, and descriptions whose word times come from the audio it made.
// The stories broken on purpose stay broken as the roads that use them expect.
TEST(BuiltContentTest, TheStoriesBrokenOnPurposeStayBroken) {
    SampleLibrary library(PIVVORA_SOURCE_DIR "/content/sample", {PIVVORA_BINARY_DIR "/content"});
    const Json& lost = *library.storyDescription("lost-mitten");
    // The fault is a contradiction, so both halves are checked: the description must list the
    // sound, and the build must not have made the file. Should either change, the story would load
    // normally and the tests that need a missing sound would lose their case.
    bool listed = false;
    for (const auto& file : lost["files"]["book"]) listed = listed || file["file_name"] == "p2_bells.mp3";
    EXPECT_TRUE(listed);
    EXPECT_FALSE(fs::exists(fs::path(PIVVORA_BINARY_DIR "/content/stories/lost-mitten/p2_bells.mp3")));
    const Json& tangled = *library.storyDescription("tangled-kite");
    // Here the damage is in the description itself: its pages name no library and its file entries
    // no file. Both loops pass on empty lists.
    for (const auto& page : tangled["book"]) EXPECT_FALSE(page.contains("assets"));
    for (const auto& file : tangled["files"]["book"]) EXPECT_FALSE(file.contains("file_name"));
}

TEST(BuiltContentTest, StoriesHoldWhatTheirDescriptionsList) {
    SampleLibrary library(PIVVORA_SOURCE_DIR "/content/sample", {PIVVORA_BINARY_DIR "/content"});
    for (const auto& record : library.stories()) {
        const std::string slug = record["slug"];
        // For these two, the test above checks the opposite.
        if (kBrokenOnPurpose.count(slug)) continue;
        const fs::path folder = fs::path(PIVVORA_BINARY_DIR "/content/stories") / slug;
        const Json& description = *library.storyDescription(slug);
        for (const auto& file : description["files"]["book"]) {
            const fs::path made = folder / file["file_name"].get<std::string>();
            // Size 0 marks a file that was not made. That is accepted for sounds and films only,
            // so a page library or picture with size 0 fails.
            if (file["file_size"] == 0) {
                // Only what a missing program could not make may be absent.
                EXPECT_TRUE(made.extension() == ".mp3" || made.extension() == ".mp4") << made;
                continue;
            }
            ASSERT_TRUE(fs::exists(made)) << made;
            EXPECT_EQ(fs::file_size(made), file["file_size"].get<std::uintmax_t>()) << made;
        }
        if (record["story_type"] != "interactive-story") continue;
        for (const auto& page : description["book"]) {
            const fs::path clip = folder / page["assets"].get<std::string>();
            // Opening throws when the archive cannot be read as a library, which goes further than
            // the size check above.
            EXPECT_NO_THROW(runtime::Library::open(clip.string())) << clip;
            const auto narrations = narrationsOf(page);
            ASSERT_FALSE(narrations.empty()) << slug;
            for (const Json* narration : narrations) {
                const std::string times = (*narration)["times"];
                std::vector<long> offsets;
                std::stringstream in(times);
                // Cuts the list at its commas, so "0,300,700" gives three offsets. A part that is
                // not a number makes stol throw and fails the test.
                for (std::string t; std::getline(in, t, ',');) offsets.push_back(std::stol(t));
                ASSERT_FALSE(offsets.empty());
                EXPECT_EQ(offsets.front(), 0) << slug;
                // Times must rise strictly: "0,300,700" passes, while "0,300,300" fails because
                // two words would start together.
                for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]) << slug << " " << times;
                // The engine names each word's recording from the sentence; each
                // of those names is a file of the story, made with its narration.
                const std::string sentence = (*narration)["sentence"];
                // Tells whether the build made this page's narration. Without it, the word
                // recordings still have to be listed, but their files are not demanded.
                const bool spoken = fs::exists(folder / ("p" + page["id"].get<std::string>() + "_NAR_text.mp3"));
                // The sentence is split by the engine's own code, in UTF-16 as the engine works,
                // and each name is turned back to UTF-8 to compare it with the file list. A change
                // to the naming rule on either side shows up here.
                for (const auto& item : story::NarrationUtils::stripEmDashTextIntoArray(runtime::Utf16Map::toUtf16(sentence))) {
                    const std::string name = runtime::Utf16Map::toUtf8(story::NarrationUtils::audioFileNameOfItem(item));
                    // A name of four characters or fewer has no room for anything before ".mp3",
                    // so there is no word to look for.
                    if (name.size() <= 4) continue;
                    const bool listed = std::any_of(description["files"]["book"].begin(), description["files"]["book"].end(),
                                                    [&](const Json& f) { return f["file_name"] == name; });
                    EXPECT_TRUE(listed) << slug << ": " << name << " is not in the file list";
                    if (spoken) EXPECT_TRUE(fs::exists(folder / name)) << slug << ": " << name << " was not made";
                }
            }
        }
    }
}

}  // namespace

namespace {

// The story engine reads every description the service hands out: no
// failure, every page, and each sound and word recording it will ask for
// is a file the build made.
class EngineReadsTheServedStories : public storytest::StoryTest {};

TEST_F(EngineReadsTheServedStories, EveryPageSoundAndWordIsThere) {
    SampleLibrary library(PIVVORA_SOURCE_DIR "/content/sample", {PIVVORA_BINARY_DIR "/content"});
    // Built on the same library that the loop walks, so the stories asked for are the ones the
    // service has.
    ContentService service(library);
    std::size_t checked = 0;
    for (const auto& record : library.stories()) {
        const std::string slug = record["slug"];
        if (kBrokenOnPurpose.count(slug)) continue;
        // Each story is read by an engine of its own.
        testsupport::AttachedSince engine;
        // Set before the model is initialised, so the engine already knows the slug when it reads
        // the description.
        story::PveConfig::getInstance().setSlug(slug);
        // The reply as the app receives it, read back from its text.
        const Json reply = Json::parse(service.storyDescription({{"slug", slug}}, kBase).dump());
        auto& model = story::StoryModel::getInstance();
        model.init(reply);
        // Stops at the first story the engine rejects, since its sections would mean nothing.
        ASSERT_FALSE(model.serviceFailure()) << slug;
        EXPECT_EQ(model.assetsDir(), kBase + "/assets/stories/" + slug + "/") << slug;
        const std::size_t pages = reply["response"]["book"].size();
        // One section per page of the description: a page that the engine dropped would otherwise
        // go unnoticed, because the loop below visits only the sections it kept.
        ASSERT_EQ(model.sections().size(), pages) << slug;
        const fs::path folder = fs::path(PIVVORA_BINARY_DIR "/content/stories") / slug;
        // Sounds exist only where the build could speak them.
        const bool spoken = record["story_type"] != "interactive-story" || fs::exists(folder / "p1_NAR_text.mp3");
        for (const auto& page : model.sections()) {
            // Gathers the page's sounds and word recordings into one list, so both are looked up
            // in the story's folder in the same way.
            std::vector<std::string> files = page->pageSoundAssets();
            files.insert(files.end(), page->pageWordAssets().begin(), page->pageWordAssets().end());
            if (!spoken) continue;
            for (const auto& name : files) EXPECT_TRUE(fs::exists(folder / name)) << slug << ": " << name;
            checked += files.size();
            if (auto narration = page->getNarrationModel()) {
                const std::string& times = narration->times();
                // n times are separated by n - 1 commas: "0,300,700" has two, so the engine must
                // count three words.
                EXPECT_EQ(narration->numWords(), std::count(times.begin(), times.end(), ',') + 1) << slug;
            }
        }
    }
    // Guards against a pass that looked at nothing. Where the build made this story's narration,
    // more than 100 files must have been checked; where it could not make speech, the number is
    // not judged.
    if (fs::exists(PIVVORA_BINARY_DIR "/content/stories/sleepy-owl/p1_NAR_text.mp3")) EXPECT_GT(checked, 100u);
}

}  // namespace
