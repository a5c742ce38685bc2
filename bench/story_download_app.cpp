// The real app, headless, from the tap on a story tile to the story saved
// (its manifest written, told on the core bus as STORY_ASSETS_LOADED): the
// sample story "garden-games", 57 files, from the local content service
// and, where Debian's nginx is installed, from nginx over TLS as a stock
// story host in front of it. Each run starts the app on a fresh data folder
// and taps the tile on its shelf; in the same run a separate plain program
// linked with libcurl alone (anchor_curl_fetch) fetches the same 57 files
// from the same host one after another on one connection. The app's
// printed lines are stamped as they arrive; the tap is the frame the
// script presses the tile, the request the frame LOAD_STORY goes out (the
// button's click comes a tenth of a second after the press). Five runs of
// each; min and median, the ratios, and the machine's load.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LoadAverage.h"
#include "Spread.h"
#include "e2e/ContentServiceProcess.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace fsys = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int RUNS = 5;
constexpr const char* SLUG = "garden-games";

// A new reader closes the onboarding, opens the animal friends' shelf,
// turns to its second spread and taps the story's tile (the shelf's
// seventh story).
const std::string SCRIPT = std::string(e2e::kPassOnboarding) +
                           "wait-event OPEN_BOOK_COMPLETED 3600\n"
                           "wait-frames 24\n"
                           "tap **/catlisting_0\n"
                           "wait-event PAGE_FLIP_FINISHED 400\n"
                           "wait-object **/storylisting_0 400\n"
                           "wait-event THUMBNAILS_LOADED 600\n"
                           "wait-frames 24\n"
                           "tap **/btn_fwd\n"
                           "wait-event PAGE_FLIP_FINISHED 240\n"
                           "wait-object **/storylisting_6 240\n"
                           "wait-event THUMBNAILS_LOADED 600\n"
                           "wait-frames 30\n"
                           "trace-events\n"
                           "say TILE-TAP\n"
                           "tap **/storylisting_6\n"
                           "wait-event STORY_ASSETS_LOADED 2400\n"
                           "quit 0\n";

using bench::Spread;
using bench::spread;

std::string readText(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        const fsys::path p = fsys::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// The story's files as its description lists them.
std::vector<std::string> storyFiles() {
    const auto doc = nlohmann::json::parse(
        readText(fsys::path(PIVVORA_SOURCE_DIR) / "content/sample/stories" / SLUG / "story.json"), nullptr, false);
    std::vector<std::string> names;
    if (doc.is_discarded()) return names;
    for (const auto& f : doc["files"]["book"]) names.push_back(f["file_name"].get<std::string>());
    return names;
}

// nginx in front of the content service: the story files straight from the
// sample content's folder, everything else passed on to the service, with
// the service's own address in its replies turned into nginx's, so the app
// fetches the story from nginx.
struct Nginx {
    std::optional<testsupport::ChildProcess> process;
    int port = 0;
    Nginx(const std::string& program, const fsys::path& dir, const fsys::path& tls, int servicePort) {
        fsys::create_directories(dir / "tmp");
        for (int attempt = 0; attempt < 20 && !process; ++attempt) {
            port = 20000 + static_cast<int>((getpid() * 7 + attempt * 131) % 20000);
            const std::string service = "https://127.0.0.1:" + std::to_string(servicePort);
            const std::string self = "https://127.0.0.1:" + std::to_string(port);
            const std::string d = dir.string();
            std::ofstream conf(dir / "nginx.conf");
            conf << "worker_processes 1;\ndaemon off;\nerror_log " << d << "/error.log warn;\npid " << d
                 << "/nginx.pid;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
                 << "  client_body_temp_path " << d << "/tmp;\n  proxy_temp_path " << d << "/tmp;\n"
                 << "  fastcgi_temp_path " << d << "/tmp;\n  uwsgi_temp_path " << d << "/tmp;\n"
                 << "  scgi_temp_path " << d << "/tmp;\n  server {\n    listen 127.0.0.1:" << port << " ssl http2;\n"
                 << "    ssl_certificate " << (tls / "cert.pem").string() << ";\n    ssl_certificate_key "
                 << (tls / "key.pem").string() << ";\n    location /assets/stories/ {\n      root "
                 << PIVVORA_BINARY_DIR << "/content;\n      rewrite ^/assets/(.*)$ /$1 break;\n    }\n"
                 << "    location / {\n      proxy_pass " << service << ";\n      proxy_ssl_verify off;\n"
                 << "      proxy_set_header Host $http_host;\n      proxy_set_header Accept-Encoding \"\";\n"
                 << "      sub_filter_types application/json text/plain;\n      sub_filter_once off;\n"
                 << "      sub_filter \"" << service << "\" \"" << self << "\";\n    }\n  }\n}\n";
            conf.close();
            process.emplace(std::vector<std::string>{program, "-c", (dir / "nginx.conf").string(), "-p", d, "-e",
                                                     d + "/error.log"});
            // Listening once the pid file is written; gone at once when the port is taken.
            bool up = false;
            for (int i = 0; i < 100 && !up; ++i) {
                if (process->wait(20)) break;
                up = fsys::exists(dir / "nginx.pid");
            }
            if (!up) process.reset();
        }
    }
};

struct Host {
    std::string name;
    std::string base;  // https://127.0.0.1:PORT
    std::vector<std::string> appSettings;
    std::vector<double> tapToSaved, requestToSaved, curl;
};

// One app run; false when the script failed.
bool runApp(Host& host, const fsys::path& work) {
    testsupport::TempFolder data{"pivvora-bench-app"};
    const fsys::path script = work / "tap.script";
    std::ofstream(script) << SCRIPT;
    std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", data.path().string(),
                                  "--script", script.string()};
    argv.insert(argv.end(), host.appSettings.begin(), host.appSettings.end());
    testsupport::ChildProcess app(argv, {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "offscreen"}});
    std::optional<Clock::time_point> tap, request, saved;
    const auto limit = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < limit) {
        auto line = app.readLine(120000);
        if (!line) break;
        const auto now = Clock::now();
        if (*line == "TILE-TAP") tap = now;
        else if (tap && !request && *line == "automation: event LOAD_STORY") request = now;
        else if (tap && *line == "automation: event STORY_ASSETS_LOADED") saved = now;
        else if (line->find("automation: FAILED") != std::string::npos) std::fprintf(stderr, "%s\n", line->c_str());
    }
    app.wait(20000);
    if (!tap || !request || !saved) return false;
    host.tapToSaved.push_back(std::chrono::duration<double>(*saved - *tap).count());
    host.requestToSaved.push_back(std::chrono::duration<double>(*saved - *request).count());
    return true;
}

bool runCurl(Host& host, const fsys::path& work, const std::vector<std::string>& files, const std::string& caFile) {
    const fsys::path folder = work / "curl";
    fsys::remove_all(folder);
    fsys::create_directories(folder);
    const fsys::path list = work / "curl-files.txt";
    {
        std::ofstream out(list);
        for (const auto& name : files)
            out << host.base << "/assets/stories/" << SLUG << "/" << name << ' ' << (folder / name).string() << '\n';
    }
    const std::string command =
        std::string(PIVVORA_BINARY_DIR) + "/anchor_curl_fetch '" + caFile + "' < '" + list.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1, bytes = 0;
    const bool read = pipe && std::fscanf(pipe, "%lf %lf", &seconds, &bytes) == 2;
    const int status = pipe ? pclose(pipe) : -1;
    if (!read || status != 0) return false;
    host.curl.push_back(seconds);
    return true;
}

}  // namespace

int main() {
    const auto files = storyFiles();
    if (files.empty()) {
        std::fprintf(stderr, "no file list for %s\n", SLUG);
        return 1;
    }
    testsupport::TempFolder work{"pivvora-bench-hosts"};
    const fsys::path tls = work.path() / "tls";
    e2e::Service service({"--tls-dir", tls.string()});
    if (service.port == 0) {
        std::fprintf(stderr, "the content service did not start\n");
        return 1;
    }
    std::vector<Host> hosts;
    hosts.push_back({"content service", "https://127.0.0.1:" + std::to_string(service.port), service.settings(), {}, {}, {}});
    std::optional<Nginx> nginx;
    if (const std::string program = findProgram("nginx"); program.empty()) {
        std::printf("nginx is not installed (Debian's package nginx): the stock-host arm is skipped\n");
    } else {
        nginx.emplace(program, work.path() / "nginx", tls, service.port);
        if (!nginx->process) {
            std::printf("nginx did not start (see %s/nginx/error.log): the stock-host arm is skipped\n",
                        work.path().c_str());
            nginx.reset();
        } else {
            hosts.push_back({"nginx over TLS",
                             "https://127.0.0.1:" + std::to_string(nginx->port),
                             {"--set", "service.host=127.0.0.1:" + std::to_string(nginx->port), "--set",
                              "service.ca_file=" + service.caFile, "--set",
                              "images.host=127.0.0.1:" + std::to_string(service.plainPort)},
                             {},
                             {},
                             {}});
        }
    }
    const std::string loadBefore = bench::loadAverage();
    for (int run = 0; run < RUNS; ++run)
        for (auto& host : hosts) {
            if (!runApp(host, work.path())) std::printf("%s: run %d: the app did not save the story\n", host.name.c_str(), run + 1);
            if (!runCurl(host, work.path(), files, service.caFile))
                std::printf("%s: run %d: the plain curl program failed\n", host.name.c_str(), run + 1);
        }
    int status = 0;
    for (const auto& host : hosts) {
        const Spread tap = spread(host.tapToSaved), request = spread(host.requestToSaved), curl = spread(host.curl);
        if (host.tapToSaved.empty() || host.curl.empty()) {
            status = 1;
            continue;
        }
        std::printf("%s, %zu files of %s, %zu/%zu runs: tile tap to saved min %.0f / median %.0f ms; LOAD_STORY to "
                    "saved min %.0f / median %.0f ms; plain curl program min %.1f / median %.1f ms; tap to saved "
                    "against curl %.1fx (mins %.1fx), LOAD_STORY to saved against curl %.1fx (mins %.1fx)\n",
                    host.name.c_str(), files.size(), SLUG, host.tapToSaved.size(), host.curl.size(), tap.min * 1000,
                    tap.median * 1000, request.min * 1000, request.median * 1000, curl.min * 1000, curl.median * 1000,
                    tap.median / curl.median, tap.min / curl.min, request.median / curl.median,
                    request.min / curl.min);
    }
    std::printf("load average before %s, after %s\n", loadBefore.c_str(), bench::loadAverage().c_str());
    return status;
}
