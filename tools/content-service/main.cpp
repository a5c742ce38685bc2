// content-service: the app's web service on this machine, answered from a
// sample library of readable files (content/sample/).
//
//   content-service --root DIR [--media DIR]... [--host 127.0.0.1] [--port N|0]
//                   [--plain-port N|0] [--no-tls] [--tls-dir DIR] [--print-port] [--verbose]
//                   [--signing-secret TEXT]
//
// It speaks HTTPS with a certificate it makes for the host on the spot (the
// app trusts it through the setting service.ca_file); --plain-port opens a
// second, plain-HTTP listener with the same routes (the network probe is
// plain HTTP). With --print-port it prints, once it listens, the lines
// "port N", then "plain-port N" and "ca-file PATH" when those apply, and
// "ready". With --verbose it logs one line per request to standard error:
// the HTTP method, the path, the operation and the status (never a field's
// value, which may be a session). --signing-secret checks the reporting
// requests' signatures with another secret than the configuration's `cbs`,
// to show a client that signs with the wrong one being refused. It runs
// until SIGINT or SIGTERM.
#include <signal.h>
#include <optional>
#include <stdlib.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "ContentService.h"
#include "TrackerRecorder.h"
#include "SampleLibrary.h"
#include "runtime/crypto/SelfSignedCertificate.h"

namespace {

// Connections waiting to be taken, as many as a crowd of clients may open at once.
constexpr int LISTEN_BACKLOG = 1024;

struct Options {
    std::string root;
    std::vector<std::string> media;
    std::string host = "127.0.0.1";
    int port = 0;
    int plainPort = -1;  // -1: no plain listener
    bool tls = true;
    std::string tlsDir;
    bool printPort = false;
    bool verbose = false;
    std::optional<std::string> signingSecret;
};

int parsePort(const std::string& text) {
    std::size_t used = 0;
    int port = -1;
    try {
        port = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || port < 0 || port > 65535) throw std::invalid_argument("not a port: " + text);
    return port;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--root") o.root = value();
        else if (a == "--media") o.media.push_back(value());
        else if (a == "--host") o.host = value();
        else if (a == "--port") o.port = parsePort(value());
        else if (a == "--plain-port") o.plainPort = parsePort(value());
        else if (a == "--tls-dir") o.tlsDir = value();
        else if (a == "--no-tls") o.tls = false;
        else if (a == "--print-port") o.printPort = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--signing-secret") o.signingSecret = value();
        else throw std::invalid_argument("unknown option " + a);
    }
    if (o.root.empty()) throw std::invalid_argument("--root DIR is required");
    return o;
}

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

std::string hostForUrl(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content-service: %s\n", e.what());
        std::fprintf(stderr,
                     "usage: content-service --root DIR [--media DIR]... [--host H] [--port N|0] [--plain-port N|0]\n"
                     "                       [--no-tls] [--tls-dir DIR] [--print-port] [--verbose] [--signing-secret TEXT]\n");
        return 2;
    }
    try {
        contentservice::SampleLibrary library(options.root, options.media);
        contentservice::ContentService service(library);
        if (options.signingSecret) service.checkSignaturesWith(*options.signingSecret);
        contentservice::TrackerRecorder trackers;

        std::string certFile, ownedDir;
        std::unique_ptr<httplib::Server> main;
        if (options.tls) {
            std::string dir = options.tlsDir;
            if (dir.empty()) {
                std::string tmpl = (std::filesystem::temp_directory_path() / "content-service-XXXXXX").string();
                if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the certificate");
                dir = ownedDir = tmpl;
            }
            std::filesystem::create_directories(dir);
            certFile = (std::filesystem::path(dir) / "cert.pem").string();
            const std::string keyFile = (std::filesystem::path(dir) / "key.pem").string();
            runtime::writeSelfSignedCertificate(options.host, certFile, keyFile);
            main = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
            if (!main->is_valid()) throw std::runtime_error("cannot set up TLS");
        } else {
            main = std::make_unique<httplib::Server>();
        }
        auto bind = [&](httplib::Server& server, int port) {
            // The library listens with room for 5 waiting connections: a
            // crowd of clients would see its connections dropped and retried
            // a second later. Listening again on the same socket widens it.
            auto socket = std::make_shared<int>(-1);
            server.set_socket_options([socket](int sock) {
                httplib::default_socket_options(sock);
                *socket = sock;
            });
            int bound = port == 0 ? server.bind_to_any_port(options.host.c_str())
                                  : (server.bind_to_port(options.host.c_str(), port) ? port : -1);
            if (bound <= 0) throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(port));
            if (*socket >= 0) ::listen(*socket, LISTEN_BACKLOG);
            return bound;
        };
        // Replies go out in several small writes; without this the second
        // waits for the client's delayed acknowledgement (about 40 ms).
        main->set_tcp_nodelay(true);
        const int port = bind(*main, options.port);
        trackers.mount(*main);
        service.mount(*main, std::string(options.tls ? "https://" : "http://") + hostForUrl(options.host) + ":" +
                                 std::to_string(port));

        std::unique_ptr<httplib::Server> plain;
        int plainPort = -1;
        if (options.plainPort >= 0) {
            plain = std::make_unique<httplib::Server>();
            plain->set_tcp_nodelay(true);
            plainPort = bind(*plain, options.plainPort);
            trackers.mount(*plain);
            service.mount(*plain, "http://" + hostForUrl(options.host) + ":" + std::to_string(plainPort));
        }

        if (options.verbose) {
            auto logger = [](const httplib::Request& req, const httplib::Response& res) {
                // Outside text, so nothing in it can start a line of its own.
                auto printable = [](std::string text) {
                    if (text.size() > 80) text.resize(80);
                    for (char& c : text)
                        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
                    return text;
                };
                const std::string method = req.has_param("method") ? " " + printable(req.get_param_value("method")) : "";
                std::fprintf(stderr, "content-service: %s %s%s -> %d\n", printable(req.method).c_str(),
                             printable(req.path).c_str(), method.c_str(), res.status);
            };
            main->set_logger(logger);
            if (plain) plain->set_logger(logger);
        }
        ::signal(SIGINT, onSignal);
        ::signal(SIGTERM, onSignal);
        ::signal(SIGPIPE, SIG_IGN);
        std::thread mainThread([&] { main->listen_after_bind(); });
        std::thread plainThread;
        if (plain) plainThread = std::thread([&] { plain->listen_after_bind(); });
        for (int waited = 0; !main->is_running() || (plain && !plain->is_running()); ++waited) {
            if (waited > 10000) {
                main->stop();
                if (plain) plain->stop();
                mainThread.join();
                if (plainThread.joinable()) plainThread.join();
                throw std::runtime_error("the listeners did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        if (options.printPort) {
            std::printf("port %d\n", port);
            if (plain) std::printf("plain-port %d\n", plainPort);
            if (!certFile.empty()) std::printf("ca-file %s\n", certFile.c_str());
            std::printf("ready\n");
            std::fflush(stdout);
        }
        std::fprintf(stderr, "content-service: %zu stories from %s on %s:%d\n", library.stories().size(),
                     options.root.c_str(), options.host.c_str(), port);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        main->stop();
        if (plain) plain->stop();
        mainThread.join();
        if (plainThread.joinable()) plainThread.join();
        if (!ownedDir.empty()) std::filesystem::remove_all(ownedDir);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content-service: %s\n", e.what());
        return 1;
    }
}
