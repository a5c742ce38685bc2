/*
 * Gives the network tests an application, a local server and a record of what a transfer
 * dispatches. A test attaches a TransferLog before it loads, then steps the application until the
 * log says the transfer has ended, and reads the log. The log is filled by listeners that hold its
 * address, so it must stay in place while the transfer can still dispatch.
 */
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/URLLoader.h"
#include "runtime/net/URLTransfer.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"

// Everything a transfer dispatched, in order, and on which thread.
struct TransferLog {
    std::vector<std::string> events;
    // Holds every report as loaded and total bytes, while events merges neighbouring ones: three
    // reports in a row give three pairs here and one "progress" there.
    std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
    int status = -1;
    std::string responseURL;
    bool redirected = false;
    std::optional<runtime::IOErrorKind> errorKind;
    int errorID = 0;
    std::string errorText;
    // Set by complete and by ioError alike; errorKind has a value only after an error.
    bool ended = false;
    bool offLoopThread = false;

    // Call it on the thread that steps the application: the calling thread is remembered as the
    // loop thread, and an event arriving on another one sets offLoopThread.
    void attach(runtime::URLTransfer& t) {
        using namespace runtime;
        auto loopThread = std::this_thread::get_id();
        // Copied into each listener, because this local is gone once attach() returns.
        auto note = [this, loopThread](const std::string& what) {
            if (std::this_thread::get_id() != loopThread) offLoopThread = true;
            events.push_back(what);
        };
        t.addEventListener(Event::OPEN, Listener::lambda([note](Event&) { note("open"); }));
        t.addEventListener(HTTPStatusEvent::HTTP_STATUS, Listener::lambda([this, note](Event& e) {
            auto& s = static_cast<HTTPStatusEvent&>(e);
            status = s.status();
            responseURL = s.responseURL();
            redirected = s.redirected();
            note("httpStatus");
        }));
        t.addEventListener(ProgressEvent::PROGRESS, Listener::lambda([this, note](Event& e) {
            auto& p = static_cast<ProgressEvent&>(e);
            progress.emplace_back(p.bytesLoaded(), p.bytesTotal());
            if (events.empty() || events.back() != "progress") note("progress");
        }));
        t.addEventListener(Event::COMPLETE, Listener::lambda([this, note](Event&) {
            ended = true;
            note("complete");
        }));
        t.addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([this, note](Event& e) {
            auto& err = static_cast<IOErrorEvent&>(e);
            errorKind = err.kind();
            errorID = err.errorID();
            errorText = err.text();
            ended = true;
            note("ioError");
        }));
    }
};

// A loader with the log of everything it dispatched.
struct Fetched {
    runtime::URLLoader loader;
    TransferLog log;
};

class NetTest : public ::testing::Test {
protected:
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::LocalHttpServer http;

    // Gives up after limitMs, so a transfer that never ends fails the test instead of hanging it.
    bool waitFor(const TransferLog& log, int limitMs = 10000) {
        return testsupport::runUntil(app, [&] { return log.ended; }, limitMs);
    }
    // Loads the request and waits for its end (log.ended tells whether it came).
    std::unique_ptr<Fetched> fetch(const runtime::URLRequest& request, int limitMs = 10000) {
        auto f = std::make_unique<Fetched>();
        f->log.attach(f->loader);
        f->loader.load(request);
        waitFor(f->log, limitMs);
        return f;
    }
    // Runs frames for a while to show that nothing more arrives.
    void settle(int ms = 300) {
        // The condition is never true, so the frames run for the whole time given.
        testsupport::runUntil(app, [] { return false; }, ms);
    }
};
