/*
 * Exercises a named key-value store that lives in memory and reaches its JSON file only through a
 * flush. The fixture points the data root at a temporary folder and swaps the log sink, so a test
 * starts with no open stores, an empty log and its own disk. The usual path is to write through
 * one handle, close the open stores, open the same name again and compare what came back from the
 * file. Other tests first plant a broken file or block the folder, then check the log as well as
 * the values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/PathError.h"
#include "runtime/store/SharedObject.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using namespace runtime;

namespace {
std::vector<std::string> g_log;
// Copies the line, because a view owns no characters and could dangle once the logger returns.
void captureLog(std::string_view line) { g_log.emplace_back(line); }

class SharedObjectTest : public ::testing::Test {
protected:
    // Destroyed only after TearDown has run, so the folder still exists while the stores are being
    // closed.
    testsupport::TempFolder tmp;
    testsupport::AttachedSince made;
    LogSink previous = nullptr;

    void SetUp() override {
        DeviceFolders::setDataRoot(tmp.path());
        // Drops stores left open by an earlier test; getLocal would otherwise hand back an object
        // with that test's values.
        SharedObject::closeAll();
        g_log.clear();
        previous = setLogSink(captureLog);
    }
    void TearDown() override {
        setLogSink(previous);
        SharedObject::closeAll();
    }
    std::filesystem::path storeFile(const std::string& name) { return tmp / "storage" / "stores" / (name + ".json"); }
    // Opens the store again from its file, as the next launch would.
    std::shared_ptr<SharedObject> reopen(const std::string& name) {
        // Without this, getLocal would return the object already in memory and the file would
        // never be read. Values not flushed before the call are lost.
        SharedObject::closeAll();
        return SharedObject::getLocal(name);
    }
};
}  // namespace

TEST_F(SharedObjectTest, TypedValuesSurviveAFlushAndAReopen) {
    auto s = SharedObject::getLocal("settings");
    EXPECT_EQ(SharedObject::getLocal("settings"), s) << "one object per name";
    s->set("appLaunches", 3);
    // Beyond 32 bits and with a fraction, yet exactly representable as a double, so the exact
    // comparison after the reopen is valid.
    s->set("lastSeenRatingPrompt", 1.7e12 + 0.5);
    s->set("bookOpenFired", true);
    s->set("loginMode", "LOGIN_PIVVORA");
    s->setNull("userRatedAppVersion");
    s->setJson("onboardingTestDO", SharedObject::Json::parse(R"({"slug":"a","variationID":2,"alias":null})"));
    s->setJson("list", SharedObject::Json::array({1, "two"}));
    ASSERT_TRUE(s->flush());

    auto r = reopen("settings");
    // The test still holds s, so the old object is alive and a different pointer proves a new one
    // was made.
    EXPECT_NE(r, s);
    EXPECT_EQ(r->getInt("appLaunches"), 3);
    EXPECT_EQ(r->getNumber("lastSeenRatingPrompt"), 1.7e12 + 0.5);
    EXPECT_EQ(r->getBool("bookOpenFired"), true);
    EXPECT_EQ(r->getText("loginMode"), "LOGIN_PIVVORA");
    EXPECT_TRUE(r->has("userRatedAppVersion"));
    EXPECT_TRUE(r->isNull("userRatedAppVersion"));
    EXPECT_EQ(r->getJson("onboardingTestDO")->at("variationID"), 2);
    EXPECT_EQ(r->getJson("list")->dump(), R"([1,"two"])");
    // Order of keys is kept.
    EXPECT_EQ(r->data().begin().key(), "appLaunches");
}

TEST_F(SharedObjectTest, ReadsOfTheWrongTypeOrMissingKeysGiveNothing) {
    auto s = SharedObject::getLocal("settings");
    s->set("text", "5");
    s->set("whole", 4.0);
    s->set("half", 4.5);
    EXPECT_EQ(s->getInt("text"), std::nullopt);
    EXPECT_EQ(s->getBool("text"), std::nullopt);
    EXPECT_EQ(s->getInt("whole"), 4) << "a counter kept as a number still reads as an integer";
    EXPECT_EQ(s->getInt("half"), std::nullopt);
    EXPECT_EQ(s->getText("missing"), std::nullopt);
    // isNull is true both for a stored null and for a missing key; only has tells them apart.
    EXPECT_TRUE(s->isNull("missing"));
    EXPECT_FALSE(s->has("missing"));
    s->remove("text");
    EXPECT_FALSE(s->has("text"));
}

TEST_F(SharedObjectTest, OnlyFlushedValuesReachTheDisk) {
    auto s = SharedObject::getLocal("stories");
    s->set("the-slug", 1);
    s->flush();
    s->set("the-slug", 2);
    EXPECT_EQ(reopen("stories")->getInt("the-slug"), 1);
}

TEST_F(SharedObjectTest, ADamagedFileIsLoggedKeptAsideAndReadAsEmpty) {
    std::string good = R"({"appLaunches":7,"loginMode":"LOGIN_FACEBOOK","flags":{"a":true}})";
    struct Case {
        const char* what;
        std::string content;
    };
    // The garbage case passes its length, 11, because a plain literal would end at the first zero
    // byte, after 8. The too large case has a payload of MAX_FILE_BYTES, and its 8 bytes of
    // wrapping push it over the limit.
    std::vector<Case> cases{
        {"cut short mid-write", good.substr(0, good.size() / 2)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
        {"empty", ""},
        {"not an object", "[1,2,3]"},
        {"nested too deep", std::string(200, '[') + std::string(200, ']')},
        {"too large", "{\"k\":\"" + std::string(SharedObject::MAX_FILE_BYTES, 'x') + "\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        std::filesystem::create_directories(storeFile("settings").parent_path());
        { std::ofstream(storeFile("settings"), std::ios::binary) << c.content; }

        // Also discards the previous round's store, which holds appLaunches 1 and would fail the
        // empty check.
        auto s = reopen("settings");
        EXPECT_TRUE(s->data().empty());
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find("[ SharedObject ] store \"settings\" could not be read"), std::string::npos) << g_log[0];
        EXPECT_TRUE(std::filesystem::exists(storeFile("settings").string() + ".damaged"));

        s->set("appLaunches", 1);
        ASSERT_TRUE(s->flush());
        EXPECT_EQ(reopen("settings")->getInt("appLaunches"), 1);
    }
}

TEST_F(SharedObjectTest, AnInterruptedWriteLeavesTheStoreIntact) {
    auto s = SharedObject::getLocal("settings");
    s->set("appLaunches", 5);
    s->flush();
    // What a crash during the next flush leaves: a partial temporary file
    // beside the intact store.
    std::ofstream(storeFile("settings").parent_path() / ".settings.json.tmp-abc123") << R"({"appLaunches":6,"lo)";
    auto r = reopen("settings");
    EXPECT_EQ(r->getInt("appLaunches"), 5);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SharedObjectTest, BadNamesAndFailedFlushes) {
    EXPECT_THROW(SharedObject::getLocal("../settings"), PathError);
    EXPECT_THROW(SharedObject::getLocal(""), PathError);

    // The stores folder cannot be made: a file sits in its place.
    std::filesystem::create_directories(tmp / "storage");
    // A regular file under this name makes creating the folder fail, while opening the store still
    // succeeds.
    std::ofstream(tmp / "storage" / "stores") << "in the way";
    auto s = SharedObject::getLocal("settings");
    s->set("appLaunches", 1);
    EXPECT_FALSE(s->flush());
    EXPECT_EQ(s->getInt("appLaunches"), 1) << "the value in memory stays";
    ASSERT_FALSE(g_log.empty());
    EXPECT_NE(g_log.back().find("flush of store \"settings\" failed"), std::string::npos);
}
