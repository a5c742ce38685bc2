/*
 * Saves a picture as a new file in the photo folder. The image is encoded in memory, written to a
 * hidden temporary file there, and then given its final name with a hard link, so a reader of the
 * final name finds a complete picture. The BitmapData overload only converts its pixels and passes
 * them on.
 */
#include "runtime/core/AppIdentity.h"
#include "runtime/image/CameraRoll.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/FileError.h"
#include "runtime/image/BitmapPixels.h"
#include "runtime/image/JPEGEncoder.h"
#include "runtime/image/PNGEncoder.h"

namespace runtime {

File CameraRoll::folder() { return DeviceFolders::picturesDirectory().resolveName(AppIdentity::get().photoPrefix); }

bool CameraRoll::supportsAddBitmapData() {
    File dir = folder();
    return dir.createDirectory() && ::access(dir.path().c_str(), W_OK) == 0;
}

File CameraRoll::addBitmapData(const ArgbPixels& image, Format format) {
    const bool png = format == Format::Png;
    const std::string extension = png ? ".png" : ".jpg";
    // Encoding comes first, so an image the encoder refuses throws before the disk is touched.
    std::string encoded = png ? PNGEncoder::encode(image) : JPEGEncoder(JPEG_QUALITY).encode(image);
    File dir = folder();
    if (!dir.createDirectory()) throw FileError("photo roll folder " + dir.nativePath() + " cannot be created", EACCES);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    // Written whole under a temporary name, then linked to the first free
    // final name: link() refuses an existing name, so no picture is ever
    // overwritten, even by another process saving at the same second.
    static std::atomic<unsigned> serial{0};
    // The process id separates processes and the atomic serial separates threads, so two saves
    // under way do not share a temporary file.
    File tmp = dir.resolveName(".incoming-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + extension);
    tmp.write(encoded);
    for (int n = 1; n < 100000; ++n) {
        File target = dir.resolveName(AppIdentity::get().photoPrefix + "-" + stamp + "-" + std::to_string(n) + extension);
        if (::link(tmp.path().c_str(), target.path().c_str()) == 0) {
            // Both names now refer to the same file, so deleting the temporary one leaves the
            // picture under its final name.
            tmp.deleteFile();
            return target;
        }
        if (errno != EEXIST) {
            int err = errno;
            tmp.deleteFile();
            throw FileError("photo roll write failed for " + target.nativePath() + ": " + std::strerror(err), err);
        }
    }
    tmp.deleteFile();
    throw FileError("photo roll has no free name for " + std::string(stamp), EEXIST);
}

File CameraRoll::addBitmapData(const BitmapData& bitmap, Format format) {
    // The temporary BitmapPixels lives until the full expression ends, so the view stays valid
    // throughout the call.
    return addBitmapData(BitmapPixels(bitmap).view(), format);
}

}  // namespace runtime
