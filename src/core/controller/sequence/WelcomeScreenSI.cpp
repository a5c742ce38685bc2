#include "core/controller/sequence/WelcomeScreenSI.h"

#include "core/AppRoot.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "core/roles/ScreenState.h"
#include "story/utils/SystemUtils.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "runtime/core/Log.h"

namespace core {

namespace {

// The copy's "content" is JSON, usually as text; anything else gives none.
std::optional<nlohmann::ordered_json> dialogDefinitions(const nlohmann::ordered_json& page) {
    if (!page.is_object()) return std::nullopt;
    auto it = page.find("content");
    if (it == page.end()) return std::nullopt;
    if (it->is_object()) return *it;
    if (!it->is_string()) return std::nullopt;
    auto parsed = nlohmann::ordered_json::parse(it->get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

std::shared_ptr<nlohmann::ordered_json> WelcomeScreenSI::preloadedDialogCopy() {
    return CacheDataService::getPreloadedData(Methods::GET_GENERIC_CONTENT, CacheDataService::TEXT_INFO_SLUG);
}

WelcomeScreenSI::WelcomeScreenSI(CopySource copy) : SequenceItem(ID), _copy(std::move(copy)) {
    // The dialog controller exists before any step starts.
    if (auto* screen = roles().screen) screen->initModals();
}

void WelcomeScreenSI::start() {
    SequenceItem::start();
    auto page = _copy ? _copy() : nullptr;
    auto definitions = page ? dialogDefinitions(*page) : std::nullopt;
    if (!definitions) {
        if (!story::SystemUtils::isFbSimulator())
            CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL,
                                          {{"id", ERROR_MISC_ID}, {"message", MISSING_COPY_MESSAGE}, {"showNow", true}});
        // Start-up halts here: the step never completes. The other steps that
        // wait for nothing still run, so the error shows over the background.
        runtime::logLine(std::string("[ WelcomeScreenSI ] ") + MISSING_COPY_MESSAGE);
        return;
    }
    ModalAndCopyDTO::setModalInfo(*definitions);
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", OB_WELCOME_LANDING_ID}, {"showNow", true}});
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER);
    complete();
}

void WelcomeScreenSI::destroy() {}

}  // namespace core
