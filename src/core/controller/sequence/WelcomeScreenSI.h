#pragma once
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Takes the dialog copy from the data cache, opens the welcome dialog and
// shows the loader; halts start-up when the copy is missing.
class WelcomeScreenSI : public SequenceItem {
public:
    static constexpr const char* ID = "WELCOME_SCREEN";

    // The cached "text-info-v8" page of "getgenericcontent", or nullptr.
    using CopySource = std::function<std::shared_ptr<nlohmann::ordered_json>()>;
    static std::shared_ptr<nlohmann::ordered_json> preloadedDialogCopy();
    explicit WelcomeScreenSI(CopySource copy = preloadedDialogCopy);
    void start() override;
    void destroy() override;

    static constexpr const char* MISSING_COPY_MESSAGE = "Empty/missing cache data (modal info) when not testing.";
    // The dialogs it opens (ModalIds).
    static constexpr const char* ERROR_MISC_ID = "ERROR_MISC_ID";
    static constexpr const char* OB_WELCOME_LANDING_ID = "OB_WELCOME_LANDING_ID";

private:
    CopySource _copy;
};

}  // namespace core
