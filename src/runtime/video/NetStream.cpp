/*
 * Plays a film by picking decoded pictures against a clock that follows the sound when there is
 * some. play() builds the decoder and its audio output, and the decoder's reports are posted to
 * the loop, where onReport() moves the state on. From then tick() does the work each frame: it
 * waits for enough buffer, corrects the clock, shows the due picture and detects a dry queue or
 * the end. Everything that can outlive a run carries a generation number, which close() and play()
 * raise so that late reports are ignored.
 */
#include "runtime/video/NetStream.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "runtime/core/Log.h"
#include "runtime/events/Listener.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLDownload.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/VideoAudioOutput.h"

namespace runtime {

namespace {
// Half the time one picture lasts, in seconds: 0.02 at 25 frames a second. Without a known rate 24
// is assumed, which gives 1/48.
double halfFrame(const VideoDecoder::Metadata& m) { return m.frameRate > 0 ? 0.5 / m.frameRate : 1.0 / 48; }
}  // namespace

NetStream::NetStream() {
    if (auto* current = Application::current()) _loop = current->postHandle();
}

// The hook captures this, so it must be gone before the object is. Once the loop has ended app()
// is null and there is no hook left to remove.
NetStream::~NetStream() {
    close();
    if (_hook && app()) app()->removeFrameHook(_hook);
}

void NetStream::bindLoop() {
    if (_hook || !app()) return;
    // Pictures are picked before the frame's timelines and render.
    _hook = app()->addFrameHook(FramePhase::Timers, [this] { tick(); });
}

// Position in seconds, while the loop's clock counts milliseconds: with _clockAt 2.0, _clockSince
// 5000 and the loop at 5500, the answer is 2.5. A frozen clock stays at _clockAt.
double NetStream::clock() const {
    if (!_clockRunning || !app()) return _clockAt;
    return _clockAt + (app()->clock().nowMs() - _clockSince) / 1000.0;
}

void NetStream::freezeClock(double at) {
    _clockAt = at;
    _clockRunning = false;
    if (_audio) _audio->setPaused(true);
}

// Starts counting from _clockAt. _clockSince has to be taken anew here, or the time spent frozen
// would be added to the position.
void NetStream::runClock() {
    if (_clockRunning) return;
    _clockSince = app() ? app()->clock().nowMs() : 0;
    _clockRunning = true;
    if (_audio) {
        _audio->reset();
        _audio->setPaused(false);
    }
}

void NetStream::play(const std::string& path, VideoDecoder::Source source) {
    close();
    bindLoop();
    // On a fresh stream close() has made this 1 and it becomes 2; a second play() makes it 4, so a
    // report still queued with 2 no longer matches.
    const std::uint64_t generation = ++_generation;
    auto alive = _alive.watch();
    PostHandle post = _loop;
    _decoder = std::make_unique<VideoDecoder>(path, source, [this, alive, post, generation](VideoDecoder::Report r, double v) {
        // The report is handled on the loop, not inside the decoder's callback. By then the stream
        // may be gone, so `alive` is tested before any member is touched.
        post.post([this, alive, generation, r, v] {
            if (!alive.expired()) onReport(generation, r, v);
        });
    });
    // With the loop's hand-stepped clock (tests) the film keeps that clock,
    // so it plays without sound.
    const bool manual = app() && app()->manualClock();
    if (!manual) _audio = VideoAudioOutput::open(*_decoder);
    if (_audio) {
        _decoder->setAudioFormat(_audio->format());
        _audio->setVolume(_volume);
    }
    _state = State::Opening;
    _paused = false;
    _seeking = false;
    _clockAt = 0;
    _clockRunning = false;
    _stats = {};
    _decoder->start();
}

void NetStream::play(const URLRequest& request, const File& into) {
    close();
    auto download = std::make_unique<URLDownload>();
    URLDownload* raw = download.get();
    download->addEventListener(Event::COMPLETE, Listener::lambda([this](Event&) { sourceComplete(); }));
    download->addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([this](Event& e) {
        logLine("[ NetStream ] the film's download failed: " + static_cast<IOErrorEvent&>(e).text());
        // Set before the decoder learns that its source is complete, so that the failure is known
        // when onReport() or tick() chooses which status to send.
        _sourceFailed = true;
        sourceComplete();
    }));
    try {
        raw->load(request, into);
    } catch (const std::exception& ex) {
        logLine(std::string("[ NetStream ] cannot fetch the film: ") + ex.what());
        _state = State::Failed;
        auto alive = _alive.watch();
        const std::uint64_t generation = _generation;
        // Posted, so that the status arrives after play() has returned, as the decoder's reports
        // do. A close() or another play() in between cancels it.
        _loop.post([this, alive, generation] {
            if (!alive.expired() && generation == _generation) status("NetStream.Play.StreamNotFound", "error");
        });
        return;
    }
    // The decoder opens the file before its first bytes arrive.
    if (!into.exists()) std::ofstream(into.nativePath(), std::ios::binary);
    play(into.nativePath(), VideoDecoder::Source::Growing);
    // Stored only now because the play() above calls close(), which would destroy a download
    // already held in _download.
    _download = std::move(download);
}

void NetStream::sourceComplete() {
    if (_decoder) _decoder->setSourceComplete();
}

void NetStream::close() {
    // Turns queued reports stale, and lets tick() notice that a listener closed the stream under
    // it.
    ++_generation;
    if (_download) {
        _download->destroy();
        _download.reset();
    }
    _sourceFailed = false;
    _audio.reset();  // before the decoder its callback reads from
    if (_decoder) {
        _decoder->stop();
        _decoder.reset();
    }
    if (_current) {
        _current.reset();
        ++_frameSerial;
        // Iterates over a copy, since a listener may add or remove listeners. They are called with
        // no current picture, so those that draw can blank themselves.
        for (auto& [id, fn] : std::vector(_frameListeners)) fn();
    }
    _metadata = {};
    _state = State::Idle;
    _paused = false;
    _seeking = false;
    _clockAt = 0;
    _clockRunning = false;
}

// The notification goes out even when already paused, but the clock is frozen just once. While
// buffering, _paused also stops tick() from starting the clock when the buffer fills.
void NetStream::pause() {
    if (!_decoder) return;
    if (!_paused) {
        _paused = true;
        freezeClock(clock());
    }
    status("NetStream.Pause.Notify");
}

void NetStream::resume() {
    if (!_decoder) return;
    if (_paused) {
        _paused = false;
        // In any other state the clock stays frozen; tick() starts it when the buffer is full.
        if (_state == State::Playing && !_seeking) runClock();
    }
    status("NetStream.Unpause.Notify");
}

void NetStream::seek(double seconds) {
    if (!_decoder || _state == State::Failed || _state == State::Opening) return;
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // With a duration of 12.6, a seek to 13 is refused and "details" says 12. An unknown duration
    // (0) lets any position through.
    if (_metadata.duration > 0 && seconds > _metadata.duration) {
        // The nearest position the stream can go to is the last whole second.
        status("NetStream.Seek.InvalidTime", "error", {{"details", std::floor(_metadata.duration)}});
        return;
    }
    // Until SeekDone arrives this keeps tick() from leaving Buffering and resume() from starting
    // the clock, while time() already answers the new position.
    _seeking = true;
    _seekTarget = seconds;
    freezeClock(seconds);
    if (_audio) _audio->reset();
    if (_state == State::Ended) _state = State::Buffering;
    if (_state == State::Playing) _state = State::Buffering;
    _decoder->seek(seconds);
}

double NetStream::time() const {
    if (!_decoder) return 0;
    double t = clock();
    if (_metadata.duration > 0) t = std::min(t, _metadata.duration);
    return std::max(0.0, t);
}

double NetStream::bufferLength() const { return _decoder ? _decoder->bufferedAhead(clock()) : 0; }
double NetStream::bytesLoaded() const {
    if (_download) return double(_download->bytesLoaded());
    return _decoder ? double(_decoder->bytesLoaded()) : 0;
}
double NetStream::bytesTotal() const {
    // A negative total means the size is not known, and is given as 0.
    if (_download) return _download->bytesTotal() >= 0 ? double(_download->bytesTotal()) : 0;
    return _decoder ? double(_decoder->bytesTotal()) : 0;
}

void NetStream::setVolume(double v) {
    // Kept in the stream as well, because each play() opens a new audio output that needs the
    // value.
    _volume = std::clamp(v, 0.0, 1.0);
    if (_audio) _audio->setVolume(_volume);
}

std::uint64_t NetStream::addFrameListener(FrameListener fn) {
    // Ids start at 1, so holders can use 0 for "no listener".
    const std::uint64_t id = _nextListener++;
    _frameListeners.emplace_back(id, std::move(fn));
    return id;
}

void NetStream::removeFrameListener(std::uint64_t id) {
    std::erase_if(_frameListeners, [id](const auto& e) { return e.first == id; });
}

// Merges the details into the report beside code and level. Listeners run before this returns and
// may close the stream, hence the checks that follow it in tick().
void NetStream::status(const std::string& code, const std::string& level, nlohmann::ordered_json details) {
    nlohmann::ordered_json info = {{"code", code}, {"level", level}};
    if (!details.is_null())
        for (auto& [k, v] : details.items()) info[k] = v;
    NetStatusEvent event(std::move(info));
    dispatchEvent(event);
}

void NetStream::onReport(std::uint64_t generation, VideoDecoder::Report report, double value) {
    if (generation != _generation || !_decoder) return;
    switch (report) {
        case VideoDecoder::Report::Opened: {
            _metadata = _decoder->metadata();
            _state = State::Buffering;
            status("NetStream.Play.Start");
            if (_client.onMetaData)
                _client.onMetaData({{"duration", _metadata.duration},
                                    {"width", _metadata.width},
                                    {"height", _metadata.height},
                                    {"framerate", _metadata.frameRate}});
            break;
        }
        case VideoDecoder::Report::NotFound:
            _state = State::Failed;
            status("NetStream.Play.StreamNotFound", "error");
            break;
        case VideoDecoder::Report::Invalid:
            _state = State::Failed;
            // Nothing playable arrived from an address that failed: it is the
            // address that is wrong, not the film.
            status(_sourceFailed ? "NetStream.Play.StreamNotFound" : "NetStream.Play.FileStructureInvalid", "error");
            break;
        case VideoDecoder::Report::SeekDone:
            if (!_seeking) break;
            _seeking = false;
            _clockAt = std::max(0.0, value);
            // The state is Buffering after a seek, so tick() shows nothing yet. Taking the picture
            // here makes a seek visible even while paused.
            if (auto frame = _decoder->takeFrameDue(_clockAt, halfFrame(_metadata))) showFrame(std::move(frame));
            status("NetStream.Seek.Notify");
            break;
        // Pictures may still be queued, so the end is left to tick(), which asks the decoder's
        // endOfFile().
        case VideoDecoder::Report::EndOfFile:
            break;
    }
}

void NetStream::showFrame(std::shared_ptr<VideoFrame> frame) {
    // Measured against the sound where it plays: that is what lips follow.
    double heard = clock();
    if (_audio && _clockRunning) _audio->position(&heard);
    const double lag = std::abs(heard - frame->pts);
    if (_decoder) _decoder->recycle(std::move(_current));
    _current = std::move(frame);
    ++_frameSerial;
    ++_stats.framesShown;
    // Divided by framesShown this gives the mean: lags of 0.01 and 0.03 add up to 0.04, a mean of
    // 0.02 and a worst of 0.03.
    _stats.totalLag += lag;
    _stats.worstLag = std::max(_stats.worstLag, lag);
    for (auto& [id, fn] : std::vector(_frameListeners)) fn();
}

void NetStream::tick() {
    if (!_decoder) return;
    const std::uint64_t generation = _generation;
    // A status listener may close and destroy this stream.
    const auto alive = _alive.watch();
    if (_state == State::Buffering && !_seeking) {
        // Enough decoded ahead (or all of it): play on.
        const double ahead = _decoder->bufferedAhead(_clockAt);
        // A nearly full queue counts as enough, or a buffer time longer than the queue can hold
        // would never be reached. The last case asks for a queued picture because a buffer time of
        // 0 is met by nothing at all.
        const bool full = _decoder->endOfFile() || _decoder->queuedFrames() >= VideoDecoder::MAX_FRAMES - 1 ||
                          (_decoder->queuedFrames() > 0 && ahead >= _bufferTime);
        if (full) {
            _state = State::Playing;
            if (!_paused) runClock();
            status("NetStream.Buffer.Full");
            if (alive.expired() || generation != _generation) return;
        }
    }
    if (_state != State::Playing) return;
    if (_audio && _clockRunning) {
        // The sound leads, and the pictures are picked by its position as it
        // is: following it only part of the way leaves the pictures behind
        // by as much as the sound's rate differs from the loop's clock. The
        // loop's clock only carries the position on when the sound gives none.
        double at = 0;
        if (_audio->position(&at) && at >= 0) {
            _clockAt = at;
            _clockSince = app() ? app()->clock().nowMs() : 0;
        }
    }
    const double now = clock();
    int dropped = 0;
    if (auto frame = _decoder->takeFrameDue(now, halfFrame(_metadata), &dropped)) showFrame(std::move(frame));
    _stats.framesDropped += static_cast<std::uint64_t>(dropped);
    // A paused stream stops here, so it neither reports an empty buffer nor ends.
    if (_decoder->queuedFrames() > 0 || _paused) return;
    if (!_decoder->endOfFile()) {
        // Run dry before the end (a slow download): wait for more.
        freezeClock(clock());
        _state = State::Buffering;
        status("NetStream.Buffer.Empty");
        return;
    }
    // Every picture shown: the end, once the last one has had its time.
    const double last = _current ? _current->pts : 0;
    // At 25 frames a second with the last picture at 9.96, a duration of 10 gives an end of 10. If
    // the duration says 60, the wait is capped at 10.46; if it is 0, one picture's time is used.
    const double end = std::max(last + 2 * halfFrame(_metadata), std::min(_metadata.duration, last + 0.5));
    // Drained sound ends the film before `end`; undrained sound can't hold it beyond that.
    if (now < end && (!_audio || !_decoder->audioDrained())) return;
    freezeClock(std::min(end, _metadata.duration > 0 ? _metadata.duration : end));
    if (_sourceFailed) {
        // The film stops where its download broke off: not an end.
        _state = State::Failed;
        status("NetStream.Play.StreamNotFound", "error");
        return;
    }
    _state = State::Ended;
    status("NetStream.Play.Stop");
    // The client hears of completion only if no listener closed or restarted the stream.
    if (alive.expired() || generation != _generation) return;
    if (_client.onPlayStatus) _client.onPlayStatus({{"code", "NetStream.Play.Complete"}, {"level", "status"}});
}

}  // namespace runtime
