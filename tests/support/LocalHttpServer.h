#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace testsupport {

// A real HTTP server on 127.0.0.1 at a free port for tests and benchmarks.
// Register handlers on server() (cpp-httplib), then start(). TCP_NODELAY
// is on, so timings measure the client rather than Nagle's algorithm, and
// each connection serves one request, so stopping never waits on an idle
// keep-alive connection. With Tls::SelfSigned the server speaks HTTPS with
// a certificate for 127.0.0.1 made on the spot (certificateFile()).
class LocalHttpServer {
public:
    enum class Tls { Off, SelfSigned };

    explicit LocalHttpServer(Tls tls = Tls::Off);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return *_server; }
    void start();
    // Later calls do nothing; a stopped server cannot start again.
    void stop();

    int port() const { return _port; }
    // "http://127.0.0.1:PORT" (or https) followed by path.
    std::string url(std::string_view path) const;
    // PEM certificate that a client may trust (Tls::SelfSigned only).
    const std::string& certificateFile() const { return _certFile; }

    // For handlers that stall: waits up to ms and answers false early when
    // the server is stopping, so a test never waits for a sleeping handler.
    bool pause(int ms);

    // Requests that reached a handler.
    int requestCount() const { return _requests; }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    bool _tls;
    std::string _certFile;
    std::string _keyFile;
    std::string _folder;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    bool _stopped = false;
    std::atomic<bool> _listenReturned{false};
    std::atomic<int> _requests{0};
};

}  // namespace testsupport
