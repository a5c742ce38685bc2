#pragma once
// Shared pieces of the database-layer tests: a loop on the manual clock, a
// cache root in a temporary folder, a fresh core bus, and plain synchronous
// reads of the files the layer writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/anx/IAnxHit.h"
#include "core/events/CoreEventDispatcher.h"
#include "mobile/data/db/AnxAsynchPoolController.h"
#include "mobile/data/db/AnxSynchronousConnectionFactory.h"
#include "mobile/data/db/AsyncConnectionFactory.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "runtime/core/Application.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLStatement.h"
#include "story/utils/FileUtils.h"
#include "support/AttachedSince.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

namespace dbtest {

class DbTest : public ::testing::Test {
protected:
    DbTest() : app({}, std::make_unique<runtime::ManualClock>()) {
        useFolders(dir);
        core::CoreEventDispatcher::init();
    }
    ~DbTest() override {
        // The pools and connection factories the test made, and its folders,
        // while the loop lives.
        made.tearDown();
        core::CoreEventDispatcher::destroy();
    }

public:
    // Device folders inside root, with the app's cache root made; they go
    // with the caller's guard.
    static void useFolders(const testsupport::TempFolder& root) {
        runtime::DeviceFolders::setDataRoot(root.path());
        story::FileUtils::init();
    }
    static std::string cachePath(const std::string& name) { return (story::FileUtils::getCacheDir().path() / name).string(); }

protected:

    template <class Pred>
    bool wait(Pred done) {
        return testsupport::runUntil(app, done);
    }

    std::string mainDb() const { return cachePath("pvrDb.sqlite"); }
    std::string anxDb() const { return cachePath("data/anxDb.sqlite"); }

public:
    // Runs one statement on a fresh synchronous connection.
    static std::vector<runtime::SQLRow> query(const std::string& path, const std::string& text,
                                              runtime::SQLParameters parameters = {},
                                              runtime::SQLMode mode = runtime::SQLMode::Update) {
        auto c = runtime::SQLConnection::create();
        c->open(path, mode);
        auto s = runtime::SQLStatement::create(c, text);
        s->parameters() = std::move(parameters);
        s->execute();
        auto rows = s->getResult()->data;
        c->close();
        return rows;
    }
    static std::int64_t count(const std::string& path, const std::string& from) {
        return query(path, "SELECT count(*) AS n FROM " + from, {}, runtime::SQLMode::Read).at(0)["n"].asInteger();
    }

protected:
    testsupport::AttachedSince made;
    runtime::Application app;
    testsupport::TempFolder dir;
};

// A hit as the analytics code makes it.
class TestHit : public core::IAnxHit {
public:
    TestHit(double timestamp, std::string payload, std::string type = "ANX_TYPE_GOOGLE", std::int32_t id = -1,
            std::string url = "https://collect.example/collect")
        : _timestamp(timestamp), _payload(std::move(payload)), _type(std::move(type)), _id(id), _url(std::move(url)) {}

    runtime::URLVariables getVars() override { return runtime::URLVariables(_payload); }
    std::string getTypeID() const override { return _type; }
    double getTimeStamp() const override { return _timestamp; }
    std::string getBaseURL() const override { return _url; }
    std::int32_t getID() const override { return _id; }
    bool isDelayed() const override { return false; }
    void delayed(bool) override {}

private:
    double _timestamp;
    std::string _payload;
    std::string _type;
    std::int32_t _id;
    std::string _url;
};

inline std::shared_ptr<core::IAnxHit> hit(double timestamp, const std::string& payload,
                                          const std::string& type = "ANX_TYPE_GOOGLE", std::int32_t id = -1) {
    return std::make_shared<TestHit>(timestamp, payload, type, id);
}

}  // namespace dbtest
