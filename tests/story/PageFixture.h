#pragma once
// A story page built for a test: a small clip library written to a temporary
// folder, a page description, and a PageView built from both.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunLoop.h"
#include "support/TempFolder.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/loading/ExternalAssetsExplorer.h"
#include "story/model/PageModel.h"
#include "story/view/PageHost.h"
#include "story/view/PageView.h"
#include "story/view/PreProcessor.h"

namespace storytest {

// Records what pages ask of the sound channels and the story controller.
class RecordingHost : public story::PageHost {
public:
    explicit RecordingHost(std::vector<std::string>& out) : _out(out) {}
    void playSound(const std::string& id) override { _out.push_back("play " + id); }
    void playBackgroundSound(const std::string& id) override { _out.push_back("background " + id); }
    void stopShortSounds() override { _out.push_back("stop short"); }
    void stopAllSounds() override { _out.push_back("stop all"); }
    void stopNarrationSound() override { _out.push_back("stop narration"); }
    void resetSounds() override { _out.push_back("reset sounds"); }
    void stopAppSounds() override { _out.push_back("stop app"); }
    void userWantsToAdvance(bool wants) override { _out.push_back(wants ? "advance" : "no advance"); }

private:
    std::vector<std::string>& _out;
};

// One page clip of the fixture library: its instance name, frame labels,
// x position and length, and optionally its y position, drawing commands
// (clip-library "graphics"), for clips a pointer must hit, and child clips.
struct ClipSpec {
    std::string name;
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();  // [{"name", "frame"}]
    double x = 0;
    int frames = 10;
    double y = 0;
    nlohmann::ordered_json graphics = nullptr;
    std::vector<ClipSpec> children = {};
};

class PageTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
    }
    void TearDown() override {
        dropPage();
        model.reset();
        StoryTest::TearDown();
    }

    // Writes the library, makes the page model from `description` (its
    // "graphics" names the clips) and builds the page.
    void build(const std::vector<ClipSpec>& clips, nlohmann::ordered_json description, bool buildPage = true) {
        using Json = nlohmann::ordered_json;
        Json symbols = Json::object();
        auto place = [&symbols](const std::vector<ClipSpec>& specs, auto& self) -> Json {
            Json children = Json::array();
            int depth = 1;
            for (const auto& c : specs) {
                symbols["Clip_" + c.name] = {{"type", "clip"}, {"frames", c.frames}, {"labels", c.labels}};
                if (c.graphics.is_array()) symbols["Clip_" + c.name]["graphics"] = c.graphics;
                if (!c.children.empty()) symbols["Clip_" + c.name]["children"] = self(c.children, self);
                children.push_back({{"symbol", "Clip_" + c.name}, {"name", c.name}, {"depth", depth++},
                                    {"x", c.x}, {"y", c.y}});
            }
            return children;
        };
        symbols["Page"] = {{"type", "clip"}, {"frames", 1}, {"children", place(clips, place)}};
        std::ofstream(folder / "library.json")
            << Json{{"format", "clip-library"}, {"version", 1}, {"frameRate", 24}, {"main", "Page"}, {"symbols", symbols}}.dump();
        if (!description.contains("id")) description["id"] = "2";
        model = std::make_shared<story::PageModel>(description, "", 1);
        auto library = std::make_shared<story::ExternalAssetsExplorer>(model);
        library->loadAssets(folder.path().string());
        ASSERT_TRUE(testsupport::runUntil(app, [&] { return !library->loading() && !library->elements().empty(); }));
        model->setLibrary(library);
        page = std::make_shared<story::PageView>(model, host);
        // On the stage, so that clips sent playing move on every frame.
        app.stage()->addChild(page);
        if (buildPage) page->initPage(false);
    }
    void dropPage() {
        if (!page) return;
        page->destroy();
        app.stage()->removeChild(page.get());
        page.reset();
    }
    std::shared_ptr<runtime::MovieClip> clip(const std::string& name) const {
        return std::dynamic_pointer_cast<runtime::MovieClip>(page->getAssetsContainer()->getChildByName(name));
    }
    std::vector<std::string> takeSounds() { return std::exchange(sounds, {}); }

    runtime::Application app{runtime::AppOptions{}, std::make_unique<runtime::ManualClock>()};
    testsupport::TempFolder folder;
    std::shared_ptr<story::PageModel> model;
    std::shared_ptr<story::PageView> page;
    std::vector<std::string> sounds;
    RecordingHost host{sounds};
};

}  // namespace storytest
