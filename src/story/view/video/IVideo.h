/*
 * Declares an abstract video surface covering loading, transport, progress, volume, buffering and
 * size, so that calling code can drive a surface without knowing its concrete type.
 */
#pragma once

namespace story {

// A forward declaration is enough because load() takes the connection by reference.
class VideoConnectionInfo;

// What the video controls ask of a video surface.
class IVideo {
public:
    // Virtual, so deleting through an IVideo pointer runs the implementing class's destructor.
    virtual ~IVideo() = default;
    virtual void load(const VideoConnectionInfo& info) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    virtual void stop() = 0;
    virtual double time() const = 0;
    virtual double duration() const = 0;
    virtual double getBytesLoaded() const = 0;
    virtual double getBytesTotal() const = 0;
    virtual void setVolume(double volume) = 0;
    virtual int buffer() const = 0;
    virtual void setBuffer(int seconds) = 0;
    virtual double bufferLength() const = 0;
    virtual double videoWidth() const = 0;
    virtual void setVideoWidth(double w) = 0;
    virtual double videoHeight() const = 0;
    virtual void setVideoHeight(double h) = 0;
    virtual double videoScale() const = 0;
    virtual void setVideoScale(double s) = 0;
};

}  // namespace story
