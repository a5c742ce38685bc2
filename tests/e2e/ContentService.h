#pragma once
// The local content service for the end-to-end tests: started on free ports
// with the sample library, its ports and certificate read from what it prints.
#include <string>

#include "support/ChildProcess.h"

namespace test {

struct ContentService {
    testsupport::ChildProcess process{{PIVVORA_BINARY_DIR "/content-service", "--root", PIVVORA_SOURCE_DIR "/content/sample",
                                       "--media", PIVVORA_BINARY_DIR "/content", "--port", "0", "--plain-port", "0",
                                       "--print-port"}};
    int port = 0, plainPort = 0;
    std::string caFile;
    ContentService() {
        for (int i = 0; i < 5; ++i) {
            auto line = process.readLine(30000);
            if (!line) break;
            if (line->rfind("port ", 0) == 0) port = std::stoi(line->substr(5));
            if (line->rfind("plain-port ", 0) == 0) plainPort = std::stoi(line->substr(11));
            if (line->rfind("ca-file ", 0) == 0) caFile = line->substr(8);
            if (*line == "ready") break;
        }
    }
};

}  // namespace test
