#pragma once
#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/video/NetStream.h"

namespace runtime {

// Shows the pictures of a NetStream in the display list, at the size given
// at construction (scaled like any display object). The compositor draws
// each picture from one streaming YUV texture.
class Video : public DisplayObject {
public:
    explicit Video(int width = 320, int height = 240);
    ~Video() override;
    static std::shared_ptr<Video> create(int width = 320, int height = 240) {
        return std::make_shared<Video>(width, height);
    }

    // nullptr detaches the stream shown.
    void attachNetStream(std::shared_ptr<NetStream> stream);
    // Forgets the picture shown; the next picture of the stream shows again.
    void clear();
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool v);
    // The size of the stream's pictures (0 without one).
    int videoWidth() const;
    int videoHeight() const;

    // The picture to draw (nullptr: none), and a number that changes with it.
    const VideoFrame* frame() const;
    std::uint64_t frameSerial() const { return _stream ? _stream->frameSerial() : 0; }

    Rectangle contentBounds() const override { return {0, 0, double(_width), double(_height)}; }
    bool isInteractive() const override { return false; }

private:
    std::shared_ptr<NetStream> _stream;
    std::uint64_t _listener = 0;
    std::uint64_t _clearedAt = 0;
    bool _cleared = false;
    int _width, _height;
    bool _smoothing = false;
};

}  // namespace runtime
