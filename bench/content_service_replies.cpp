// Reply times of the local content service (the program, over HTTPS as the
// app meets it) to a plain libcurl client: one client alone against 200 clients at once, each
// asking on a fresh connection. A reply that waits for the client's delayed
// acknowledgement shows as about 40 ms even alone. Prints the min and the
// median of the per-round medians.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace {

constexpr int ROUNDS = 5;
constexpr int CLIENTS = 200;
constexpr int REQUESTS_ALONE = 40;

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Milliseconds of one request on a connection of its own; negative on failure.
std::string g_caFile;

double fetch(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, g_caFile.c_str());
    const auto start = std::chrono::steady_clock::now();
    long status = 0;
    const bool ok = curl_easy_perform(curl) == CURLE_OK &&
                    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(curl);
    return ok ? ms : -1;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // CONTENT_SERVICE names another build of the service to compare with.
    const char* other = std::getenv("CONTENT_SERVICE");
    testsupport::ChildProcess service({other ? other : PIVVORA_BINARY_DIR "/content-service", "--root", PIVVORA_SOURCE_DIR "/content/sample",
                                       "--media", PIVVORA_BINARY_DIR "/content", "--port", "0",
                                       "--print-port"});
    int port = 0;
    for (int i = 0; i < 5; ++i) {
        auto line = service.readLine(30000);
        if (!line) break;
        if (line->rfind("port ", 0) == 0) port = std::stoi(line->substr(5));
        if (line->rfind("ca-file ", 0) == 0) g_caFile = line->substr(8);
        if (*line == "ready") break;
    }
    if (port == 0) {
        std::fprintf(stderr, "content_service_replies: the service did not start\n");
        return 1;
    }
    // A story's description, as the app fetches it before a story opens.
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/assets/stories/boat-race/story.json";
    if (fetch(url) < 0) {
        std::fprintf(stderr, "content_service_replies: %s does not answer 200\n", url.c_str());
        return 1;
    }
    std::vector<double> alone, crowd;
    int failures = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<double> times;
        for (int i = 0; i < REQUESTS_ALONE; ++i) {
            const double ms = fetch(url);
            if (ms < 0) ++failures;
            else times.push_back(ms);
        }
        alone.push_back(median(times));
        std::vector<double> each(CLIENTS, -1);
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) clients.emplace_back([&, c] { each[c] = fetch(url); });
        for (auto& t : clients) t.join();
        times.clear();
        for (double ms : each)
            if (ms < 0) ++failures;
            else times.push_back(ms);
        crowd.push_back(median(times));
    }
    std::printf("content service, median reply of one client alone: min %.2f ms, median %.2f ms (%d rounds)\n",
                *std::min_element(alone.begin(), alone.end()), median(alone), ROUNDS);
    std::printf("content service, median reply with %d clients at once: min %.2f ms, median %.2f ms; "
                "crowd/alone %.1f; %d failed requests\n",
                CLIENTS, *std::min_element(crowd.begin(), crowd.end()), median(crowd), median(crowd) / median(alone),
                failures);
    curl_global_cleanup();
    return failures == 0 ? 0 : 1;
}
