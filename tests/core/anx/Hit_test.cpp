/*
 * Checks the text that screen-view and event hits produce, and the client id that goes into it.
 * The queue time and the connection state are worked out when getVars() is called, so tests move
 * the clock or the network between making a hit and reading it. The client id is kept for a run,
 * so its file has to be written before the first read.
 */
#include <fstream>

#include "AnxTestSupport.h"
#include "core/anx/ga/AppEvent.h"
#include "core/anx/ga/AppView.h"

using namespace core;

namespace {

class HitTest : public anxtest::AnxTest {
protected:
    std::string cidPath() { return cachePath("data/cid.txt"); }
    // Makes the folder first, as an ofstream does not create missing directories. The stream is a
    // temporary, so the file is flushed and closed before a test reads it.
    void writeCid(const std::string& text) {
        std::filesystem::create_directories(cachePath("data"));
        std::ofstream(cidPath()) << text;
    }
};

const char* CID = "c0ffee00-0000-1000-8000-000000000001";

TEST_F(HitTest, FieldsAreEncodedInOrderAndEscaped) {
    writeCid(CID);
    struct Case {
        const char* name;
        std::shared_ptr<IAnxHit> hit;
        std::string expected;
    };
    // The prefix of hits that bring no tracking id or client id; the UA-9 and mine cases spell out
    // their own.
    const std::string shared = std::string("v=1&tid=UA-1-1&cid=") + CID;
    const std::string dims = "&cd3=online&cd4=android&cd5=large&cd6=production&cd7=5&cd8=parent";
    // A value of 0 is sent as ev=0, while a blank or empty one leaves ev out.
    Case cases[] = {
        {"screen view", std::make_shared<AppView>("/intro-animation", "com.pivvora.app", "4.4.0.0*", ""),
         shared + "&t=appview" + dims + "&an=com.pivvora.app&av=4.4.0.0%2A&cd=%2Fintro-animation"},
        {"event with a value", std::make_shared<AppEvent>("stories", "timer", "a b&c=d", "0", "/title-screen/x", "app", "4.4", ""),
         shared + "&t=event" + dims + "&cd=%2Ftitle-screen%2Fx&an=app&av=4.4&ec=stories&ea=timer&el=a%20b%26c%3Dd&ev=0"},
        {"blank value", std::make_shared<AppEvent>("c", "a", "l", "  ", "/s", "app", "4.4", "UA-9"),
         "v=1&tid=UA-9&cid=" + std::string(CID) + "&t=event" + dims + "&cd=%2Fs&an=app&av=4.4&ec=c&ea=a&el=l"},
        {"own client id", std::make_shared<AppEvent>("c", "a", "l", "", "/s", "app", "4.4", "", "mine"),
         "v=1&tid=UA-1-1&cid=mine&t=event" + dims + "&cd=%2Fs&an=app&av=4.4&ec=c&ea=a&el=l"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hit->getVars().toString(), c.expected);
        EXPECT_EQ(c.hit->getTypeID(), "ANX_TYPE_GOOGLE");
        EXPECT_EQ(c.hit->getID(), -1);
        EXPECT_EQ(c.hit->getTimeStamp(), nowMs);
    }
}

TEST_F(HitTest, QueueTimeOnlyForDelayedHitsFromThePast) {
    AppView now("/a", "app", "1", "");
    EXPECT_FALSE(now.getVars().get("qt"));
    now.delayed(true);
    nowMs += 5000;
    EXPECT_EQ(now.getVars().get("qt"), "5000");

    // Stamped ten seconds ahead, so its waiting time would be negative and no qt is given.
    AppView future("/a", "app", "1", "", nowMs + 10'000);
    future.delayed(true);
    EXPECT_FALSE(future.getVars().get("qt"));
}

TEST_F(HitTest, AnOfflineHitSentOnlineSaysOnlineAndARoleDefaults) {
    network.isOnline = false;
    user.roleText = "";
    AppView hit("/a", "app", "1", "");
    network.isOnline = true;
    auto vars = hit.getVars();
    EXPECT_EQ(vars.get("cd3"), "online");
    EXPECT_EQ(vars.get("cd8"), "Other");
    // Once online the snapshot stays.
    network.isOnline = false;
    EXPECT_EQ(hit.getVars().get("cd3"), "online");

    runtime::URLVariables stored("cd3=offline&x=1");
    network.isOnline = true;
    // Stored variables are brought up to date in place.
    Hit::refreshStaleVars(stored);
    EXPECT_EQ(stored.get("cd3"), "online");
}

// Each run keeps the id it read until its guard ends.
TEST_F(HitTest, TheClientIdFileIsTrimmedKeptAndRemade) {
    {
        testsupport::AttachedSince run;
        writeCid(std::string(CID) + "\r\n");
        EXPECT_EQ(GAConfig::getClientID(), CID);
        writeCid("changed on disk");
        EXPECT_EQ(GAConfig::getClientID(), CID) << "kept for the run";
    }

    struct Case {
        const char* name;
        std::optional<std::string> content;
    };
    const Case cases[] = {{"missing", std::nullopt}, {"blank", std::string(" \n\t")}, {"empty", std::string()}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        {
            testsupport::AttachedSince run;
            // Removes the id left by the block or case before, which the missing case would
            // otherwise read back.
            std::filesystem::remove(cidPath());
            if (c.content) writeCid(*c.content);
            id = GAConfig::getClientID();
            EXPECT_EQ(id.size(), 36u);
            // Index 14 starts the third group of a UUID, where the version digit stands.
            EXPECT_EQ(id[14], '1') << "a time-based id";
            std::ifstream in(cidPath());
            std::string written((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(written, id);
        }
        // The earlier guard has ended, so this read has to come from the file.
        testsupport::AttachedSince nextRun;
        EXPECT_EQ(GAConfig::getClientID(), id) << "read back next run";
    }
}

}  // namespace
