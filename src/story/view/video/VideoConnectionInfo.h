#pragma once
#include <string>

namespace story {

// Where and how the video core loads a video. With a connection type the
// four texts are kept as given; without one the kind follows the location's
// scheme: a web address is a progressive file, an "rtmp" address a
// streaming-server stream, anything else leaves all four empty.
class VideoConnectionInfo {
public:
    explicit VideoConnectionInfo(const std::string& location, const std::string& connectionType = "",
                                 const std::string& streamLocation = "", const std::string& serverVersion = "");

    const std::string& path() const { return _path; }
    const std::string& connectionType() const { return _connectionType; }
    const std::string& streamLocation() const { return _streamLocation; }
    const std::string& serverVersion() const { return _serverVersion; }

private:
    std::string _path, _connectionType, _streamLocation, _serverVersion;
};

// What a stream's metadata says of its file.
class VideoAssetMetadata {
public:
    VideoAssetMetadata(double duration, double height, double width)
        : _duration(duration), _height(height), _width(width) {}
    double duration() const { return _duration; }
    double height() const { return _height; }
    double width() const { return _width; }

private:
    double _duration, _height, _width;
};

// A size.
class Dimensions {
public:
    Dimensions(double width, double height) : _width(width), _height(height) {}
    double width() const { return _width; }
    double height() const { return _height; }

private:
    double _width, _height;
};

}  // namespace story
