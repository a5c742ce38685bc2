/*
 * Turns bytes, a file or a URL into decoded sample data and hands out channels that play it. A
 * background load runs on the mixer's loader thread, for http(s) after a URLLoader has fetched the
 * body, and its answer is posted back to the loop, where loaded() takes it. Each load carries an
 * id, and an answer whose id is no longer current is dropped. Channels requested during a load are
 * kept in _waiting until loaded() starts them, fail() completes them or close() stops them.
 */
#include "runtime/sound/Sound.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundData.h"
#include "runtime/net/URLLoader.h"
#include "runtime/sound/SoundMixer.h"

namespace runtime {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" and the like; a broken escape is kept as it is.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string, so a "%" or "%4" at the end is copied as text.
        // "%41" gives 4 * 16 + 1 = 65, which is "A".
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hexValue(s[i + 1]);
            int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// A scheme of two letters or more before ":" ("file:", "http:", ...).
bool hasScheme(const std::string& s) {
    auto colon = s.find(':');
    // A colon at index 1 is taken as a drive letter, so "C:/a.wav" counts as a path and not as a
    // URL.
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// The file a file: URL or plain path names; empty when the URL is no file.
std::string filePath(const std::string& url) {
    if (startsWithNoCase(url, "file://")) {
        std::string rest = url.substr(7);
        if (startsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') return {};  // another host
        return percentDecode(rest);
    }
    if (startsWithNoCase(url, "file:")) return percentDecode(url.substr(5));
    if (hasScheme(url)) return {};
    // A plain path is not percent-decoded, so a file really named "a%20b.wav" can be opened.
    return url;
}

}  // namespace

Sound::Sound() = default;

Sound::~Sound() = default;

std::shared_ptr<Sound> Sound::fromBytes(const Bytes& bytes) {
    // decode() converts to the format of the open device, so a device, real or dummy, has to be
    // there first.
    if (!SoundMixer::getInstance().ensureDevice()) throw std::runtime_error("Sound: audio decoding is unavailable");
    auto s = create();
    s->_data = SoundData::decode(bytes.data(), bytes.size());
    return s;
}

std::shared_ptr<Sound> Sound::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Sound: cannot open " + path);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto s = fromBytes(bytes);
    s->_url = path;
    return s;
}

double Sound::length() const { return _data ? _data->lengthMs() : 0; }

void Sound::load(const std::string& url) {
    // close() leaves all three of these unset, so a load that was closed may be followed by
    // another one.
    if (_loading || _data || _failed) throw std::logic_error("Sound: a sound loads only once");
    auto* app = Application::current();
    if (!app) throw std::logic_error("Sound: load needs a running Application");
    _url = url;
    _loading = true;
    std::uint64_t id = ++_loadId;
    auto post = app->postHandle();
    // Held weakly, so a load under way does not keep a dropped sound alive; its answer then finds
    // nobody. shared_from_this() needs the sound to be owned by a shared_ptr, as create() makes
    // it.
    std::weak_ptr<Sound> self = std::static_pointer_cast<Sound>(shared_from_this());
    auto& mixer = SoundMixer::getInstance();
    // Failures found here still answer through the loop, like every other.
    auto answer = [post, self, id](const std::string& error, IOErrorKind kind) {
        post.post([self, id, error, kind] {
            if (auto s = self.lock()) s->loaded(id, nullptr, error, kind);
        });
    };
    if (!mixer.ensureDevice()) return answer("audio decoding is unavailable", IOErrorKind::Network);
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) {
        _request = std::make_shared<URLLoader>();
        // The listener is stored in the request itself; a shared_ptr captured here would make the
        // request own itself and never be freed.
        std::weak_ptr<URLLoader> request = _request;
        _request->addEventListener(Event::COMPLETE, Listener::lambda([post, self, id, request](Event&) {
                                       auto s = self.lock();
                                       auto r = request.lock();
                                       // The id differs once close() has run, even if a new load
                                       // has begun since; the old body must not be decoded for it.
                                       if (!s || !r || s->_loadId != id) return;
                                       const std::string& body = r->data();
                                       Bytes bytes(body.begin(), body.end());
                                       SoundMixer::getInstance().queueLoad({post, self, id, {}, std::move(bytes)});
                                   }));
        _request->addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([self, id](Event& e) {
                                       auto* err = e.as<IOErrorEvent>();
                                       if (auto s = self.lock())
                                           s->loaded(id, nullptr, err ? err->text() : "network error",
                                                     err ? err->kind() : IOErrorKind::Network, err ? err->errorID() : 0);
                                   }));
        _request->load(URLRequest(url));
        return;
    }
    std::string path = filePath(url);
    if (path.empty()) return answer("unsupported URL", IOErrorKind::BadRequest);
    mixer.queueLoad({post, self, id, path, {}});
}

void Sound::close() {
    if (!_loading) return;
    _loading = false;
    // Makes an answer already posted or still being decoded stale. _loading alone would not do,
    // since a new load sets it again: load takes id 1, close makes it 2, the next load takes 3,
    // and a late answer for 1 is dropped.
    ++_loadId;
    if (_request) _request->destroy();
    _request.reset();
    for (auto& ch : _waiting) ch->stop();
    _waiting.clear();
}

void Sound::fail(const std::string& reason, IOErrorKind kind, int errorID) {
    _failed = true;
    // Channels asked for before the failure end at once, so whoever waits
    // for their end is not left waiting.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& ch : waiting) {
        // A channel its holder has stopped, perhaps in the listener of an earlier one in this
        // loop, gets no "soundComplete".
        if (ch->_state != SoundChannel::State::Waiting) continue;
        ch->_state = SoundChannel::State::Complete;
        Event done(Event::SOUND_COMPLETE);
        Application::guarded("soundComplete", [&] { ch->dispatchEvent(done); });
    }
    IOErrorEvent e(kind, "Sound load failed: " + reason + " (URL: " + _url + ")", errorID);
    dispatchEvent(e);
}

void Sound::loaded(std::uint64_t loadId, std::shared_ptr<SoundData> data, const std::string& error, IOErrorKind kind,
                   int errorID) {
    if (loadId != _loadId || !_loading) return;
    _loading = false;
    // A listener may drop the last outside reference; this one keeps the sound alive until the
    // method returns.
    auto keep = shared_from_this();
    // The request's last events are still being dispatched: drop it later.
    if (_request)
        if (auto* app = Application::current()) app->post([request = std::move(_request)] {});
    if (!data) return fail(error.empty() ? "no data" : error, kind, errorID);
    // Set before any event goes out, so listeners already see the sound as loaded and can call
    // play().
    _data = std::move(data);
    auto waiting = std::move(_waiting);
    _waiting.clear();
    // Waiting channels start their clock here, not when play() was called, so the time spent
    // loading does not shorten them. They are running before "complete" is sent.
    for (auto& ch : waiting)
        if (ch->_state == SoundChannel::State::Waiting) {
            ch->_data = _data;
            SoundMixer::getInstance().start(ch);
        }
    Event e(Event::COMPLETE);
    dispatchEvent(e);
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, SoundTransform transform) {
    // Covers a sound that was never loaded, has failed or was closed during its load.
    if (!_data && !_loading) return nullptr;
    auto* app = Application::current();
    if (!app) {
        logLine("[ Sound ] play needs a running Application to keep time: " + _url);
        return nullptr;
    }
    auto ch = std::make_shared<SoundChannel>();
    ch->_app = app->postHandle();
    ch->_clock = &app->clock();
    // Only the lower bound can be applied now; SoundMixer::start() limits the value to the length
    // once the data is known.
    ch->_startMs = std::max(0.0, startMs);
    // Counts the first pass too: loops = 2 gives 3 plays, and a negative value gives 1. The sum is
    // made in 64 bits because INT_MAX + 1 does not fit an int.
    ch->_plays = static_cast<std::int64_t>(std::max(0, loops)) + 1;
    ch->_transform = transform.clamped();
    ch->_lastPosition = ch->_startMs;
    // The channel's state is Waiting from construction, which is what loaded(), fail() and stop()
    // look for.
    if (!_data) {
        _waiting.push_back(ch);
        return ch;
    }
    ch->_data = _data;
    SoundMixer::getInstance().start(ch);
    return ch;
}

}  // namespace runtime
