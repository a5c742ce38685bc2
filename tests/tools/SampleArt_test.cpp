// The sample library's clips as the book plays them: a part the book plays
// from a label must not begin on a frame whose action stops the clip, or
// the clip freezes on that first frame (a shelf icon left tiny).
#include <filesystem>
#include <fstream>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The labels the home page plays its icons and billboard from.
bool playedFrom(const std::string& label) { return label == "popup-left" || label == "popup-right"; }

bool stopsOn(const nlohmann::json& clip, int frame) {
    const auto actions = clip.value("actions", nlohmann::json::array());
    for (const auto& action : actions) {
        if (action.value("frame", 0) != frame) continue;
        const auto words = action.value("do", nlohmann::json::array());
        for (const auto& word : words)
            if (word.is_string() && word.get<std::string>() == "stop") return true;
    }
    return false;
}

}  // namespace

TEST(SampleArt, NoPlayedPartStartsOnAStoppingFrame) {
    const fs::path art = fs::path(PIVVORA_SOURCE_DIR) / "content/sample/art";
    ASSERT_TRUE(fs::is_directory(art));
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(art)) {
        const fs::path file = entry.path() / "library.json";
        if (!fs::exists(file)) continue;
        std::ifstream in(file);
        const auto library = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(library.is_discarded()) << file;
        const auto symbols = library.value("symbols", nlohmann::json::object());
        for (const auto& [name, symbol] : symbols.items()) {
            if (!symbol.is_object() || symbol.value("type", "") != "clip") continue;
            const auto labels = symbol.value("labels", nlohmann::json::array());
            for (const auto& label : labels) {
                const std::string text = label.value("name", "");
                if (!playedFrom(text)) continue;
                ++checked;
                EXPECT_FALSE(stopsOn(symbol, label.value("frame", 0)))
                    << file.parent_path().filename().string() << " " << name << ": \"" << text << "\"";
            }
        }
    }
    EXPECT_GT(checked, 0);
}
