/*
 * Turns a background URL into one spread picture that is handed to a single stored callback. A
 * request fetches the first candidate URL, then the fallback if that fails, and both answers pass
 * through onLoaded. A fetched picture is masked with the page template, and a coloured spread
 * replaces it when no masked one can be made. Destroying the loader drops the callback, so a late
 * answer does nothing.
 */
#include "core/view/loaders/BookPagesBgLoader.h"

#include "core/utils/BitmapUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include <algorithm>
#include <cmath>

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "story/utils/FileUtilsWebSafe.h"

namespace core {

namespace {

BookPagesBgLoader::ImageFetch& imageFetch() {
    static BookPagesBgLoader::ImageFetch fetch;
    return fetch;
}

}  // namespace

// Bitmap art is cloned because the caller writes into the result. Other art is drawn onto a clear
// bitmap.
BookPagesBgLoader::BitmapDataPtr BookPagesBgLoader::templateBitmap() {
    auto art = BitmapUtils::makeSymbol(BitmapUtils::TITLE_BG_SYMBOL);
    if (!art) return nullptr;
    if (auto bmp = std::dynamic_pointer_cast<runtime::Bitmap>(art); bmp && bmp->bitmapData()) return bmp->bitmapData()->clone();
    const runtime::Rectangle b = art->getBounds(art.get());
    // The size runs from the origin to the right and bottom edges, rounded up: an edge at 1066.2
    // gives 1067. Empty art still gives a side of 1.
    const int w = std::clamp(static_cast<int>(std::ceil(b.right())), 1, runtime::BitmapData::MAX_SIDE);
    const int h = std::clamp(static_cast<int>(std::ceil(b.bottom())), 1, runtime::BitmapData::MAX_SIDE);
    auto out = runtime::BitmapData::create(w, h, true, 0);
    out->draw(*art);
    return out;
}

BookPagesBgLoader::~BookPagesBgLoader() { destroy(); }

void BookPagesBgLoader::setImageFetch(ImageFetch fetch) { imageFetch() = std::move(fetch); }

void BookPagesBgLoader::fetchImage(const std::string& url, Callback done) {
    if (imageFetch()) return imageFetch()(url, std::move(done));
    auto loader = CacheLoader::create();
    // The loader stores this closure and the closure holds the loader, so it lives until it
    // answers. Its destroy() clears the callbacks and ends that cycle, and the clone must be taken
    // before, while the bitmap is still there.
    auto finish = [loader, done](bool ok) {
        auto data = ok ? loader->getLoadedBitmapData() : nullptr;
        // The picture is copied by the caller; the loader lets go of it.
        auto copy = data ? data->clone() : nullptr;
        loader->destroy();
        done(copy);
    };
    loader->loadUrl(url, [finish] { finish(true); }, [finish](const std::string&) { finish(false); });
}

std::pair<std::string, std::string> BookPagesBgLoader::candidateUrls(const std::string& url) {
    // A URL without a dot is tried twice as it stands. "a/b.png" gives "a/b.jpg" and then
    // "a/b.png", while "a/b.jpg" gives itself and then "a/b.png".
    if (url.rfind('.') == std::string::npos) return {url, url};
    const std::string first = story::FileUtilsWebSafe::changeUrlExtension(url, "jpg");
    return {first, first == url ? story::FileUtilsWebSafe::changeUrlExtension(url, "png") : url};
}

void BookPagesBgLoader::getTitleBgBitmaData(Callback callback, const std::string& url) {
    _callback = std::move(callback);
    auto [first, fallback] = candidateUrls(url);
    _fallbackUrl = fallback;
    // The fetch holds only a weak reference, so a loader dropped by its owner is not kept alive
    // and never answers.
    std::weak_ptr<BookPagesBgLoader> weak = weak_from_this();
    fetchImage(first, [weak](const BitmapDataPtr& picture) {
        if (auto self = weak.lock()) self->onLoaded(picture, true);
    });
}

void BookPagesBgLoader::onLoaded(const BitmapDataPtr& picture, bool first) {
    if (_destroyed || !_callback) return;
    if (!picture && first) {
        std::weak_ptr<BookPagesBgLoader> weak = weak_from_this();
        fetchImage(_fallbackUrl, [weak](const BitmapDataPtr& p) {
            if (auto self = weak.lock()) self->onLoaded(p, false);
        });
        return;
    }
    // The fetched picture is disposed right after masking, so getBitmapDataWithAlpha must return a
    // separate bitmap even when there is no template.
    BitmapDataPtr spread = picture ? getBitmapDataWithAlpha(picture) : nullptr;
    if (picture) picture->dispose();
    if (!spread) spread = BitmapUtils::getColoredTitleBgBitmaData(_bgColor);
    // The callback is moved out before it runs, since it may release or destroy this loader, and
    // so that a second answer finds none.
    auto callback = std::move(_callback);
    _callback = nullptr;
    callback(spread);
}

BookPagesBgLoader::BitmapDataPtr BookPagesBgLoader::getBitmapDataWithAlpha(const BitmapDataPtr& picture) {
    if (!picture) return nullptr;
    auto shape = templateBitmap();
    if (!shape) return picture->clone();
    // Beyond the picture the template's own pixels stay: copyPixels writes
    // only where the source reaches.
    shape->copyPixels(*picture, shape->rect(), {0, 0}, shape.get(), {0, 0}, false);
    return shape;
}

void BookPagesBgLoader::destroy() {
    _destroyed = true;
    _callback = nullptr;
    if (_loader) _loader->destroy();
    _loader.reset();
}

}  // namespace core
