#pragma once
// The local content service as a child process: the sample library on free
// ports of 127.0.0.1, HTTPS with a certificate made on the spot and plain
// HTTP for pictures.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace e2e {

// Script lines of a new reader who closes the onboarding screens that a first
// launch online shows before the intro.
inline constexpr const char* kPassOnboarding =
    "wait-event START_MODAL_SEQUENCE 2400\n"
    "wait-object **/modals_0/modal_0/BTTN_CLOSE 600\n"
    "tap **/modals_0/modal_0/BTTN_CLOSE\n";

struct Service {
    testsupport::ChildProcess process;
    int port = 0, plainPort = 0;
    std::string caFile;
    // `extra`: more arguments for the service (a signing secret of its own).
    explicit Service(const std::vector<std::string>& extra = {}) : process(command(extra)) {
        for (int i = 0; i < 5; ++i) {
            auto line = process.readLine(30000);
            if (!line) break;
            if (line->rfind("port ", 0) == 0) port = std::stoi(line->substr(5));
            if (line->rfind("plain-port ", 0) == 0) plainPort = std::stoi(line->substr(11));
            if (line->rfind("ca-file ", 0) == 0) caFile = line->substr(8);
            if (*line == "ready") break;
        }
    }
    static std::vector<std::string> command(const std::vector<std::string>& extra) {
        std::vector<std::string> argv{PIVVORA_BINARY_DIR "/content-service", "--root", PIVVORA_SOURCE_DIR "/content/sample",
                                      "--media", PIVVORA_BINARY_DIR "/content", "--port", "0", "--plain-port", "0",
                                      "--print-port"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    // The app's settings that point it at this service.
    std::vector<std::string> settings() const {
        return {"--set", "service.host=127.0.0.1:" + std::to_string(port), "--set", "service.ca_file=" + caFile, "--set",
                "images.host=127.0.0.1:" + std::to_string(plainPort)};
    }
};

}  // namespace e2e
