#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/models/data/PromoDO.h"
#include "core/view/holders/components/MCButton.h"
#include "runtime/display/Bitmap.h"

namespace core {

class CacheLoader;

// The billboard's picture button: the current promotion's picture, which
// slides sideways to the next one when the board is swiped.
class PromoScreen : public MCButton {
public:
    static constexpr const char* PROMO_LOADED = "PROMO_LOADED";
    static constexpr double PICTURE_WIDTH = 200;
    static constexpr double PICTURE_HEIGHT = 150;
    static constexpr double SLIDE_SECONDS = 0.25;
    static constexpr const char* PICTURE_PREFIX = "picture_";

    ~PromoScreen() override;
    std::string className() const override { return "PromoScreen"; }

    void setPromo(const PromoDO& promo, bool swiping = false);
    // Keeps the picture shown and slides the new one in from `direction` x 200.
    void doSwipe(int direction, const PromoDO& promo);
    void updateDisplay();
    void resetThumbnailLoader();
    void destroy() override;

    // The promotion the button shows (shared by every picture button).
    static const std::optional<PromoDO>& currentPromo() { return _promo; }
    static void resetClassState() { _promo.reset(); }
    const runtime::BitmapPtr& picture() const { return _bitmap; }

protected:
    void dohInit() override;

private:
    void onPictureLoaded();
    void endTransition(const runtime::BitmapPtr& picture);
    runtime::BitmapPtr scaledCopy(const runtime::BitmapPtr& source) const;

    static std::optional<PromoDO> _promo;
    runtime::DisplayObjectContainerPtr _container;
    std::shared_ptr<CacheLoader> _loader;
    runtime::BitmapPtr _bitmap;
    runtime::BitmapPtr _old;
    bool _swiping = false;
    int _direction = 1;
};

}  // namespace core
