#pragma once
// A headless app on the manual clock with the interface art, the core and
// story buses, a screen manager with its dialog slot and the real story
// engine, recording what the story screen sends on both buses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewFakes.h"
#include "core/controller/sequence/CoverPageSoundController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/models/data/Story.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/File.h"
#include "support/DeviceFoldersUnder.h"
#include "support/TempFolder.h"
#include "story/controller/StoryController.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"

namespace test {

class StoryScreenTest : public ::testing::Test {
public:
    void SetUp() override {
        core::CoreEventDispatcher::init();
        viewFakes = std::make_unique<ViewFakesScope>();
        fakes = &viewFakes->fakes;
        core::InterfaceLibrary::ensureLoaded(app);
        manager = core::ViewManager::create();
        app.stage()->addChild(manager->view);
        manager->initModals();
        for (const char* name : {core::AppEvents::STORY_COVER_DISPLAY_COMPLETE, core::AppEvents::START_STORY,
                                 core::AppEvents::NOTIFY_ANIMATING_CHANGED, core::AppEvents::STORY_BG_LOADED,
                                 core::AppEvents::CHECK_ONLINE_STATE, core::ModalEvents::SHOW_MODAL}) {
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                std::string line = g.type();
                if (g.data.is_object() && g.data.contains("doIt")) line += g.data["doIt"].get<bool>() ? " true" : " false";
                if (g.data.is_object() && g.data.contains("id") && g.data["id"].is_string()) line += " " + g.data["id"].get<std::string>();
                log(line);
            }));
        }
        auto& bus = story::CentralEventDispatcher::getInstance();
        bus.addEventListener(story::AnalyticsEvent::ANALYTICS_EVENT_PVE, runtime::Listener::lambda([this](runtime::Event& e) {
            auto& a = static_cast<story::AnalyticsEvent&>(e);
            if (a.infoObj && !a.infoObj->action.empty()) log("anx " + a.infoObj->action + " " + a.infoObj->label);
            else log("anx view");
        }));
        for (const char* name : {story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE,
                                 story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL,
                                 story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START,
                                 story::StoryEvent::DISPLAY_INFO_SCREEN, story::StoryEvent::SERVICE_ERROR}) {
            bus.addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) { log(e.type()); }));
        }
    }
    void TearDown() override {
        if (manager) manager->destroy();
        manager.reset();
        core::CoreEventDispatcher::destroy();
        // The cover's voices, the story bus, the analytics reading and the
        // class state go with the root.
        viewFakes.reset();
    }

    static std::shared_ptr<core::Story> makeStory(std::vector<std::string> modes, const std::string& type = "interactive-story",
                                                  const std::string& titleAudio = "") {
        core::Story::Json record = {{"slug", "sleepy-owl"}, {"title", "The Sleepy Owl"}, {"story_type", type},
                                    {"byline", "Written by Mara Lind"}, {"modes", modes}, {"status", "active"},
                                    {"moreInfo", {{"storyDescription", "An owl who stays up."}}}};
        if (!titleAudio.empty()) record["storyTitleAudio"] = {{"url", "https://cdn.example/titles/" + titleAudio}};
        return std::make_shared<core::Story>(record);
    }

protected:
    // The device's folders (the app package among them) under the test's
    // folder, for a screen that reads stories from disk; back to the
    // process's own when the test is gone.
    void useDeviceFolders() { deviceFolders.emplace(folder.path() / "device"); }
    // Runs the loop in 10 ms steps until `seconds` have passed since the start of the test.
    void until(double seconds) {
        const double end = seconds * 1000;
        while (app.clock().nowMs() + 1e-9 < end) app.step(std::min(10.0, end - app.clock().nowMs()));
    }
    double now() { return app.clock().nowMs() / 1000; }
    void log(const std::string& line) {
        events.push_back(line);
        times.push_back(now());
    }
    // The time of the first event of that text, or -1.
    double timeOf(const std::string& line) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == line) return times[i];
        return -1;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& e : events) n += e == line;
        return n;
    }
    // A mono 16-bit WAV of a soft tone, `ms` long, in the test's folder; its folder's URL.
    std::string writeTitleAudio(const std::string& name, int ms) {
        const int rate = 22050, n = rate * ms / 1000;
        std::ofstream f(folder.path() / name, std::ios::binary);
        auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4); u32(36 + n * 2); f.write("WAVEfmt ", 8); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2);
        u16(2); u16(16); f.write("data", 4); u32(n * 2);
        for (int i = 0; i < n; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>((i / 25 % 2) ? 3000 : -3000)));
        return runtime::File(folder.path()).url();
    }
    static void press(runtime::DisplayObject& target, const char* type = runtime::MouseEvent::MOUSE_DOWN) {
        runtime::MouseEvent e(type, true);
        target.dispatchEvent(e);
    }

    testsupport::TempFolder folder{"pivvora-storyscreen"};
    std::optional<testsupport::DeviceFoldersUnder> deviceFolders;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // What a subclass makes before this fixture's set-up (the story bus among
    // it) goes after the test, while the app is still there.
    testsupport::AttachedSince made;
    std::unique_ptr<ViewFakesScope> viewFakes;
    ViewFakes* fakes = nullptr;
    std::shared_ptr<core::ViewManager> manager;
    std::vector<std::string> events;
    std::vector<double> times;
};

}  // namespace test
