#pragma once
// Runs the app headless on one automation script. "OUT/" in the script
// stands for the run's output folder, where its pictures and trees go and
// stay for a look by eye; a first line "#! ARGS" gives the app more
// arguments (a deep link, a form factor, settings). The run must end with
// status 0 and write every picture the script names outside an if-shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug/AutomationScript.h"
#include "support/ChildProcess.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The build folder's e2e-output/NAME: one road's pictures, kept after the run.
inline fs::path outputFolder(const std::string& name) { return fs::path(PIVVORA_BINARY_DIR) / "e2e-output" / name; }

// A script of the suite by its file name.
inline fs::path scriptPath(const std::string& name) { return fs::path(PIVVORA_SOURCE_DIR) / "tests/e2e/scripts" / name; }

// The words of a script's first line "#! ARGS", or none.
inline std::vector<std::string> scriptArguments(const std::string& script) {
    std::vector<std::string> words;
    if (script.rfind("#!", 0) != 0) return words;
    std::istringstream line(script.substr(2, script.find('\n') - 2));
    for (std::string word; line >> word;) words.push_back(word);
    return words;
}

struct ScriptRun {
    int status = -1;
    std::string output;  // what the app printed, standard output and error
    fs::path out;
    std::string script;  // the text run, OUT/ replaced
    std::string file(const std::string& name) const { return readText(out / name); }
    bool printed(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs `scriptFile` with the app's data in `dataRoot` and its output in
// `out` (emptied first). `args` come after the script's own; `onLine` sees
// each line as the app prints it, so a test can answer a step while the
// app runs.
inline ScriptRun runScriptFile(const fs::path& scriptFile, const fs::path& out, const fs::path& dataRoot,
                               const std::vector<std::string>& args = {},
                               const std::function<void(const std::string&)>& onLine = nullptr) {
    ScriptRun run;
    run.out = out;
    fs::remove_all(out);
    fs::create_directories(out);
    run.script = readText(scriptFile);
    EXPECT_FALSE(run.script.empty()) << "no script at " << scriptFile;
    const std::string folder = out.string() + "/";
    for (std::size_t at = 0; (at = run.script.find("OUT/", at)) != std::string::npos; at += folder.size())
        run.script.replace(at, 4, folder);
    const fs::path file = out / "run.script";
    std::ofstream(file) << run.script;
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string(),
                                     "--script", file.string()};
    for (auto& word : scriptArguments(run.script)) argv.push_back(word);
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, true);
    // Four minutes for a whole road; a line may take two of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (std::chrono::steady_clock::now() < deadline) {
        auto line = app.readLine(120000);
        if (!line) break;
        run.output += *line + "\n";
        if (onLine) onLine(*line);
    }
    const auto status = app.wait(30000);
    EXPECT_TRUE(status) << "the app did not end\n" << run.output;
    if (status) run.status = *status;
    EXPECT_EQ(run.status, 0) << scriptFile.filename() << "\n" << run.output;
    // A picture inside an if-shown block is taken only on one of the roads:
    // the blocks are passed over as the app passes over a hidden one.
    using Script = core::AutomationScript;
    std::vector<Script::Step> steps;
    try {
        steps = Script::parse(run.script);
    } catch (const std::exception& e) {
        ADD_FAILURE() << scriptFile.filename() << ": " << e.what();
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind == Script::Kind::IfShown) i = steps[i].endIf;
        if (steps[i].kind != Script::Kind::Screenshot) continue;
        std::ifstream png(steps[i].text, std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "line " << steps[i].line << ": " << steps[i].text;
    }
    std::ofstream(out / "output.log") << run.output;
    return run;
}

// A script of the suite, its output in e2e-output/OUTNAME.
inline ScriptRun runScript(const std::string& name, const std::string& outName, const fs::path& dataRoot,
                           const std::vector<std::string>& args = {},
                           const std::function<void(const std::string&)>& onLine = nullptr) {
    return runScriptFile(scriptPath(name), outputFolder(outName), dataRoot, args, onLine);
}

inline std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The app's settings for a run with no service at all: nothing listens on port 9.
inline const std::vector<std::string> kNoService = {"--set", "service.host=127.0.0.1:9", "--set",
                                                    "images.host=127.0.0.1:9"};

}  // namespace e2e
