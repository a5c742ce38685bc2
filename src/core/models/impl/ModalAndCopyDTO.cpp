/*
 * Keeps the dialog copy in force and rebuilds it when its sources change. getModalData runs
 * rebuildCheck, which compares the cached page's text plus the onboarding configuration with those
 * of the last rebuild. On a difference parseCopyText checks the text, store merges it over the
 * rows of ModalsInfo::makeData, and OnboardingInfo::setData then works on that table. All state
 * sits in one static Store, and a text that fails to parse leaves the earlier table in place.
 */
#include "core/models/impl/ModalAndCopyDTO.h"

#include "core/models/enum/MiscTextIds.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalsInfo.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "core/settings/AppConfig.h"
#include "core/utils/HtmlTextUtil.h"
#include "runtime/core/Log.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

struct Store {
    // Empty until the first store, which is what dataSet reports.
    std::optional<Json> table;
    Json nonModal = Json::object();
    std::string builtFrom;
    ModalItemList sequence;
};

Store& state() {
    static Store s;
    return s;
}

// Present: not null, false, 0 or "".
bool present(const Json& v) { return !ModalData::falseLike(v); }

// False for two plain values, so merge replaces those instead of descending.
bool sameKind(const Json& a, const Json& b) { return (a.is_object() && b.is_object()) || (a.is_array() && b.is_array()); }

}  // namespace

void ModalAndCopyDTO::merge(Json& target, const Json& source) {
    if (target.is_object() && source.is_object()) {
        for (auto it = source.begin(); it != source.end(); ++it) {
            auto found = target.find(it.key());
            // A null value fails sameKind and so overwrites the entry; that is how a null row
            // drops a built-in one.
            if (found != target.end() && present(*found) && sameKind(*found, it.value())) merge(*found, it.value());
            else target[it.key()] = it.value();
        }
    } else if (target.is_array() && source.is_array()) {
        for (std::size_t i = 0; i < source.size(); ++i) {
            const Json& v = source[i];
            // [null, null, "Hi"] changes index 2 alone. An index past the end first pads with
            // nulls: index 3 in a list of one grows it to four.
            if (v.is_null()) continue;
            while (target.size() <= i) target.push_back(nullptr);
            if (sameKind(target[i], v)) merge(target[i], v);
            else target[i] = v;
        }
    }
}

std::optional<Json> ModalAndCopyDTO::parseCopyText(const std::string& text) {
    if (text.size() > MAX_COPY_BYTES) {
        runtime::logLine("[ ModalAndCopyDTO ] dialog copy too large, not applied");
        return std::nullopt;
    }
    // The callback can only refuse a value, so this flag keeps the reason for the log; once set,
    // later events are refused too.
    bool tooDeep = false;
    Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_COPY_DEPTH) tooDeep = true;
        return !tooDeep;
    };
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    Json parsed = Json::parse(text, limit, false);
    if (tooDeep) {
        runtime::logLine("[ ModalAndCopyDTO ] dialog copy nested too deeply, not applied");
        return std::nullopt;
    }
    if (parsed.is_discarded() || !parsed.is_object()) {
        runtime::logLine("[ ModalAndCopyDTO ] dialog copy is not a JSON object, not applied");
        return std::nullopt;
    }
    return parsed;
}

void ModalAndCopyDTO::store(const Json& copy) {
    auto& s = state();
    // The non-modal copy must be in place before makeData below, which reads colours and link
    // texts from it.
    auto misc = copy.find(MiscTextIds::ID);
    s.nonModal = misc != copy.end() && misc->is_object() ? *misc : Json::object();
    // Number words (the parental gate's) come from this copy; installing the lookup drops the old list.
    HtmlTextUtil::setCopyLookup([](const std::string& key) -> std::optional<std::string> { return getNonModalData(key); });
    Json table = ModalsInfo::makeData();
    auto rows = copy.find(ModalIds::ID);
    if (rows != copy.end() && rows->is_object()) {
        for (auto it = rows->begin(); it != rows->end(); ++it) {
            // A row must be a list (or null, which drops the built-in row); anything else is skipped.
            if (!it->is_array() && !it->is_null()) {
                runtime::logLine("[ ModalAndCopyDTO ] skipped malformed dialog copy for '" + it.key() + "'");
                continue;
            }
            // Wrapped in an object so that a null row reaches the key-by-key rule; merged
            // directly, null would change nothing.
            Json one = Json::object();
            one[it.key()] = it.value();
            merge(table, one);
        }
    }
    s.table = std::move(table);
    auto sheets = copy.find(AppConfig::formFactorIsSmall() ? ModalIds::CSS_SFF_ID : ModalIds::CSS_LFF_ID);
    // Without sheets for this form factor the helper keeps those it has.
    if (sheets != copy.end()) HtmlTextUtil::setCssInfo(*sheets);
}

void ModalAndCopyDTO::setModalInfo(const Json& copy) {
    if (!copy.is_object()) return;
    // A table stored from outside lacks the onboarding rows, so the next lookup rebuilds.
    state().builtFrom.clear();
    store(copy);
}

void ModalAndCopyDTO::rebuildCheck() {
    auto& s = state();
    if (auto page = CacheDataService::getPreloadedData(Methods::GET_GENERIC_CONTENT, CacheDataService::TEXT_INFO_SLUG);
        page && page->is_object()) {
        auto content = page->find("content");
        std::string text;
        if (content != page->end() && content->is_string()) text = content->get<std::string>();
        else if (content != page->end() && content->is_object()) text = content->dump();
        const auto config = OnboardingInfo::getOnboardingInfo();
        // Never empty, as a missing configuration adds "null"; so it always differs from a cleared
        // builtFrom.
        const std::string combined = text + (config ? config->dump() : std::string("null"));
        if (combined != s.builtFrom) {
            // Recorded before parsing, so a broken text is tried and logged once, not on each
            // lookup.
            s.builtFrom = combined;
            auto parsed = parseCopyText(text);
            if (parsed) store(*parsed);
            // Without a configuration the sequence of the last rebuild stays.
            if (config && s.table) s.sequence = OnboardingInfo::setData(*s.table, *config);
        }
    }
}

std::optional<ModalData> ModalAndCopyDTO::getModalData(const std::string& id) {
    rebuildCheck();
    auto& s = state();
    if (!s.table) return std::nullopt;
    auto row = s.table->find(id);
    return ModalData(row != s.table->end() ? *row : Json());
}

// Runs no rebuild check, because makeData calls it in the middle of store.
std::string ModalAndCopyDTO::getNonModalData(const std::string& key) {
    auto& copy = state().nonModal;
    auto it = copy.find(key);
    return it != copy.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ModalItemList ModalAndCopyDTO::onboadingModalIdSequence() { return state().sequence; }

std::optional<ModalAndCopyDTO::Json> ModalAndCopyDTO::getOnboardingInfo() { return OnboardingInfo::getOnboardingInfo(); }

bool ModalAndCopyDTO::dataSet() { return state().table.has_value(); }

bool ModalAndCopyDTO::isOnboardingScreen(const std::string& name) {
    // Capitals are skipped too: "3_ob-x" stops at index 2 and matches, "OB-x" stops at "x" and
    // does not.
    std::size_t i = 0;
    while (i < name.size() && !(name[i] >= 'a' && name[i] <= 'z')) ++i;
    return name.compare(i, 3, "ob-") == 0;
}

// The lookup and sheets given to HtmlTextUtil stay installed.
void ModalAndCopyDTO::clear() { state() = Store{}; }

}  // namespace core
