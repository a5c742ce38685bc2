/*
 * Runs URLLoader against HTTP servers inside the test process and checks which events reach a
 * listener, in what order, and what the loader holds at the end. Handlers are registered first,
 * then the server is started, then a request is loaded; the handlers run on the server's threads
 * while the test waits on the application's loop. A TransferLog is attached before load() and
 * collects events, status, error kind and progress as pairs of loaded and total bytes. The object
 * fetch() returns carries both loader and log, so a test can examine them after the transfer
 * ended.
 */
#include <atomic>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "runtime/net/URLLoader.h"
#include "support/TempFolder.h"

using namespace runtime;
using testsupport::LocalHttpServer;

namespace {
// Yields a, h, o, v, c and so on, repeating every 26 characters as 7 and 26 share no factor. Lost
// or moved pieces tend to show in a comparison, and the repetition compresses well.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}
}  // namespace

TEST_F(NetTest, GetSendsQueryAndHeadersAndReportsReplyInOrderOnTheLoopThread) {
    http.server().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Reply", "yes");
        res.set_content("q=" + req.get_param_value("q") + " extra=" + req.get_param_value("extra") +
                            " h=" + req.get_header_value("X-Token"),
                        "text/plain");
    });
    http.start();

    URLLoader loader;
    TransferLog log;
    log.attach(loader);
    URLRequest req(http.url("/echo?q=a%20b"));
    req.requestHeaders.push_back({"X-Token", "t1"});
    // On a GET the variables join the query the URL already has. The ampersand in the value must
    // be escaped on the way, or the server would read extra as just "x".
    req.data = URLVariables().set("extra", "x&y");
    loader.load(req);
    EXPECT_TRUE(log.events.empty()) << "nothing may be dispatched from inside load()";
    ASSERT_TRUE(waitFor(log));

    EXPECT_EQ(loader.data(), "q=a b extra=x&y h=t1");
    EXPECT_EQ(log.status, 200);
    // The server sent X-Reply: the lookup has to ignore the case of header names.
    EXPECT_EQ(loader.responseHeader("x-reply"), "yes");
    EXPECT_FALSE(log.offLoopThread);
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "httpStatus", "progress", "complete"}));
    ASSERT_FALSE(log.progress.empty());
    // The reply is 20 bytes long, so the last progress pair must be 20 of 20.
    EXPECT_EQ(log.progress.back().first, loader.data().size());
    EXPECT_EQ(log.progress.back().second, static_cast<std::int64_t>(loader.data().size()));
    EXPECT_FALSE(loader.connected());
}

TEST_F(NetTest, PostSendsUrlEncodedFormVariables) {
    http.server().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("method") + "|" +
                            req.get_param_value("text") + "|" + req.body,
                        "text/plain");
    });
    http.start();

    URLRequest req(http.url("/form"));
    req.method = URLRequestMethod::POST;
    // Each special character tests the encoding: the space becomes %20, the plus %2B, the
    // ampersand %26, the equals sign %3D and é its two UTF-8 bytes. A plus sent as it is would be
    // decoded as a space. The variables keep the order in which they were set.
    req.data = URLVariables().set("method", "getstories").set("text", "a b+c&d=é");
    auto f = fetch(req);
    ASSERT_TRUE(f->log.ended);
    EXPECT_EQ(f->loader.data(),
              "application/x-www-form-urlencoded|getstories|a b+c&d=é|method=getstories&text=a%20b%2Bc%26d%3D%C3%A9");
}

TEST_F(NetTest, RawBodiesKeepTheirContentTypeAndMethod) {
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    };
    http.server().Post("/raw", echo);
    http.server().Put("/raw", echo);
    http.server().Delete("/raw", echo);
    http.start();
    struct Case {
        URLRequestMethod method;
        std::string contentType;
        std::string expected;
    };
    // With no content type given, the PUT case expects application/octet-stream, not the form type
    // that variables get. The DELETE case shows that its body is sent too.
    for (const Case& c : {Case{URLRequestMethod::POST, "application/json", "POST|application/json|{\"a\":1}"},
                          Case{URLRequestMethod::PUT, "", "PUT|application/octet-stream|{\"a\":1}"},
                          Case{URLRequestMethod::DELETE_, "text/plain", "DELETE|text/plain|{\"a\":1}"}}) {
        SCOPED_TRACE(c.expected);
        URLRequest req(http.url("/raw"));
        req.method = c.method;
        req.contentType = c.contentType;
        // A string as data goes out byte for byte, unlike URLVariables, which are encoded.
        req.data = std::string("{\"a\":1}");
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->loader.data(), c.expected);
    }
}

TEST_F(NetTest, HeadGivesStatusAndHeadersWithoutBody) {
    // httplib answers HEAD through the GET handler and leaves out the body. The headers still
    // describe the 500 bytes a GET would bring, so the loader must not wait for them.
    http.server().Get("/1px.jpg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(500, 'x'), "image/jpeg");
    });
    http.start();
    URLRequest req(http.url("/1px.jpg"));
    req.method = URLRequestMethod::HEAD;
    auto f = fetch(req);
    ASSERT_TRUE(f->log.ended);
    EXPECT_EQ(f->log.events.back(), "complete");
    EXPECT_EQ(f->log.status, 200);
    EXPECT_EQ(f->loader.responseHeader("Content-Type"), "image/jpeg");
    EXPECT_TRUE(f->loader.data().empty());
}

TEST_F(NetTest, ErrorStatusesEndInIoErrorWithTheBodyKept) {
    http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    http.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"response\":{\"status\":\"error\"}}", "application/json");
    });
    http.start();
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    // An error status is a finished exchange with a bad outcome: the status and body stay
    // readable, the last event is ioError, and errorID repeats the HTTP status, 404 or 500, so a
    // caller can still parse what an API says about its error.
    for (const Case& c : {Case{"/missing", 404, "not here"}, Case{"/broken", 500, "{\"response\":{\"status\":\"error\"}}"}}) {
        SCOPED_TRACE(c.path);
        auto f = fetch(URLRequest(http.url(c.path)));
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.status, c.status);
        EXPECT_EQ(f->log.events.back(), "ioError");
        EXPECT_EQ(f->log.errorKind, IOErrorKind::HttpStatus);
        EXPECT_EQ(f->log.errorID, c.status);
        EXPECT_EQ(f->loader.data(), c.body);
    }
}

TEST_F(NetTest, RedirectsAreFollowedOrReportedAndNeverReachLocalFiles) {
    http.server().Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    http.server().Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("moved", "text/plain"); });
    http.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    http.start();

    {
        auto f = fetch(URLRequest(http.url("/old")));
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->loader.data(), "moved");
        // The status belongs to the reply at the end of the chain; the 302 on the way shows only
        // in the redirected flag and in the changed response URL.
        EXPECT_EQ(f->log.status, 200);
        EXPECT_TRUE(f->log.redirected);
        EXPECT_EQ(f->log.responseURL, http.url("/new"));
    }
    {
        URLRequest req(http.url("/old"));
        req.followRedirects = false;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        // With following switched off, a 302 counts as success and not as an error. Location is
        // left as the server sent it, relative and not resolved.
        EXPECT_EQ(f->log.events.back(), "complete");
        EXPECT_EQ(f->log.status, 302);
        EXPECT_EQ(f->loader.responseHeader("Location"), "/new");
    }
    {
        auto f = fetch(URLRequest(http.url("/to-file")));
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.events.back(), "ioError");
        // "root:" is how an entry of that file begins on Unix, so finding it would mean the
        // redirect had read from disk.
        EXPECT_EQ(f->loader.data().find("root:"), std::string::npos);
    }
}

TEST_F(NetTest, TimeLimitsEndSlowAndStalledReplies) {
    http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        // The pause must stay well above the request's limit of 200, so that the reply can't win
        // the race.
        http.pause(5000);
        res.set_content("late", "text/plain");
    });
    // Headers and half the body, then silence.
    http.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again with the offset reached so
                                     // far. The first call delivers 500 of the 1000 bytes
                                     // announced; the second goes quiet and then returns false,
                                     // which gives the transfer up.
                                     if (offset == 0) {
                                         sink.write(std::string(500, 's').data(), 500);
                                         return true;
                                     }
                                     http.pause(8000);
                                     return false;
                                 });
    });
    http.start();

    {
        URLRequest req(http.url("/slow"));
        // This limits the transfer as a whole, and running out of it is reported as Timeout. The
        // idle limit below is about a gap between bytes and has its own kind, Stalled.
        req.timeout = 200;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.errorKind, IOErrorKind::Timeout) << f->log.errorText;
    }
    {
        URLRequest req(http.url("/stall"));
        req.idleTimeout = 1000;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.errorKind, IOErrorKind::Stalled) << f->log.errorText;
        // Must be an ASSERT: calling back() on an empty vector is undefined, so the test has to
        // stop here.
        ASSERT_FALSE(f->log.progress.empty());
        // The half that did arrive is still reported, with the total taken from the announced
        // length.
        EXPECT_EQ(f->log.progress.back(), (std::pair<std::uint64_t, std::int64_t>{500, 1000}));
    }
}

TEST_F(NetTest, ConnectionCutMidBodyIsANetworkErrorAfterPartialProgress) {
    http.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(100000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            // Five chunks go out, at offsets 0 to 40000. The sixth call sees 50000 and gives up,
            // with 100000 bytes announced.
            if (offset >= 50000) return false;  // drops the connection
            std::string chunk(10000, 'c');
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    http.start();
    auto f = fetch(URLRequest(http.url("/cut")));
    ASSERT_TRUE(f->log.ended);
    EXPECT_EQ(f->log.errorKind, IOErrorKind::Network) << f->log.errorText;
    // The status line came through before the cut, so the status stays 200 although the transfer
    // failed. The error kind, not the status, tells the two apart.
    EXPECT_EQ(f->log.status, 200);
    EXPECT_EQ(f->loader.bytesLoaded(), 50000u);
    EXPECT_EQ(f->loader.bytesTotal(), 100000);
}

TEST_F(NetTest, RefusedConnectionFailsWithoutStatus) {
    int port;
    {
        // The server lives just long enough to be given a port. Once the block ends nothing
        // listens there, and the connection is refused.
        LocalHttpServer gone;
        port = gone.port();
    }
    auto f = fetch(URLRequest("http://127.0.0.1:" + std::to_string(port) + "/x"));
    ASSERT_TRUE(f->log.ended);
    // No httpStatus and no progress here, since no reply ever began.
    EXPECT_EQ(f->log.events, (std::vector<std::string>{"open", "ioError"}));
    EXPECT_EQ(f->log.errorKind, IOErrorKind::Network);
}

TEST_F(NetTest, ProgressWithUnknownTotalAndBodyLimit) {
    const std::string body = pattern(300000);
    http.server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked reply announces no length, which is why each progress pair below carries -1 as
        // its total, the last one included.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            // 300000 bytes leave as four pieces of 65536 and one of 37856. The limit of 100000
            // used below is passed within the second piece.
            std::size_t n = std::min<std::size_t>(65536, body.size() - offset);
            sink.write(body.data() + offset, n);
            return true;
        });
    });
    http.start();
    {
        auto f = fetch(URLRequest(http.url("/chunked")));
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.events.back(), "complete");
        EXPECT_EQ(f->loader.data(), body);
        for (auto& p : f->log.progress) EXPECT_EQ(p.second, -1);
        EXPECT_EQ(f->log.progress.back().first, body.size());
    }
    {
        URLRequest req(http.url("/chunked"));
        req.maxBodyBytes = 100000;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.errorKind, IOErrorKind::TooLarge);
        // What was received before the limit struck may be kept, but not a byte beyond it.
        EXPECT_LE(f->loader.data().size(), 100000u);
    }
}

TEST_F(NetTest, CompressedRepliesAreAskedForAndArriveDecodedWithTheirSizeUnknown) {
    // A description-like text body: the server compresses it only when asked.
    const std::string body = pattern(300000);
    // Written by the handler on a server thread and read only after the transfer has ended, so the
    // two don't overlap.
    std::string acceptEncoding;
    http.server().Get("/text", [&](const httplib::Request& req, httplib::Response& res) {
        acceptEncoding = req.get_header_value("Accept-Encoding");
        res.set_content(body, "application/json");
    });
    http.start();
    {
        auto f = fetch(URLRequest(http.url("/text")));
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.events.back(), "complete");
        EXPECT_NE(acceptEncoding.find("gzip"), std::string::npos) << acceptEncoding;
        ASSERT_TRUE(f->loader.responseHeader("Content-Encoding").has_value());
        EXPECT_EQ(f->loader.data(), body);
        // The wire's length is not the length of what arrived: the total is
        // unknown until the end, and then what arrived.
        ASSERT_FALSE(f->log.progress.empty());
        // Writing i + 1 < size() leaves out the last pair without subtracting from an unsigned
        // size. That pair is checked on its own, as it alone carries a total.
        for (std::size_t i = 0; i + 1 < f->log.progress.size(); ++i) EXPECT_EQ(f->log.progress[i].second, -1);
        EXPECT_EQ(f->log.progress.back(), (std::pair<std::uint64_t, std::int64_t>{body.size(), body.size()}));
    }
    {
        // A limit holds for the decoded bytes, however small the wire's share.
        URLRequest req(http.url("/text"));
        req.maxBodyBytes = 100000;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.errorKind, IOErrorKind::TooLarge);
        EXPECT_LE(f->loader.data().size(), 100000u);
    }
}

TEST_F(NetTest, WithoutReplyDetailsRedirectsAndCompressionAreStillRecognised) {
    const std::string body = pattern(300000);
    http.server().Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    http.server().Get("/text", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    http.start();
    // The same redirect to a compressed reply runs twice, with one difference: without details the
    // loader offers no response header and an empty response URL. Events, status, the redirected
    // flag and the decoded body must match, so the loader can't depend on the stored headers to
    // recognise either.
    for (bool details : {true, false}) {
        SCOPED_TRACE(details ? "details kept" : "details left out");
        URLRequest req(http.url("/old"));
        req.replyDetails = details;
        auto f = fetch(req);
        ASSERT_TRUE(f->log.ended);
        EXPECT_EQ(f->log.events.back(), "complete");
        EXPECT_EQ(f->log.status, 200) << "the redirect is followed, not taken for the reply";
        EXPECT_TRUE(f->log.redirected);
        EXPECT_EQ(f->loader.data(), body);
        ASSERT_FALSE(f->log.progress.empty());
        for (std::size_t i = 0; i + 1 < f->log.progress.size(); ++i)
            EXPECT_EQ(f->log.progress[i].second, -1) << "a compressed reply's total is unknown until its end";
        EXPECT_EQ(f->loader.responseHeader("Content-Encoding").has_value(), details);
        EXPECT_EQ(f->log.responseURL, details ? http.url("/text") : "");
    }
}

TEST_F(NetTest, CloseAndDestroyInsideAListenerStopEveryLaterEvent) {
    http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        http.pause(3000);
        res.set_content("late", "text/plain");
    });
    http.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2'000'000, 'b'), "application/octet-stream");
    });
    http.start();

    URLLoader closed;
    TransferLog closedLog;
    closedLog.attach(closed);
    closed.load(URLRequest(http.url("/slow")));
    // Closed before the loop has run once, so the log must stay empty; not even "open" may arrive
    // later.
    closed.close();
    EXPECT_FALSE(closed.connected());

    // A loader destroyed by its own progress listener.
    auto doomed = std::make_unique<URLLoader>();
    int progressCalls = 0;
    // The listener destroys the loader that is calling it. The dispatch must therefore not touch
    // the loader after the listener returns, and the rest of the 2,000,000 bytes must not lead to
    // a second call.
    doomed->addEventListener(ProgressEvent::PROGRESS, Listener::lambda([&](Event&) {
        ++progressCalls;
        doomed.reset();
    }));
    doomed->load(URLRequest(http.url("/big")));
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return !doomed; }));
    // Gives events still under way time to arrive, as the checks below are about what does not
    // happen.
    settle();
    EXPECT_EQ(progressCalls, 1);
    EXPECT_TRUE(closedLog.events.empty());
}

TEST_F(NetTest, FileUrlsAreRead) {
    testsupport::TempFolder dir;
    std::string content = pattern(70000);
    // The stream is a temporary and closes at the end of this statement, so the content is on disk
    // before it is fetched.
    std::ofstream(dir / "a b.json", std::ios::binary) << content;

    // The file's name has a real space while the URL has %20: the path must be decoded before the
    // file is opened.
    auto f = fetch(URLRequest("file://" + (dir / "a%20b.json").string()));
    ASSERT_TRUE(f->log.ended);
    EXPECT_EQ(f->log.events.back(), "complete") << f->log.errorText;
    EXPECT_EQ(f->loader.data(), content);
    EXPECT_EQ(f->loader.bytesTotal(), static_cast<std::int64_t>(content.size()));

    auto missing = fetch(URLRequest("file://" + (dir / "nothing.json").string()));
    ASSERT_TRUE(missing->log.ended);
    EXPECT_EQ(missing->log.events.back(), "ioError");
}

TEST_F(NetTest, BadRequestsFailCleanlyOnTheNextFrame) {
    // The server runs without handlers, only so that requestCount() can prove that none of these
    // requests reached it.
    http.start();
    struct Case {
        const char* what;
        URLRequest request;
    };
    URLRequest crlf(http.url("/x"));
    // Sent as it stands, the line break would end this header and begin a second one, Host, on the
    // wire.
    crlf.requestHeaders.push_back({"X-Evil", "a\r\nHost: elsewhere"});
    URLRequest badName(http.url("/x"));
    badName.requestHeaders.push_back({"Bad:Name", "v"});
    std::vector<Case> cases{{"empty URL", URLRequest("")},
                            {"unsupported scheme", URLRequest("ftp://127.0.0.1/x")},
                            {"header with CR LF", crlf},
                            {"header name with colon", badName}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        URLLoader loader;
        TransferLog log;
        log.attach(loader);
        loader.load(c.request);
        // A bad request takes the same route as any other failure: load() returns without
        // dispatching, and the error follows once the loop runs.
        EXPECT_TRUE(log.events.empty());
        ASSERT_TRUE(waitFor(log));
        EXPECT_EQ(log.errorKind, IOErrorKind::BadRequest) << log.errorText;
    }
    EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(NetTest, HttpsVerifiesCertificates) {
    LocalHttpServer tls(LocalHttpServer::Tls::SelfSigned);
    tls.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    tls.start();

    auto untrusted = fetch(URLRequest(tls.url("/secure")));
    ASSERT_TRUE(untrusted->log.ended);
    EXPECT_EQ(untrusted->log.errorKind, IOErrorKind::Network) << "a self-signed certificate must not pass";

    URLRequest req(tls.url("/secure"));
    // A self-signed certificate is its own issuer, so naming it as the authority is enough to make
    // it verify. The address is the same as before; only the trust differs.
    req.caFile = tls.certificateFile();
    auto trusted = fetch(req);
    ASSERT_TRUE(trusted->log.ended);
    EXPECT_EQ(trusted->log.events.back(), "complete") << trusted->log.errorText;
    EXPECT_EQ(trusted->loader.data(), "ok");
}

TEST_F(NetTest, AnAuthorizationHeaderGoesOnlyToHttpsAddresses) {
    LocalHttpServer tls(LocalHttpServer::Tls::SelfSigned);
    std::atomic<int> secureHits{0};
    tls.server().Get("/signed", [&](const httplib::Request& req, httplib::Response& res) {
        ++secureHits;
        res.set_content(req.get_header_value("Authorization"), "text/plain");
    });
    // A redirect from https down to http must not carry the header along.
    tls.server().Get("/down", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(http.url("/plain")); });
    // The /down handler asks for the plain server's URL when it is called, not when it is
    // registered, so starting that server afterwards is fine.
    tls.start();
    http.server().Get("/plain", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("plain:" + req.get_header_value("Authorization"), "text/plain");
    });
    http.start();
    // The header's name is a parameter so that the lower-case spelling can be tried too; the rule
    // has to hold whatever the case of the name.
    auto signedRequest = [&](const std::string& url, const char* header = "Authorization") {
        URLRequest req(url);
        req.caFile = tls.certificateFile();
        req.requestHeaders.push_back({header, "hmac key:sig"});
        return req;
    };

    auto secure = fetch(signedRequest(tls.url("/signed")));
    EXPECT_EQ(secure->log.events.back(), "complete") << secure->log.errorText;
    EXPECT_EQ(secure->loader.data(), "hmac key:sig");
    for (const char* header : {"Authorization", "authorization"}) {
        SCOPED_TRACE(header);
        auto plain = fetch(signedRequest(http.url("/plain"), header));
        ASSERT_TRUE(plain->log.ended);
        // BadRequest means the loader itself refused: credentials for a plain http address are
        // stopped before anything is sent.
        EXPECT_EQ(plain->log.errorKind, IOErrorKind::BadRequest) << plain->log.errorText;
    }
    auto down = fetch(signedRequest(tls.url("/down")));
    ASSERT_TRUE(down->log.ended);
    // Only the outcome is fixed here, not the error kind: following the redirect must not end in
    // success.
    EXPECT_NE(down->log.events.back(), "complete") << down->loader.data();
    // Covers both refused requests and the redirect. It has to stand before the next fetch, which
    // does reach the plain server.
    EXPECT_EQ(http.requestCount(), 0);
    // Without credentials plain http is still a place to ask.
    auto open = fetch(URLRequest(http.url("/plain")));
    EXPECT_EQ(open->loader.data(), "plain:");
}

TEST(NetLifetime, ALoaderMayOutliveItsApplication) {
    LocalHttpServer http;
    http.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        http.pause(400);
        res.set_content("late", "text/plain");
    });
    http.start();
    URLLoader loader;
    TransferLog log;
    log.attach(loader);
    {
        // This application ends with its block, while the handler is still pausing; the loader and
        // its log live on outside.
        Application first({}, std::make_unique<ManualClock>());
        loader.load(URLRequest(http.url("/slow")));
    }
    Application second({}, std::make_unique<ManualClock>());
    // The condition is never true, so the second loop runs its full 800, well past the handler's
    // 400. The late reply thus has its chance to surface and must not do so, since its application
    // is gone.
    testsupport::runUntil(second, [] { return false; }, 800);
    EXPECT_TRUE(log.events.empty());
}

// A loop that draws frames (an animation on screen) hears of a transfer's
// end at once, between frames, also when bytes reported earlier still wait
// for the frame: what the end starts next never waits for the frame rate.
TEST(NetLoop, AnEndReachesAMovingLoopBetweenFrames) {
    LocalHttpServer http;
    const std::string body = pattern(1 << 20);
    http.server().Get(
        "/big", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/octet-stream"); });
    http.start();
    Application app;
    app.setFrameRate(20);
    bool inFrame = false;
    // The flag is set from the Input hook to the ExitFrame hook, so reading it in a listener tells
    // whether the event came during a frame or between two. At 20 frames a second they are 50 ms
    // apart.
    app.addFrameHook(FramePhase::Input, [&] { inFrame = true; });
    app.addFrameHook(FramePhase::ExitFrame, [&] { inFrame = false; });
    URLLoader loader;
    TransferLog log;
    log.attach(loader);
    // Stays empty if COMPLETE never comes, which sets that failure apart from an end inside a
    // frame.
    std::optional<bool> endedInFrame;
    loader.addEventListener(Event::COMPLETE, Listener::lambda([&](Event&) {
                                endedInFrame = inFrame;
                                app.quit();
                            }));
    loader.load(URLRequest(http.url("/big")));
    // A way out of run() should the transfer fail: without it the loop would have nobody to call
    // quit() and the test would hang.
    app.scheduler().delayedCall(10, [&] { app.quit(); });
    app.run();
    ASSERT_TRUE(endedInFrame.has_value()) << log.errorText;
    EXPECT_FALSE(*endedInFrame);
    EXPECT_EQ(loader.data().size(), body.size());
    EXPECT_FALSE(log.offLoopThread);
}

// Ended transfers hand their curl handles on to the next ones: whatever a
// request set (headers, a range, a method, a body, a limit) must not follow
// it into the plain request after it.
TEST_F(NetTest, AReusedHandleCarriesNothingOfTheLastRequest) {
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.get_header_value("Range") + "|" + req.get_header_value("X-Token") + "|" +
                            req.body,
                        "text/plain");
    };
    http.server().Get("/echo", echo);
    http.server().Put("/echo", echo);
    http.start();
    struct Case {
        // A plain function pointer is enough, as the lambdas below capture nothing.
        const char* name;
        void (*shape)(URLRequest&);
    };
    const Case cases[] = {
        {"headers and a range",
         [](URLRequest& r) {
             r.requestHeaders = {{"Range", "bytes=0-1"}, {"X-Token", "t1"}};
         }},
        {"HEAD", [](URLRequest& r) { r.method = URLRequestMethod::HEAD; }},
        {"PUT with a body",
         [](URLRequest& r) {
             r.method = URLRequestMethod::PUT;
             r.data = std::string("body");
         }},
        {"a body limit it passes", [](URLRequest& r) { r.maxBodyBytes = 2; }},
        {"time limits",
         [](URLRequest& r) {
             r.timeout = 5000;
             r.idleTimeout = 0;
         }},
        // A handle keeps the URL it last fetched: another one must replace it.
        {"another URL", [](URLRequest& r) { r.url += "?other"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        URLRequest first(http.url("/echo"));
        c.shape(first);
        auto shaped = fetch(first);
        ASSERT_TRUE(shaped->log.ended);
        // For the last case this includes "?other", so the plain fetch after it would show a URL
        // that stuck to the handle.
        EXPECT_EQ(shaped->log.responseURL, first.url);
        auto plain = fetch(URLRequest(http.url("/echo")));
        ASSERT_TRUE(plain->log.ended);
        EXPECT_EQ(plain->log.events.back(), "complete") << plain->log.errorText;
        EXPECT_EQ(plain->log.status, 200);
        // Method, then empty range, token and body. A leftover header set would give
        // "GET|bytes=0-1|t1|", a leftover PUT would change the method, and a leftover HEAD would
        // bring no text at all. The six bytes also exceed the limit of 2, so a limit that stuck
        // would end this request in an error.
        EXPECT_EQ(plain->loader.data(), "GET|||");
        EXPECT_EQ(plain->log.responseURL, http.url("/echo"));
    }
}

// A reply that came in while the loop was busy may be taken at once; one
// that failed or is still arriving keeps its turn in the Completions phase,
// and nothing is ever dispatched twice.
TEST_F(NetTest, AReplyInWholeIsDeliveredAtOnceOnlyWhenItCameWell) {
    http.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("whole", "text/plain"); });
    http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    http.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Longer than the 250 ms of polling below, so this reply can't be whole before the polling
        // ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content("late", "text/plain");
    });
    http.start();
    struct Case {
        const char* path;
        bool atOnce;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"/ok", true, {"open", "httpStatus", "progress", "complete"}},
        {"/missing", false, {"open", "httpStatus", "progress", "ioError"}},
        {"/slow", false, {"open", "httpStatus", "progress", "complete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        URLLoader loader;
        TransferLog log;
        log.attach(loader);
        loader.load(URLRequest(http.url(c.path)));
        // No frames: the network thread alone has the reply, or part of it.
        bool delivered = false;
        // The polling gives up after this time. For /missing and /slow it has to run out in full,
        // since deliverIfComplete() must keep answering false.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (!delivered && std::chrono::steady_clock::now() < end) {
            delivered = loader.deliverIfComplete();
            if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(delivered, c.atOnce);
        // A true result means the events were dispatched inside the call itself: the log has ended
        // although no frame has run.
        EXPECT_EQ(log.ended, c.atOnce);
        if (!c.atOnce) EXPECT_TRUE(log.events.empty());
        EXPECT_TRUE(waitFor(log));
        // Runs on for a while after the end, so that a second dispatch of the same reply would
        // show in the exact list compared next.
        settle(100);
        EXPECT_EQ(log.events, c.events);
        // Whichever way the reply was delivered, by this call or by the loop, it counts as used up
        // afterwards.
        EXPECT_FALSE(loader.deliverIfComplete()) << "nothing is left to deliver";
    }
}
