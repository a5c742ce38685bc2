// Every script in tests/e2e/scripts drives the app against the content
// service on a data folder of its own, its pictures kept in the build
// folder's e2e-output/NAME; a script may go on offline after a line
// "#! offline". A script passes when it ends with status 0 and writes every
// picture it names; a few roads have checks of their own here.
// The scripts of scripts/in-turn run one after another on one data folder,
// each driven by its own test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "runtime/display/BitmapData.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The word times ("times", milliseconds) of the first narration in a story
// description: the first object anywhere in it with a sentence and times.
std::vector<double> firstNarrationTimes(const nlohmann::json& node) {
    if (node.is_object() && node.contains("sentence") && node.contains("times") && node["times"].is_string()) {
        std::vector<double> times;
        std::istringstream list(node["times"].get<std::string>());
        for (std::string t; std::getline(list, t, ',');) times.push_back(std::stod(t));
        return times;
    }
    if (node.is_object() || node.is_array())
        for (const auto& child : node) {
            auto times = firstNarrationTimes(child);
            if (!times.empty()) return times;
        }
    return {};
}

// When the traced light came to each new place: "MS<tab>X Y W H" lines, "-"
// while it is hidden. Also the median time between two frames.
struct LightMoves {
    std::vector<double> at;
    double frameMs = 0;
};
LightMoves lightMoves(const std::string& trace) {
    LightMoves moves;
    std::istringstream lines(trace);
    std::string previous;
    std::vector<double> stamps;
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const double ms = std::stod(line.substr(0, tab));
        stamps.push_back(ms);
        const std::string box = line.substr(tab + 1);
        if (box != "-" && box != previous) moves.at.push_back(ms);
        previous = box;
    }
    std::vector<double> steps;
    for (std::size_t i = 1; i < stamps.size(); ++i) steps.push_back(stamps[i] - stamps[i - 1]);
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        moves.frameMs = steps[steps.size() / 2];
    }
    return moves;
}

// One object of a dumped tree: "PATH<tab>CLASS<tab>X Y WIDTH HEIGHT<tab>input",
// its bounds in window pixels. The first line whose path ends in `suffix`.
struct Bounds {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};
std::optional<Bounds> treeObject(const std::string& tree, const std::string& suffix) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab < suffix.size() || line.compare(tab - suffix.size(), suffix.size(), suffix))
            continue;
        std::istringstream box(line.substr(line.find('\t', tab + 1) + 1));
        Bounds b;
        box >> b.x >> b.y >> b.width >> b.height;
        return b;
    }
    return std::nullopt;
}

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// On every window shape the book's controls lie whole inside the window and
// keep off the book and its pages: the grown-ups' button clear of the book's
// corner, the turn arrows on the book's edges, not over its pages, the
// character bar's arrows inside the window, the download bar on the left page.
void checkWindowLayout(const e2e::ScriptRun& run, double width, double height) {
    const std::string book = "/bookViewContainer/[0]";
    const auto inside = [&](const Bounds& b, const std::string& what) {
        EXPECT_GE(b.x, 0) << what << " is cut at the left";
        EXPECT_GE(b.y, 0) << what << " is cut at the top";
        EXPECT_LE(b.right(), width) << what << " is cut at the right";
        EXPECT_LE(b.bottom(), height) << what << " is cut at the bottom";
    };
    for (const char* name : {"1-home.tree", "2-category.tree", "3-title-page.tree"}) {
        SCOPED_TRACE(name);
        const std::string tree = run.file(name);
        const auto boards = treeObject(tree, book + "/boards");
        const auto settings = treeObject(tree, "/btn_preferences/hitAreaMC");
        const auto next = treeObject(tree, book + "/btn_fwd");
        const auto pageRight = treeObject(tree, "/bookPages/pageRight");
        ASSERT_TRUE(boards && settings && next && pageRight) << tree;
        inside(*boards, "the book");
        inside(*settings, "the grown-ups' button");
        EXPECT_FALSE(overlaps(*settings, *boards)) << "the grown-ups' button covers the book's corner";
        // A shown arrow (the hidden one has shrunk to a dot).
        if (next->width > 20) {
            inside(*next, "the next-page arrow");
            EXPECT_GE(next->x + next->width / 2, pageRight->right()) << "the next-page arrow sits over the page";
        }
    }
    // A shelf's second page, where the previous-page arrow shows (the phone's road).
    if (const std::string second = run.file("2-category-page-2.tree"); !second.empty()) {
        const auto back = treeObject(second, book + "/btn_back");
        const auto pageLeft = treeObject(second, "/bookPages/pageLeft");
        ASSERT_TRUE(back && pageLeft) << second;
        inside(*back, "the previous-page arrow");
        EXPECT_LE(back->x + back->width / 2, pageLeft->x) << "the previous-page arrow sits over the page";
    }
    const std::string home = run.file("1-home.tree");
    for (const char* arrow : {"/characterNavBar/btn_back", "/characterNavBar/btn_fwd"})
        if (const auto b = treeObject(home, arrow)) inside(*b, arrow);
    const std::string loading = run.file("3-download-bar.tree");
    const auto pageLeft = treeObject(loading, "/bookPages/pageLeft");
    const auto fold = treeObject(loading, "/bookPages/fold");
    ASSERT_TRUE(pageLeft && fold) << loading;
    for (const char* part : {"/loadingBar/[0]/track", "/loadingBar/[0]/book", "/loadingBar/[0]/sparkle0",
                             "/loadingBar/[0]/sparkle4"}) {
        const auto b = treeObject(loading, part);
        ASSERT_TRUE(b) << part;
        EXPECT_GE(b->x, pageLeft->x) << part << " hangs over the left page's outer edge";
        EXPECT_LE(b->right(), fold->x) << part << " hangs over the fold";
    }
}

using Check = std::function<void(const e2e::ScriptRun&, const fs::path& dataRoot)>;

// The checks a road's pictures and trees cannot make by themselves.
const std::map<std::string, Check>& roadChecks() {
    static const std::map<std::string, Check> checks = {
        {"window-16x9.script", [](const e2e::ScriptRun& run, const fs::path&) { checkWindowLayout(run, 1920, 1080); }},
        {"window-4x3.script", [](const e2e::ScriptRun& run, const fs::path&) { checkWindowLayout(run, 1024, 768); }},
        {"window-20x9.script", [](const e2e::ScriptRun& run, const fs::path&) { checkWindowLayout(run, 2400, 1080); }},
        {"window-small.script", [](const e2e::ScriptRun& run, const fs::path&) { checkWindowLayout(run, 1334, 750); }},
        // The camera's picture of the page lands in the photo roll.
        {"ferns-picnic.script",
         [](const e2e::ScriptRun&, const fs::path& root) {
             std::vector<fs::path> photos;
             if (fs::is_directory(root / "pictures"))
                 for (const auto& entry : fs::recursive_directory_iterator(root / "pictures"))
                     if (entry.is_regular_file()) photos.push_back(entry.path());
             ASSERT_EQ(photos.size(), 1u) << "one picture in the photo roll";
             EXPECT_EQ(photos[0].extension(), ".png");
             auto picture = runtime::BitmapData::fromFile(photos[0].string());
             ASSERT_TRUE(picture);
             EXPECT_GT(picture->width(), 100);
             EXPECT_GT(picture->height(), 100);
         }},
        // The link behind the gate opens once, and nothing else leaves the app.
        {"link-behind-gate.script",
         [](const e2e::ScriptRun& run, const fs::path&) {
             const std::string opened = "automation: open https://www.pivvora.com/stories";
             const auto at = run.output.find(opened);
             ASSERT_NE(at, std::string::npos) << run.output;
             EXPECT_EQ(run.output.find(opened, at + 1), std::string::npos) << "opened twice";
             EXPECT_EQ(run.output.find("automation: open "), at) << "something else left the app";
         }},
        // The light moves on from word to word, never back, while the page is read.
        {"highlight-order.script",
         [](const e2e::ScriptRun& run, const fs::path& root) {
             // Each word lights when the narration reaches it: the moments the
             // light moves on keep the description's word times, give or take
             // two frames, counted from the first word.
             const fs::path manifest = root / "storage/Library/Caches/stories/sleepy-owl/storyManifest.json";
             const auto description = nlohmann::json::parse(e2e::readText(manifest), nullptr, false);
             ASSERT_FALSE(description.is_discarded()) << "no story description at " << manifest;
             const auto times = firstNarrationTimes(description);
             ASSERT_GE(times.size(), 6u) << "the description's first narration has too few words";
             const auto lit = lightMoves(run.file("lit.trace"));
             ASSERT_GT(lit.frameMs, 0) << "the light's trace holds too few frames";
             ASSERT_EQ(lit.at.size(), times.size()) << "the light did not stop once on each word";
             for (std::size_t i = 1; i < times.size(); ++i)
                 EXPECT_NEAR(lit.at[i] - lit.at[0], times[i] - times[0], 2 * lit.frameMs) << "word " << i + 1;

             std::vector<double> xs;
             for (int i = 1; i <= 12; ++i) {
                 char name[16];
                 std::snprintf(name, sizeof name, "lit-%02d.tree", i);
                 std::istringstream tree(run.file(name));
                 // "PATH<tab>CLASS<tab>X Y WIDTH HEIGHT<tab>input"
                 const std::string light = "/narrationText/highlight\t";
                 for (std::string line; std::getline(tree, line);) {
                     const auto at = line.find(light);
                     if (at == std::string::npos) continue;
                     xs.push_back(std::stod(line.substr(line.find('\t', at + light.size()) + 1)));
                     break;
                 }
             }
             ASSERT_GE(xs.size(), 6u) << "the light was seen in too few trees";
             std::size_t moves = 0;
             for (std::size_t i = 1; i < xs.size(); ++i) {
                 EXPECT_GE(xs[i], xs[i - 1]) << "the light went back at tree " << i + 1;
                 if (xs[i] > xs[i - 1]) ++moves;
             }
             EXPECT_GE(moves, 4u) << "the light stayed on too few words";
         }},
    };
    return checks;
}

std::vector<std::string> roadScripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PIVVORA_SOURCE_DIR "/tests/e2e/scripts"))
        if (entry.is_regular_file() && entry.path().extension() == ".script")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One test per script, so the roads run side by side and each has its own time limit.
class TheScriptsOfTheAppsRoads : public ::testing::TestWithParam<std::string> {};

TEST_P(TheScriptsOfTheAppsRoads, RunToTheirEnd) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-script");
    const std::string name = GetParam();
    const std::string stem = name.substr(0, name.rfind('.'));
    // A line "#! offline ARGS" ends a first run: the service stops, and what
    // follows the line runs again on the same data folder with the network
    // gone (ARGS added), its pictures in e2e-output/NAME-offline.
    const std::string script = e2e::readText(e2e::scriptPath(name));
    constexpr const char* kOffline = "\n#! offline";
    const std::size_t split = script.find(kOffline);
    if (split == std::string::npos) {
        const auto run = e2e::runScript(name, stem, data / "root", service.settings());
        if (run.status == 0)
            if (auto check = roadChecks().find(name); check != roadChecks().end()) check->second(run, data / "root");
        EXPECT_EQ(service.process.stop(10000), 0);
        return;
    }
    const fs::path online = data / "online.script", offline = data / "offline.script";
    std::ofstream(online) << script.substr(0, split + 1);
    std::ofstream(offline) << "#!" << script.substr(split + std::string(kOffline).size());
    const auto first = e2e::runScriptFile(online, e2e::outputFolder(stem), data / "root", service.settings());
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(service.process.stop(10000), 0);
    e2e::runScriptFile(offline, e2e::outputFolder(stem + "-offline"), data / "root", e2e::kNoService);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, TheScriptsOfTheAppsRoads, ::testing::ValuesIn(roadScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
