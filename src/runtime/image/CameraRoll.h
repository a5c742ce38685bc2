#pragma once
#include <string>

#include "runtime/fs/File.h"
#include "runtime/image/ArgbPixels.h"

namespace runtime {

class BitmapData;

// The device's photo roll: on this platform the folder "Pivvora" inside the
// pictures folder (DeviceFolders::picturesDirectory, overridable). Each
// picture becomes a new JPEG (photos) or PNG (exact screen pictures) file
// with a name no earlier picture has.
class CameraRoll {
public:
    static constexpr int JPEG_QUALITY = 90;
    enum class Format { Jpeg, Png };

    // The folder pictures go to.
    static File folder();
    // True when the folder exists or can be made and is writable.
    static bool supportsAddBitmapData();
    // Writes the picture as "PREFIX-YYYYMMDD-HHMMSS-N.jpg" (or ".png"; N
    // counts up from 1 until the name is free) and returns the file. The file
    // appears whole or not at all. Throws FileError or std::invalid_argument.
    static File addBitmapData(const ArgbPixels& image, Format format = Format::Jpeg);
    static File addBitmapData(const BitmapData& bitmap, Format format = Format::Jpeg);
};

}  // namespace runtime
