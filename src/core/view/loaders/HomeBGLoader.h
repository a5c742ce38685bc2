#pragma once
#include "core/view/loaders/BGLoaderBase.h"

namespace core {

// The home page's spread, from the app configuration's home picture; its
// id follows the configuration's special-bundle flag, so a change of bundle
// loads it again.
class HomeBGLoader : public BGLoaderBase {
public:
    static constexpr const char* ID_PREFIX = "HOME";

    void loadBg(Callback callback);
    // The page cut of a copy of the spread, the character bar drawn in when asked.
    static PageBitmaps getPageBitmaps(bool drawNavBar = true, bool dispose = true);
    static bool specialBundleActive();
};

}  // namespace core
