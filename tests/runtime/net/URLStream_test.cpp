/*
 * Loads bodies from a local HTTP server through URLStream and URLDownload and checks the bytes,
 * progress and errors. Generated bodies go out in pieces, a TransferLog records how a transfer
 * ends, and the received bytes are compared with what was served. URLStream holds its bytes until
 * they are read, while URLDownload writes them to a file. The last test restarts a stream from
 * inside its own error listener.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <atomic>
#include <fstream>
#include <sstream>

#include "NetFixture.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/net/URLDownload.h"
#include "runtime/net/URLStream.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using namespace runtime;

namespace {
// A fixed seed gives the same bytes on each run, and the unsigned arithmetic wraps by definition.
// The varied content makes a lost, repeated or swapped chunk show up in a comparison.
std::string bigBody(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A pause between chunks spreads the body over time, so that its arrival in
// several pieces does not depend on how busy the machine is.
void serveBody(httplib::Server& server, const std::string& path, const std::string& body, int pauseMs = 0) {
    // The handler and the provider keep a reference to body, so the caller's string must outlive
    // the transfers.
    server.Get(path, [&body, pauseMs](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&body, pauseMs](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (pauseMs > 0 && offset > 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                                     // At most 65536 bytes go out per call, and httplib calls
                                     // again at the new offset: 3,000,000 bytes take 46 calls, the
                                     // last with 50,880.
                                     sink.write(body.data() + offset, std::min<size_t>(length, 65536));
                                     return true;
                                 });
    });
}
}  // namespace

TEST_F(NetTest, StreamHandsOverChunksAsTheyArrive) {
    const std::string body = bigBody(3'000'000);
    serveBody(http.server(), "/file.mp3", body, 3);
    http.start();

    URLStream stream;
    TransferLog log;
    log.attach(stream);
    std::string assembled;
    stream.addEventListener(ProgressEvent::PROGRESS, Listener::lambda([&](Event&) {
        // Reading here empties the buffer, so each report adds just the bytes that came since the
        // last one.
        assembled += stream.readBytes();
        EXPECT_EQ(stream.bytesAvailable(), 0u);
    }));
    stream.load(URLRequest(http.url("/file.mp3")));
    ASSERT_TRUE(waitFor(log));
    EXPECT_EQ(log.events.back(), "complete");
    EXPECT_EQ(assembled.size(), body.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
    EXPECT_TRUE(assembled == body);
    EXPECT_GT(log.progress.size(), 1u) << "a large body arrives in several progress reports";
}

TEST_F(NetTest, StreamKeepsUnreadBytesAndReadsInPieces) {
    http.server().Get("/t", [](const httplib::Request&, httplib::Response& res) { res.set_content("abcdefgh", "text/plain"); });
    http.start();
    URLStream stream;
    TransferLog log;
    log.attach(stream);
    stream.load(URLRequest(http.url("/t")));
    ASSERT_TRUE(waitFor(log));
    EXPECT_EQ(stream.bytesAvailable(), 8u);
    // Reads consume: 3 of the 8 bytes go first, asking for 100 gives the remaining 5, and then
    // nothing is left.
    EXPECT_EQ(stream.readBytes(3), "abc");
    EXPECT_EQ(stream.readBytes(100), "defgh");
    EXPECT_EQ(stream.readBytes(), "");
}

TEST_F(NetTest, DownloadWritesTheFileChunkByChunk) {
    const std::string body = bigBody(5'000'000);
    serveBody(http.server(), "/video.mp4", body);
    http.start();
    testsupport::TempFolder dir;
    File target(dir / "video.mp4");
    // The temporary stream closes at the end of this statement, so the old text is in the file
    // before the download starts. Had the download appended to it, the size check would fail.
    std::ofstream(target.path()) << "old content of an unfinished download";

    URLDownload download;
    TransferLog log;
    log.attach(download);
    download.load(URLRequest(http.url("/video.mp4")), target);
    ASSERT_TRUE(waitFor(log));
    EXPECT_EQ(log.events.back(), "complete") << log.errorText;
    EXPECT_EQ(target.size(), body.size());
    EXPECT_TRUE(slurp(target.path()) == body);
    EXPECT_EQ(log.progress.back(), (std::pair<std::uint64_t, std::int64_t>{body.size(), static_cast<std::int64_t>(body.size())}));
}

TEST_F(NetTest, DownloadFailuresAreToldApart) {
    const std::string body = bigBody(200'000);
    serveBody(http.server(), "/f.bin", body);
    http.server().Get("/gone.bin", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html>not found</html>", "text/html");
    });
    http.start();
    testsupport::TempFolder dir;
    testsupport::AttachedSince made;
    FolderRoots roots;
    roots.application = dir / "package";
    DeviceFolders::setRoots(roots);
    std::filesystem::create_directories(dir / "package");

    // id holds an errno value for a Write error and the HTTP status for an HttpStatus error.
    struct Case {
        const char* what;
        std::string path;
        File target;
        IOErrorKind kind;
        int id;
    };
    // /dev/full opens but refuses writes, and the missing folder fails on opening. The package
    // folder does exist, so its EROFS comes from the runtime treating the application root as
    // read-only, not from the disk.
    std::vector<Case> cases{
        {"full disk", "/f.bin", File("/dev/full"), IOErrorKind::Write, ENOSPC},
        {"missing folder", "/f.bin", File(dir / "no-such-folder" / "f.bin"), IOErrorKind::Write, ENOENT},
        {"read-only package", "/f.bin", File(dir / "package" / "f.bin"), IOErrorKind::Write, EROFS},
        {"error status", "/gone.bin", File(dir / "gone.bin"), IOErrorKind::HttpStatus, 404},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        URLDownload download;
        TransferLog log;
        log.attach(download);
        download.load(URLRequest(http.url(c.path)), c.target);
        ASSERT_TRUE(waitFor(log));
        EXPECT_EQ(log.errorKind, c.kind) << log.errorText;
        EXPECT_EQ(log.errorID, c.id);
    }
    EXPECT_EQ(File(dir / "gone.bin").size(), 0u) << "an error page is not saved as the file";
    EXPECT_FALSE(File(dir / "package" / "f.bin").exists());
}

TEST_F(NetTest, AStreamCanRestartFromItsOwnErrorListener) {
    const std::string body = bigBody(400'000);
    std::atomic<int> calls{0};
    http.server().Get("/page.swf", [&](const httplib::Request&, httplib::Response& res) {
        // True for the first request alone, and copied into the provider, which runs after this
        // handler has returned.
        bool cut = ++calls == 1;
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // Pieces start at 0, 65536, 131072 and 196608, all below
                                     // 200,000, so 262,144 of the promised 400,000 bytes go out
                                     // before the next call breaks off.
                                     if (cut && offset >= body.size() / 2) return false;
                                     sink.write(body.data() + offset, std::min<size_t>(length, 65536));
                                     return true;
                                 });
    });
    http.start();

    URLStream stream;
    TransferLog log;
    log.attach(stream);
    std::string file;
    int errors = 0;
    stream.addEventListener(ProgressEvent::PROGRESS, Listener::lambda([&](Event&) { file += stream.readBytes(); }));
    stream.addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([&](Event&) {
        ++errors;
        // The log takes the error as the end of the transfer, so it is reset here to let the final
        // wait see how the second attempt ends.
        log.ended = false;
        log.errorKind.reset();
        // The first attempt's bytes must go before the reload, or the second copy would be
        // appended to them.
        file.clear();
        stream.load(URLRequest(http.url("/page.swf")));
    }));
    stream.load(URLRequest(http.url("/page.swf")));
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return log.ended && !log.errorKind; }));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(file == body) << "the restarted read holds each byte once";
}
