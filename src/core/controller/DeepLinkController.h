#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/service/IService.h"

namespace runtime {
class InvokeEvent;
}

namespace core {

class GenericDataEvent;

// Opens the book on a story's or a category's page when the app is launched
// with a link whose query names "story_slug" or "category_slug"; a link that
// names a dialog ("modal_id") ends in the deep-link error dialog. The target
// goes into the book's target page and is applied as soon as the book shows
// and nothing animates; a link that arrives during start-up waits for the
// book to open. One controller per run of start-up.
class DeepLinkController : public IService {
public:
    static constexpr const char* STORY_SLUG = "story_slug";
    static constexpr const char* CATEGORY_SLUG = "category_slug";
    static constexpr const char* MODAL_ID = "modal_id";
    static constexpr const char* ERROR_DEEP_LINK = "ERROR_DEEP_LINK";
    // Longer launch addresses are refused unread.
    static constexpr std::size_t MAX_LINK_LENGTH = 2048;

    using Query = std::map<std::string, std::string>;

    // Listens for launch addresses and for the start-up's pending-link check.
    DeepLinkController();
    ~DeepLinkController() override;

    // A link waits to be applied; survives the controller.
    static bool deepLinkPending() { return _pending; }
    // Forgets a waiting link (tests: a fresh process).
    static void resetClassState();

    // The known keys of a launch address's query, as written; none when the
    // address has no query or is malformed (with the reason in `error`).
    static std::optional<Query> parseLink(const std::string& address, std::string* error = nullptr);

    // The launch arguments, the address first.
    void handleLaunchArguments(const std::vector<std::string>& arguments);
    // A parsed link's known keys.
    void handleLink(const Query& query);

    void destroy() override;

    const std::string& slug() const { return _slug; }
    const std::string& slugType() const { return _slugType; }

private:
    void onInvoke(runtime::InvokeEvent& event);
    void onPendingDeepLink();
    void onAppAnimatingChanged();
    void applyCheck();

    static bool _pending;
    std::string _slug;
    std::string _slugType;
    bool _destroyed = false;
};

}  // namespace core
