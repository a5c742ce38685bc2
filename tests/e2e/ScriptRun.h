#pragma once
// Runs the app headless on one automation script: "OUT/" in the script
// stands for `out`, where its pictures go. The run must end with status 0
// and write every picture the script names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace e2e {

inline void runScriptFile(const std::filesystem::path& scriptFile, const std::filesystem::path& out,
                          const std::filesystem::path& dataRoot, std::vector<std::string> extra) {
    namespace fs = std::filesystem;
    fs::remove_all(out);
    fs::create_directories(out);
    std::ifstream in(scriptFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    ASSERT_FALSE(script.empty()) << "no script at " << scriptFile;
    for (std::size_t at; (at = script.find("OUT/")) != std::string::npos;) script.replace(at, 4, out.string() + "/");
    const fs::path file = out / "run.script";
    std::ofstream(file) << script;
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string(),
                                     "--script", file.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::string output = app.readAll(240000);
    const auto status = app.wait(30000);
    ASSERT_TRUE(status) << "the app did not end\n" << output;
    EXPECT_EQ(*status, 0) << output;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screenshot ", 0) != 0) continue;
        std::ifstream png(line.substr(11), std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << line;
    }
}

}  // namespace e2e
