#include "core/view/ViewServices.h"

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/SpriteHolder.h"
#include "story/utils/AudioPlayer.h"

namespace core {

namespace {

std::unique_ptr<ViewServices>& installed() {
    static std::unique_ptr<ViewServices> services = std::make_unique<ViewServices>();
    return services;
}

}  // namespace

ViewServices& ViewServices::get() { return *installed(); }

void ViewServices::use(std::unique_ptr<ViewServices> services) {
    installed() = services ? std::move(services) : std::make_unique<ViewServices>();
}

PageInfo& ViewServices::pageInfo() {
    static PageInfo info;
    return info;
}

HolderClass ViewServices::backgroundViewClass() { return HolderClass::of<SpriteHolder>("SpriteHolder"); }

void ViewServices::playInternalSound(const std::string& name) { story::AudioPlayer::getInstance().playInternalSound(name); }

HolderClass ViewServices::preferencesButtonClass() {
    return HolderClass::of<CoreDisplayObjectContainerHolder>("CoreDisplayObjectContainerHolder");
}

}  // namespace core
