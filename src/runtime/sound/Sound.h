#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/EventDispatcher.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/sound/SoundTransform.h"

namespace runtime {

class SoundChannel;
class SoundData;
class URLLoader;

// A sound held in memory (WAV, MP3 or Ogg Vorbis). It is made at once from
// bytes or a file, or loaded in the background from a file path, a file: URL
// or an http(s) URL (through URLLoader); a background load answers on the
// loop with "complete" or "ioError" (IOErrorEvent).
class Sound : public EventDispatcher {
public:
    using Bytes = std::vector<std::uint8_t>;

    Sound();
    ~Sound() override;
    static std::shared_ptr<Sound> create() { return std::make_shared<Sound>(); }
    // Decodes at once; throws std::runtime_error with the reason when the
    // bytes are no sound or no audio decoding is possible.
    static std::shared_ptr<Sound> fromBytes(const Bytes& bytes);
    static std::shared_ptr<Sound> fromFile(const std::string& path);

    // Starts a background load; needs a running Application. A sound loads
    // once: a second load throws std::logic_error.
    void load(const std::string& url);
    // Drops a load in flight: its answer never comes, and channels waiting
    // for it stop.
    void close();

    bool isLoaded() const { return static_cast<bool>(_data); }
    bool isLoading() const { return _loading; }
    const std::string& url() const { return _url; }
    // Milliseconds; 0 until loaded.
    double length() const;

    // Plays from startMs, then `loops` more times from startMs again, at the
    // given volume and pan. A sound still loading returns a channel that
    // starts when the data arrives. Returns nullptr when there is nothing to
    // play (never loaded, failed) or no running Application to keep time.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, SoundTransform transform = {});

private:
    friend class SoundMixer;
    // Loop thread: the answer of a background load.
    void loaded(std::uint64_t loadId, std::shared_ptr<SoundData> data, const std::string& error,
                IOErrorKind kind = IOErrorKind::Network, int errorID = 0);
    void fail(const std::string& reason, IOErrorKind kind, int errorID);

    std::shared_ptr<SoundData> _data;
    std::string _url;
    std::uint64_t _loadId = 0;
    bool _loading = false;
    bool _failed = false;
    std::vector<std::shared_ptr<SoundChannel>> _waiting;
    std::shared_ptr<URLLoader> _request;  // an http(s) load under way
};

}  // namespace runtime
