// The trackers against the content service, which records what they post:
// a sample story read from its title page to its end, with the network cut
// for a while on the way.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

using Json = nlohmann::json;

struct Recorder {
    int plainPort;
    Json recorded() const {
        httplib::Client client("127.0.0.1", plainPort);
        auto res = client.Get("/trackers/recorded");
        return res && res->status == 200 ? Json::parse(res->body, nullptr, false) : Json::array();
    }
    void network(bool online) const {
        httplib::Client client("127.0.0.1", plainPort);
        client.Post(std::string("/trackers/network?online=") + (online ? "1" : "0"), "", "text/plain");
    }
};

// One line per record: "collect appview SCREEN", "collect event SCREEN LABEL",
// "mixpanel EVENT", "appsflyer CALL [EVENT]", "appboy CALL".
std::vector<std::string> lines(const Json& records) {
    std::vector<std::string> out;
    for (const auto& r : records) {
        const auto& b = r["body"];
        const std::string tracker = r["tracker"];
        if (tracker == "collect") {
            std::string line = "collect " + b.value("t", "") + " " + b.value("cd", "");
            if (b.contains("el")) line += " " + b.value("el", "");
            out.push_back(line);
        } else if (b.contains("call")) {
            std::string line = tracker + " " + b.value("call", "");
            if (b.value("call", "") == "trackEvent") line += " " + b["args"][0].get<std::string>();
            out.push_back(line);
        } else {
            out.push_back(tracker + " " + b.value("event", b.value("people", "")));
        }
    }
    return out;
}

std::size_t countOf(const std::vector<std::string>& all, const std::string& line) {
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
}

TEST(EndToEnd, AStoryReadToItsEndReachesTheTrackersOnceEachInOrderAndWaitsOutTheOffline) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    Recorder recorder{service.plainPort};
    testsupport::TempFolder data("pivvora-e2e-trackers");

    // The steps after which the network goes and comes back: those just
    // before the script's comments that say so.
    int offAfter = 0, onAfter = 0, number = 0;
    {
        std::istringstream steps(e2e::readText(e2e::scriptPath("story-to-the-end.script")));
        for (std::string line; std::getline(steps, line);) {
            ++number;
            if (line.find("network goes away") != std::string::npos) offAfter = number - 1;
            if (line.find("network comes back") != std::string::npos) onAfter = number - 1;
        }
    }
    ASSERT_TRUE(offAfter > 0 && onAfter > offAfter);

    const std::string base = "https://127.0.0.1:" + std::to_string(service.port) + "/trackers/";
    std::vector<std::string> args = service.settings();
    for (const char* tracker : {"mixpanel", "facebook", "appsflyer", "appboy"})
        args.insert(args.end(), {"--set", std::string("trackers.") + tracker + "_url=" + base + tracker});

    const std::string page3 = "collect appview /interactive-story/internal/sleepy-owl/page-3/read-it-myself";
    bool offlineChecked = false;
    const auto run = e2e::runScript("story-to-the-end.script", "trackers", data / "root", args, [&](const std::string& line) {
        if (line.rfind("automation: ok " + std::to_string(offAfter) + " ", 0) == 0) recorder.network(false);
        if (line.rfind("automation: ok " + std::to_string(onAfter) + " ", 0) == 0) {
            // Page 3 was shown while offline: none of it has gone out yet.
            EXPECT_EQ(countOf(lines(recorder.recorded()), page3), 0u);
            offlineChecked = true;
            recorder.network(true);
        }
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(offlineChecked) << run.output;

    const Json records = recorder.recorded();
    const auto all = lines(records);
    std::string dump;
    for (auto& l : all) dump += l + "\n";

    // The launch, once each, install first.
    EXPECT_EQ(countOf(all, "mixpanel App Install"), 1u) << dump;
    EXPECT_EQ(countOf(all, "mixpanel App Launch"), 1u) << dump;
    EXPECT_EQ(countOf(all, "appsflyer trackEvent App Launch"), 1u) << dump;
    EXPECT_EQ(countOf(all, "appsflyer trackAppLaunch"), 1u) << dump;
    EXPECT_EQ(countOf(all, "appboy openAppboySession"), 1u) << dump;

    // The book's road, each exactly once and in order. Hits of one moment go
    // out on requests of their own, so the service may see them either way
    // round: a step holds the hits of one moment, and only steps are ordered.
    const std::string story = "/interactive-story/internal/sleepy-owl/";
    const std::vector<std::vector<std::string>> road{
        {"collect appview " + story + "title-screen"},
        {"collect appview " + story + "page-1/read-it-myself",
         "collect event " + story + "page-1/read-it-myself interactive_start"},
        {"collect appview " + story + "page-2/read-it-myself"},
        {page3},
        {"collect appview " + story + "page-4/read-it-myself"},
        {"collect appview " + story + "end-screen/read-it-myself",
         "collect event " + story + "end-screen/read-it-myself interactive_complete"},
    };
    std::size_t from = 0;
    for (const auto& step : road) {
        std::size_t last = from;
        for (const auto& hit : step) {
            EXPECT_EQ(countOf(all, hit), 1u) << hit << "\n" << dump;
            auto at = std::find(all.begin() + static_cast<std::ptrdiff_t>(from), all.end(), hit);
            ASSERT_NE(at, all.end()) << "out of order: " << hit << "\n" << dump;
            last = std::max(last, static_cast<std::size_t>(at - all.begin()) + 1);
        }
        from = last;
    }
    EXPECT_EQ(countOf(all, "mixpanel Story played"), 1u) << dump;
    EXPECT_EQ(countOf(all, "mixpanel Book Open"), 1u) << dump;

    // The page shown offline went out later, with its time in the queue; the
    // install's conversion data became properties of the later events.
    for (const auto& r : records) {
        const auto& b = r["body"];
        if (r["tracker"] == "collect" && b.value("cd", "") == story + "page-3/read-it-myself" && b.value("t", "") == "appview")
            EXPECT_GT(std::stol(b.value("qt", "0")), 0) << b.dump();
        if (r["tracker"] == "mixpanel" && b.value("event", "") == "Story played") {
            EXPECT_EQ(b["properties"].value("sourceID", ""), "sample_library") << b.dump();
            EXPECT_EQ(b["properties"].value("campaign", ""), "bedtime_stories") << b.dump();
        }
    }
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
