/*
 * Turns a launch address into a target for the book and applies it once the book can take it. The
 * address comes from the invoke source, parseLink cuts the known keys out of its query, and
 * handleLink writes the target into the page info shared through BookPages. The static pending
 * flag then holds the link until applyCheck finds the book showing, nothing animating and a target
 * type set. That check runs right after a link and again on each APP_ANIMATING_CHANGED, while
 * PENDING_DEEP_LINK takes the separate start-up path.
 */
#include "core/controller/DeepLinkController.h"

#include "runtime/core/ClassState.h"
#include "core/Main.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/BookView.h"
#include "core/models/data/PageInfo.h"
#include "core/view/holders/components/BookPages.h"
#include "runtime/core/InvokeEvent.h"
#include "runtime/core/InvokeSource.h"
#include "runtime/core/Log.h"
#include "runtime/text/Utf16Map.h"

namespace core {

namespace {

using runtime::Listener;

constexpr const char* LOG_TAG = "[ DeepLinkController ] ";

bool hasControlCharacters(std::string_view text) {
    // The bytes are read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// A slug of a link goes on to the catalogue and, through it, into folder
// names; only known keys with clean values pass.
bool isKnownKey(const std::string& key) {
    // The comparison is exact and case-sensitive, so "Story_Slug" is dropped like an unknown key.
    return key == DeepLinkController::STORY_SLUG || key == DeepLinkController::CATEGORY_SLUG ||
           key == DeepLinkController::MODAL_ID;
}

void logLine(const std::string& line) { runtime::logLine(LOG_TAG + line); }

}  // namespace

bool DeepLinkController::_pending = false;

namespace {
// Set by the first deep-link controller; a test's root puts it back.
runtime::ClassState classState{"DeepLinkController class state", &DeepLinkController::resetClassState};
}  // namespace

void DeepLinkController::resetClassState() {
    classState.cleared();
    _pending = false;
}

DeepLinkController::DeepLinkController() {
    classState.set();
    // Without an invoke source nothing is listened to here; handleLaunchArguments can still be
    // called directly.
    if (auto* source = runtime::InvokeSource::current())
        source->listen(Listener::member(this, &DeepLinkController::onInvoke));
    CoreEventDispatcher::addEventListener(AppEvents::PENDING_DEEP_LINK,
                                          Listener::member(this, &DeepLinkController::onPendingDeepLink));
    CoreEventDispatcher::addEventListener(AppEvents::APP_ANIMATING_CHANGED,
                                          Listener::member(this, &DeepLinkController::onAppAnimatingChanged));
}

DeepLinkController::~DeepLinkController() { destroy(); }

void DeepLinkController::destroy() {
    // The destructor calls this again after an explicit destroy(), and the flag turns the second
    // call into a no-op. The pending flag is left alone.
    if (_destroyed) return;
    _destroyed = true;
    // These removals mirror the constructor's three subscriptions, with the same object and method
    // each; a listener added there needs its removal here.
    if (auto* source = runtime::InvokeSource::current()) source->unlisten(Listener::member(this, &DeepLinkController::onInvoke));
    CoreEventDispatcher::removeEventListener(AppEvents::PENDING_DEEP_LINK,
                                             Listener::member(this, &DeepLinkController::onPendingDeepLink));
    CoreEventDispatcher::removeEventListener(AppEvents::APP_ANIMATING_CHANGED,
                                             Listener::member(this, &DeepLinkController::onAppAnimatingChanged));
}

// Example: "x?story_slug=a&foo=1&story_slug=b=c" gives one entry, story_slug = "b". A query with
// no known key, such as "x?foo=1", is a success with an empty map, not a failure. `error` is
// written only on failure.
std::optional<DeepLinkController::Query> DeepLinkController::parseLink(const std::string& address, std::string* error) {
    auto fail = [&](const char* reason) -> std::optional<Query> {
        if (error) *error = reason;
        return std::nullopt;
    };
    // The limit counts bytes, and exactly MAX_LINK_LENGTH bytes still pass.
    if (address.size() > MAX_LINK_LENGTH) return fail("link too long");
    auto start = address.find('?');
    if (start == std::string::npos) return fail("no query");
    std::string_view query(address);
    query = query.substr(start + 1);
    query = query.substr(0, query.find('?'));
    if (query.empty()) return fail("empty query");

    // Keys and values are used as written: no percent-decoding, "+" stays
    // "+", so a slug with escapes is looked up with its escapes in it.
    Query values;
    std::size_t from = 0;
    // `from` may equal the size after a trailing "&"; that round reads an empty pair, whose empty
    // key is dropped. The last pair sets `from` to size + 1, which ends the loop.
    while (from <= query.size()) {
        auto amp = query.find('&', from);
        auto pair = query.substr(from, amp == std::string_view::npos ? std::string_view::npos : amp - from);
        from = amp == std::string_view::npos ? query.size() + 1 : amp + 1;
        auto eq = pair.find('=');
        // Without "=" the whole pair is the key and its value is empty, so
        // "story_slug=a&story_slug" ends with an empty slug.
        std::string key(pair.substr(0, eq));
        std::string_view rawValue;
        if (eq != std::string_view::npos) {
            rawValue = pair.substr(eq + 1);
            rawValue = rawValue.substr(0, rawValue.find('='));  // pieces after a second "=" are dropped
        }
        std::string value(rawValue);
        // Checked before the key is looked up, so a bad byte in an unknown pair refuses the whole
        // link too.
        if (hasControlCharacters(key) || hasControlCharacters(value)) return fail("control character");
        // A slug goes on as text (JSON, paths).
        if (!runtime::Utf16Map::isValid(key) || !runtime::Utf16Map::isValid(value)) return fail("not UTF-8");
        if (isKnownKey(key)) values[key] = value;  // a later pair replaces an earlier one
    }
    return values;
}

void DeepLinkController::onInvoke(runtime::InvokeEvent& event) { handleLaunchArguments(event.arguments()); }

void DeepLinkController::handleLaunchArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    std::string error;
    auto query = parseLink(arguments.front(), &error);
    // A refused address leaves the slug, the target page and the pending flag of an earlier link
    // as they were.
    if (!query) {
        logLine("ignoring launch link (" + error + ")");
        return;
    }
    handleLink(*query);
}

// A story wins over a category, and a category over a dialog. An empty value counts as absent: an
// empty story_slug beside category_slug=x opens the category.
void DeepLinkController::handleLink(const Query& query) {
    auto value = [&](const char* key) {
        auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    };
    auto& page = BookPages::pageInfo();
    // The kind follows the latest link: a page link after a dialog link opens the page.
    if (auto story = value(STORY_SLUG); !story.empty()) {
        _slugType = STORY_SLUG;
        _slug = story;
        // The reset must come before the type and slug are filled in, or it would undo them.
        page.reset();
        page.type = ViewManager::MODE_STORY;
        page.slug = story;
    } else if (auto category = value(CATEGORY_SLUG); !category.empty()) {
        _slugType = CATEGORY_SLUG;
        _slug = category;
        page.reset();
        page.type = ViewManager::MODE_CATEGORY;
        page.slug = category;
    } else {
        // A link without any usable key lands here as well, with an empty slug.
        _slugType = MODAL_ID;
        _slug = value(MODAL_ID);
        if (!_slug.empty()) {
            // With the book up, the error dialog is shown at once and the method returns, so
            // neither the target page nor the pending flag changes.
            if (BookView::INITIALIZED) {
                CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL,
                                              {{"id", ERROR_DEEP_LINK}, {"closeOpen", true}, {"clearStack", true}});
                return;
            }
            _pending = true;
        }
    }
    CoreEventDispatcher::dispatch(ModalEvents::CLOSE_ALL_MODALS);
    _pending = true;
    applyCheck();
}

void DeepLinkController::applyCheck() {
    if (!_pending || !ViewModes::inBook() || ViewManager::animating()) return;
    // A dialog link sets no page type, so without an earlier target the flag stays set and nothing
    // is applied.
    if (BookPages::pageInfo().type.empty()) return;
    // Cleared before the mode changes, so that an animation event raised during the change finds
    // nothing left to apply.
    _pending = false;
    ViewManager::setViewMode();
}

void DeepLinkController::onAppAnimatingChanged() { applyCheck(); }

void DeepLinkController::onPendingDeepLink() {
    // The type is that of this controller's latest link; with no link yet it is empty and the
    // transition to the intro is taken.
    if (_slugType == MODAL_ID) {
        if (Main::viewManager) Main::viewManager->initModals();
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", ERROR_DEEP_LINK},
                                                                {"closeOpen", true},
                                                                {"clearStack", true},
                                                                {"showNow", true}});
    } else {
        CoreEventDispatcher::dispatch(ModalEvents::TRANSITION_TO_INTRO, {{"fadeTime", 1}}, 0.01);
    }
}

}  // namespace core
