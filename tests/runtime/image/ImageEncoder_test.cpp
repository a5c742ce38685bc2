/*
 * Encodes pictures as PNG and JPEG, decodes them again with libpng and TurboJPEG, and checks that
 * CameraRoll saves each picture to its own file. PNG has to return each pixel exactly, while JPEG
 * loses detail and is compared within a small distance per channel. The camera roll tests first
 * point DeviceFolders at a temporary folder, so no picture lands among the user's own.
 */
#include "runtime/core/AppIdentity.h"
#include <gtest/gtest.h>

#include <png.h>
#include <turbojpeg.h>

#include <cstdlib>

#include "runtime/display/BitmapData.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/FileError.h"
#include "runtime/image/CameraRoll.h"
#include "runtime/image/JPEGEncoder.h"
#include "runtime/image/PNGEncoder.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using namespace runtime;

namespace {
// Decodes a PNG back into 0xAARRGGBB words.
std::vector<std::uint32_t> decodePng(const std::string& file, int& w, int& h) {
    // libpng's simplified API expects the struct to be zeroed and its version set before the first
    // call.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&img, file.data(), file.size())) << img.message;
    // This has to stand between the two reads: the first fills in the file's own format, and the
    // second converts to whatever is set here.
    img.format = PNG_FORMAT_BGRA;  // memory order of 0xAARRGGBB words
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    EXPECT_TRUE(png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) << img.message;
    return out;
}

std::vector<std::uint32_t> decodeJpeg(const std::string& file, int& w, int& h) {
    tjhandle tj = tjInitDecompress();
    int sub = 0, space = 0;
    // The header is read first because its width and height give the size of the pixel buffer.
    EXPECT_EQ(tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(file.data()), file.size(), &w, &h, &sub, &space), 0);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(tjDecompress2(tj, reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                            reinterpret_cast<unsigned char*>(out.data()), w, 0, h, TJPF_BGRA, 0),
              0);
    tjDestroy(tj);
    return out;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    // Takes the largest difference over blue, green and red, so 0xff102030 against 0xff122030
    // gives 2. Alpha is left out, since JPEG does not store it.
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return worst;
}

std::vector<std::uint32_t> noise(int n) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n));
    std::uint32_t x = 7;
    for (auto& p : px) {
        // The fixed start and unsigned wraparound give the same pixels on each run. The shift
        // drops the lowest eight bits, which repeat soonest in this kind of generator, and the top
        // byte is set to make every pixel opaque.
        x = x * 1664525u + 1013904223u;
        p = 0xff000000u | (x >> 8);
    }
    return px;
}
}  // namespace

TEST(PNGEncoder, KeepsEveryPixelAndItsAlphaExactly) {
    // 3 x 2 inside rows of 4 (a stride wider than the image).
    std::vector<std::uint32_t> px{0xffff0000, 0x8000ff00, 0x000000ff, 0xdeadbeef,
                                  0xff123456, 0x01ffffff, 0xff000000, 0xdeadbeef};
    // Width 3 with a stride of 4 leaves 0xdeadbeef as padding that must not appear in the result.
    // 0x000000ff is fully transparent and still has to keep its blue, which would be lost if the
    // colours were multiplied by alpha.
    std::string file = PNGEncoder::encode({px.data(), 3, 2, 4});
    EXPECT_EQ(file.substr(1, 3), "PNG");
    int w, h;
    auto back = decodePng(file, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(back, (std::vector<std::uint32_t>{0xffff0000, 0x8000ff00, 0x000000ff, 0xff123456, 0x01ffffff, 0xff000000}));
}

TEST(PNGEncoder, OpaqueImagesAreWrittenWithoutAlpha) {
    auto px = noise(64 * 32);
    // No stride is given, so the rows follow one another directly.
    std::string fast = PNGEncoder::encode({px.data(), 64, 32}, 1);
    // IHDR colour type at byte 25: 2 is RGB, 6 is RGBA.
    EXPECT_EQ(fast[25], 2);
    int w, h;
    EXPECT_EQ(decodePng(fast, w, h), px);
}

TEST(JPEGEncoder, EncodesColoursCloselyAndQualityChangesTheSize) {
    std::vector<std::uint32_t> solid(32 * 16, 0xff3366cc);
    std::string file = JPEGEncoder(90).encode({solid.data(), 32, 16});
    // Every JPEG file begins with the marker bytes FF D8.
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0xff);
    EXPECT_EQ(static_cast<unsigned char>(file[1]), 0xd8);
    int w, h;
    auto back = decodeJpeg(file, w, h);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 16);
    for (auto p : back) ASSERT_LE(channelDistance(p, 0xff3366cc), 3);

    auto px = noise(128 * 128);
    // Noise has detail everywhere, so a lower quality clearly shortens the file.
    EXPECT_LT(JPEGEncoder(20).encode({px.data(), 128, 128}).size(), JPEGEncoder(95).encode({px.data(), 128, 128}).size());
    // Qualities outside 1 to 100 are moved to the nearest end and not refused.
    EXPECT_EQ(JPEGEncoder(0).quality(), 1);
    EXPECT_EQ(JPEGEncoder(500).quality(), 100);
}

TEST(ImageEncoders, RefuseImagesThatCannotBeRead) {
    std::vector<std::uint32_t> px(4, 0xffffffff);
    // In order: no pixels, no width, a negative height, a stride shorter than the row, and a row
    // that is too wide. px holds only four pixels, so the last image has to be refused before its
    // pixels are read.
    const std::vector<ArgbPixels> bad{{nullptr, 2, 2, 0}, {px.data(), 0, 2, 0}, {px.data(), 2, -1, 0},
                                      {px.data(), 2, 2, 1}, {px.data(), 20000, 1, 0}};
    for (const auto& img : bad) {
        EXPECT_THROW(PNGEncoder::encode(img), std::invalid_argument);
        EXPECT_THROW(JPEGEncoder().encode(img), std::invalid_argument);
    }
}

TEST(CameraRoll, EachPictureGetsItsOwnFile) {
    testsupport::TempFolder tmp;
    testsupport::AttachedSince made;
    DeviceFolders::setDataRoot(tmp.path());
    runtime::AppIdentity id;
    id.photoPrefix = "Storyapp";
    runtime::AppIdentity::set(id);
    std::vector<std::uint32_t> px(8 * 8, 0xff00ff00);
    ASSERT_TRUE(CameraRoll::supportsAddBitmapData());
    File a = CameraRoll::addBitmapData({px.data(), 8, 8});
    // The two pictures are added straight after each other, so a name made only from the time in
    // seconds could be the same for both.
    File b = CameraRoll::addBitmapData({px.data(), 8, 8});
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent().path(), tmp / "pictures" / "Storyapp");
    EXPECT_EQ(a.name().rfind("Storyapp-", 0), 0u);
    EXPECT_EQ(a.extension(), "jpg");
    int w, h;
    decodeJpeg(*b.read(), w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(CameraRoll::folder().getDirectoryListing().size(), 2u) << "no temporary file is left";
    // This test has no fixture to clear the identity, which later tests in the process would
    // otherwise inherit.
    runtime::AppIdentity::set({});
}

TEST(CameraRoll, AnUnusableFolderIsReportedNotHidden) {
    testsupport::TempFolder tmp;
    testsupport::AttachedSince made;
    DeviceFolders::setDataRoot(tmp.path());
    // A plain file with the folder's name keeps the folder from being created. The query below
    // answers false, while adding a picture throws, so the caller learns that nothing was saved.
    File(tmp / "pictures").write("a file where the folder should be");
    std::vector<std::uint32_t> px(4, 0xff000000);
    EXPECT_FALSE(CameraRoll::supportsAddBitmapData());
    EXPECT_THROW(CameraRoll::addBitmapData({px.data(), 2, 2}), FileError);
}

TEST(ImageEncoders, EncodeBitmapDataAsItsStraightPixels) {
    BitmapData opaque(5, 3, false, 0xff102030);
    opaque.setPixel32(4, 2, 0xffabcdef);
    BitmapData clear(4, 2, true, 0x00000000);
    clear.setPixel32(1, 1, 0x80ff8040);
    // One bitmap is opaque and one has alpha. Both must decode to what getVector returns, so
    // 0x80ff8040 keeps its full red of ff at half alpha.
    for (const BitmapData* bmp : {&opaque, &clear}) {
        int w, h;
        auto back = decodePng(PNGEncoder::encode(*bmp), w, h);
        ASSERT_EQ(w, bmp->width());
        ASSERT_EQ(h, bmp->height());
        EXPECT_EQ(back, bmp->getVector(bmp->rect()));
    }
    int w, h;
    auto jpeg = decodeJpeg(JPEGEncoder(95).encode(opaque), w, h);
    // The first pixel is the corner farthest from the odd one at (4, 2), whose colour JPEG spreads
    // to its surroundings.
    EXPECT_LE(channelDistance(jpeg[0], 0xff102030), 3);

    BitmapData gone(2, 2);
    // After dispose there are no pixels to encode, and the encoder answers with the same exception
    // as for other unreadable images.
    gone.dispose();
    EXPECT_THROW(PNGEncoder::encode(gone), std::invalid_argument);
}
