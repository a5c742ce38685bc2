#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace runtime {
class BitmapData;
}

namespace core {

class CacheLoader;

// Fetches one background picture for the book's spread and masks it to the
// shape of the book's pages (the packaged template "titleScreenBg"). The
// ".jpg" copy is tried first, then the URL as given (or ".png"); when both
// fail the template tinted in one colour stands in.
class BookPagesBgLoader : public std::enable_shared_from_this<BookPagesBgLoader> {
public:
    using BitmapDataPtr = std::shared_ptr<runtime::BitmapData>;
    using Callback = std::function<void(const BitmapDataPtr&)>;
    // Loads a picture and answers once, with none on failure.
    using ImageFetch = std::function<void(const std::string& url, Callback done)>;

    static constexpr std::uint32_t DEFAULT_COLOR = 0x004D99;

    ~BookPagesBgLoader();

    void getTitleBgBitmaData(Callback callback, const std::string& url);
    void setBgColor(std::uint32_t color) { _bgColor = color; }
    std::uint32_t bgColor() const { return _bgColor; }
    // The picture copied into the template's outline; none without a picture.
    static BitmapDataPtr getBitmapDataWithAlpha(const BitmapDataPtr& picture);
    // A fresh copy of the page-shape template; none without the art.
    static BitmapDataPtr templateBitmap();
    // The first URL and the fallback of a background URL.
    static std::pair<std::string, std::string> candidateUrls(const std::string& url);
    void destroy();

    // Picture fetches go through here (tests); nullptr restores the media cache.
    static void setImageFetch(ImageFetch fetch);
    static void fetchImage(const std::string& url, Callback done);

private:
    void onLoaded(const BitmapDataPtr& picture, bool first);

    std::shared_ptr<CacheLoader> _loader;
    std::string _fallbackUrl;
    Callback _callback;
    std::uint32_t _bgColor = DEFAULT_COLOR;
    bool _destroyed = false;
};

}  // namespace core
