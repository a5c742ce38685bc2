#include "support/LocalHttpServer.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "support/TestCertificate.h"

namespace testsupport {

LocalHttpServer::LocalHttpServer(Tls tls) : _tls(tls == Tls::SelfSigned) {
    if (_tls) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pivvora-tls-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the test certificate");
        _folder = tmpl;
        _certFile = _folder + "/cert.pem";
        _keyFile = _folder + "/key.pem";
        writeSelfSignedCertificate("127.0.0.1", _certFile, _keyFile);
        _server = std::make_unique<httplib::SSLServer>(_certFile.c_str(), _keyFile.c_str());
    } else {
        _server = std::make_unique<httplib::Server>();
    }
    _server->set_tcp_nodelay(true);
    _server->set_keep_alive_max_count(1);
    _server->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++_requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test HTTP server cannot bind to 127.0.0.1");
}

LocalHttpServer::~LocalHttpServer() {
    stop();
    if (!_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
}

void LocalHttpServer::start() {
    if (_thread.joinable() || _stopped) return;
    _listenReturned = false;
    _thread = std::thread([this] {
        _server->listen_after_bind();
        _listenReturned = true;
    });
    // A listen that ends at once is running only for a moment: stop waiting
    // when it has returned as well, and never wait without end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!_server->is_running() && !_listenReturned) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test HTTP server did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LocalHttpServer::stop() {
    // Stopping twice (a test's tear-down, then the destructor) must not
    // listen again on the closed socket.
    if (_stopped) return;
    // The socket listens from the constructor on; only a running server
    // closes it on stop, so one that never started starts first.
    if (!_thread.joinable()) start();
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _stopped = true;
}

std::string LocalHttpServer::url(std::string_view path) const {
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

bool LocalHttpServer::pause(int ms) {
    std::unique_lock lock(_mutex);
    return !_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

}  // namespace testsupport
