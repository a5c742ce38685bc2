#pragma once
// The accounts code against a scripted web service on 127.0.0.1, with the
// main database in a temporary folder, the core bus recorded, and the links
// to the rest of the app steered by the test (offline, start-up finished,
// book open) and watched (stored login mode, trackers).
#include "core/view/ViewManager.h"
#include "runtime/core/Clock.h"
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/DBEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/SessionEvents.h"
#include "core/models/data/ErrorStruct.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/LoginService.h"
#include "core/models/services/ServiceFixture.h"
#include "core/utils/SocialUtils.h"
#include "core/view/holders/modals/FormEntries.h"
#include "mobile/data/DbTestSupport.h"
#include "core/models/data/DbCreator.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "support/FakeExtensionContext.h"
#include "runtime/net/NavigateToURL.h"

namespace accounttest {

using Json = nlohmann::ordered_json;
using core::UserProfile;
using core::UserProfileImpl;

// A reply of the service: HTTP status and body.
struct Reply {
    int status = 200;
    std::string body;
};

inline Reply ok(Json response = Json::object()) {
    response["status"] = "ok";
    return {200, Json{{"response", response}}.dump()};
}
inline Reply error(int code, const std::string& text = "refused") {
    return {200, Json{{"response", {{"status", "error"}, {"code", code}, {"error", text}}}}.dump()};
}
// A reply of the account operations for a user.
inline Json userReply(const std::string& id, const std::string& session, Json profile = Json::object(),
                      Json subscription = Json::object()) {
    Json user{{"id", id}, {"api_key", "key-" + id}, {"profile", profile}};
    if (!subscription.empty()) user["subscription"] = subscription;
    return Json{{"session", session}, {"time", 1700000000}, {"user", user}};
}

class AccountTest : public servicetest::ServiceTest {
protected:
    testsupport::TempFolder dir;
    // What the accounts code reads of the rest of the app, beyond the
    // service fakes: the network, how far start-up is, the screen and the
    // trackers.
    testsupport::FakeNetwork network;
    testsupport::FakeStartup startup = [] {
        testsupport::FakeStartup s;
        s.introFinished = false;
        return s;
    }();
    testsupport::FakeAnalytics analytics;
    testsupport::FakeProductAnalytics product;
    runtime::ManualClock wallClock = [] {
        runtime::ManualClock c;
        c.setWallStart(1700000000123.0);
        return c;
    }();

    // The fakes in place; without a fake user the real user singleton answers.
    void installFakes(bool fakeUser) {
        fakes.reset();
        fakes.emplace(core::Roles{.app = &appState, .startup = &startup, .network = &network,
                                  .user = fakeUser ? &user : nullptr, .catalogue = &catalogue, .screen = &screen,
                                  .analytics = &analytics, .clock = &wallClock, .productAnalytics = &product});
    }
    std::vector<std::string> opened;  // URLs handed to the platform
    std::mutex repliesMutex;
    std::map<std::string, std::vector<Reply>> replies;  // by method; the last one repeats

    void SetUp() override {
        ServiceTest::SetUp();
        dbtest::DbTest::useFolders(dir);
        screen.book = false;
        installFakes(true);
        core::LoginService::setRandom([] { return 0.25; });
        core::ViewManager::SCREEN_HEIGHT = 6;  // a tablet: the large form factor
        runtime::NavigateToURL::setNavigator([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        UserProfileImpl::NEWSLETTER_SUBSCRIBER = true;
        core::FormEntries::typed() = {};
    }
    void TearDown() override {
        // The services, the social state and the device folders the test made.
        made.tearDown();
        core::LoginService::setRandom(nullptr);
        core::ViewManager::SCREEN_HEIGHT = 0;
        runtime::ExtensionRegistry::getInstance().unregisterExtension(core::SocialUtils::EXTENSION_ID);
        runtime::NavigateToURL::setNavigator(nullptr);
        ServiceTest::TearDown();
    }

    // Serves the scripted replies by `method`; an unscripted method is an error 510.
    void serveScript() {
        serve([this](const runtime::URLVariables& fields, int, httplib::Response& res) {
            Reply r = error(510, "no such method");
            {
                std::lock_guard lock(repliesMutex);
                auto it = replies.find(fields.get("method").value_or(""));
                if (it != replies.end() && !it->second.empty()) {
                    r = it->second.front();
                    if (it->second.size() > 1) it->second.erase(it->second.begin());
                }
            }
            res.status = r.status;
            res.set_content(r.body, "application/json");
        });
    }
    void script(const std::string& method, Reply reply) {
        std::lock_guard lock(repliesMutex);
        replies[method].push_back(std::move(reply));
    }
    std::vector<std::string> methodsSent() {
        std::vector<std::string> out;
        for (int i = 0; i < receivedCount(); ++i) out.push_back(receivedAt(i).fields.get("method").value_or("?"));
        return out;
    }
    bool sawEvent(const std::string& type) const {
        for (const auto& r : bus)
            if (r.type == type) return true;
        return false;
    }
    int countOf(const std::string& type) const {
        int n = 0;
        for (const auto& r : bus) n += r.type == type;
        return n;
    }
    // The dialog ids asked for, in order.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> ids;
        for (const auto& r : bus)
            if (r.type == core::ModalEvents::SHOW_MODAL) ids.push_back(r.data.value("id", ""));
        return ids;
    }
    const servicetest::BusRecord* last(const std::string& type) const {
        for (auto it = bus.rbegin(); it != bus.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    // The users rows as the file holds them.
    std::vector<runtime::SQLRow> storedUsers() {
        return dbtest::DbTest::query(dbtest::DbTest::cachePath("pvrDb.sqlite"), "SELECT * FROM users", {},
                                     runtime::SQLMode::Read);
    }
    // Creates the main database with the user singleton as its user source.
    bool createDatabase() {
        core::DbCreator::UserSource source;
        source.getLastKnownUser = [](std::function<void(std::shared_ptr<UserProfile>)> done) {
            UserProfileImpl::getInstance().getLastKnownUser(std::move(done));
        };
        source.userProfile = [] { return UserProfileImpl::getInstance().userProfile(); };
        core::DbCreator creator(mobile::AsynchPoolController::getInstance(), source);
        std::optional<bool> result;
        creator.createDatabase([&](bool ok) { result = ok; });
        return waitFor([&] { return result.has_value(); }) && *result;
    }
    // Every account event of interest.
    void recordAccountEvents() {
        using core::LoginEvents;
        using core::ModalEvents;
        record({LoginEvents::LOGIN_SUCCESS, LoginEvents::LOGIN_ERROR, LoginEvents::FB_LOGIN_SUCCESS, LoginEvents::FB_LOGIN_ERROR,
                LoginEvents::FB_LOGIN_CANCEL, LoginEvents::FB_COMPLETE, LoginEvents::FB_COMPLETE_SUCCESS,
                LoginEvents::FB_COMPLETE_ERROR, LoginEvents::SERVER_LOGGED_OUT, LoginEvents::SERVER_LOGOUT_ERROR,
                LoginEvents::FORGOT_PASSWORD_SENT, LoginEvents::FORGOT_PASSWORD_ERROR, LoginEvents::UPDATE_USER_SUCCEEDED,
                LoginEvents::UPDATE_USER_FAILED, LoginEvents::UPDATE_USER_KID_INFO_FAILED, ModalEvents::SHOW_LOADER,
                ModalEvents::HIDE_LOADER, ModalEvents::SHOW_MODAL, ModalEvents::CLOSE_ALL_MODALS, ModalEvents::BACK_PREV_MODAL,
                core::AppEvents::FINISH_INTRO, core::AppEvents::CHECK_APP_STATE, core::AppEvents::USER_DATA_UPDATED,
                core::AppEvents::CHECK_RESTRICTED_MODE, core::DBEvents::ADD_USER_TO_DB, core::DBEvents::USER_UPDATED_DB,
                core::DBEvents::INSERT_ERROR, core::SessionEvents::SESSION_UPDATED});
    }
    // Installs a scripted social-network extension and returns it.
    std::shared_ptr<testsupport::FakeExtensionContext> installSocialExtension(bool supported = true, bool authenticated = false) {
        auto fake = std::make_shared<testsupport::FakeExtensionContext>();
        fake->setResult(core::SocialUtils::CALL_IS_SUPPORTED, supported);
        fake->setResult(core::SocialUtils::CALL_IS_SESSION_OPEN, authenticated);
        runtime::ExtensionRegistry::getInstance().registerExtension(core::SocialUtils::EXTENSION_ID,
                                                                    [fake](const std::string&) { return fake; });
        core::SocialUtils::initFacebook();
        return fake;
    }
    // The extension answering the profile request.
    static void respond(testsupport::FakeExtensionContext& fake, const std::string& path, const Json& data) {
        fake.emitStatus(core::SocialUtils::STATUS_REQUEST_RESPONSE, Json{{"path", path}, {"data", data.dump()}}.dump());
    }
};

}  // namespace accounttest
