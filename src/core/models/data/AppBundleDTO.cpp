/*
 * Turns one configuration object into the app's image addresses, arrow colour, page layouts and
 * reporting settings. setData() fills the fields from the default bundle first and then lays the
 * special bundle over them while its end date is still ahead, so the order of the two passes
 * decides which value wins. The form-factor getters choose between the stored small and large
 * variants at each call.
 */
#include "core/models/data/AppBundleDTO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/AppRoot.h"
#include "core/settings/AppConfig.h"
#include "runtime/core/Clock.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

namespace {
// Folds a non-object, a missing key and a JSON null into nullptr. The result points into o, so o
// must outlive it.
const AppBundleDTO::Json* member(const AppBundleDTO::Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}
// The bundle's "layouts" text parsed within limits; null when it is not JSON.
AppBundleDTO::Json parseLayouts(const AppBundleDTO::Json& bundle) {
    const auto* text = member(bundle, "layouts");
    if (!text || !text->is_string() || text->get_ref<const std::string&>().size() > AppBundleDTO::MAX_LAYOUTS_BYTES)
        return nullptr;
    // A false return from the callback only discards that value and parsing goes on, so the flag
    // is what rejects the whole text once any depth exceeds 64.
    bool tooDeep = false;
    auto parsed = AppBundleDTO::Json::parse(
        text->get_ref<const std::string&>(),
        [&](int d, AppBundleDTO::Json::parse_event_t, AppBundleDTO::Json&) {
            if (d > 64) tooDeep = true;
            return !tooDeep;
        },
        false);
    return tooDeep || parsed.is_discarded() ? AppBundleDTO::Json() : parsed;
}
}  // namespace

AppBundleDTO::AppBundleDTO(const Json* config) {
    if (!config) return;
    setData(*config);
    _dataSet = true;
}

const std::string& AppBundleDTO::homeScreenBgImageUrl() const {
    return AppConfig::formFactorIsSmall() ? _homeBgSmall : _homeBgLarge;
}
const AppBundleDTO::Json& AppBundleDTO::homePageLayouts() const {
    return AppConfig::formFactorIsSmall() ? _homeLayoutsSmall : _homeLayouts;
}
const AppBundleDTO::Json& AppBundleDTO::categoryPageLayouts() const {
    return AppConfig::formFactorIsSmall() ? _categoryLayoutsSmall : _categoryLayouts;
}

namespace {

// A Unix time in whole seconds, past 2038 too; what is not a finite number is 0.
std::int64_t wholeSeconds(const AppBundleDTO::Json& value) {
    // Capped first, since a larger unsigned value would turn negative in the cast and make a
    // far-off end date look past.
    if (value.is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX));
    if (value.is_number_integer()) return value.get<std::int64_t>();
    const double v = std::trunc(ObjectUtils::toNumber(value));
    if (!std::isfinite(v)) return 0;
    // Converting a double outside the integer's range is undefined, and the limit of 2^63 is about
    // 9.22e18.
    constexpr double limit = 9.2e18;  // inside the 64-bit range
    return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

}  // namespace

void AppBundleDTO::setData(const Json& config) {
    if (!config.is_object()) return;
    const Json* special = member(config, "special_bundle");
    std::int64_t end = 0;
    if (special && special->is_object()) end = wholeSeconds(special->value("end_date", Json()));
    // The end second itself is excluded: with an end_date of 1000 the bundle is active at 999 and
    // over at 1000. A missing date leaves end at 0, which counts as over.
    _specialBundleActive = static_cast<std::int64_t>(clock().wallMs() / 1000) < end;

    const Json* couchbase = member(config, "Couchbase");
    // Accepts true or a value that converts to 1; a 2 leaves reporting off.
    _reportingOn = couchbase && (couchbase->is_boolean() ? couchbase->get<bool>() : ObjectUtils::toNumber(*couchbase) == 1);
    _reportingURL = ObjectUtils::toText(config.value("reportingURL", Json()));
    if (_reportingURL.empty()) _reportingOn = false;
    _cbs = ObjectUtils::toText(config.value("cbs", Json()));

    static const Json none = Json::object();
    const Json* def = member(config, "default_bundle");
    const Json& bundle = def && def->is_object() ? *def : none;
    struct Asset {
        const char* key;
        std::string* field;
    };
    const Asset assets[] = {{"app_bg_image", &appBgImageUrl},
                            {"home_screen_lff_bg_image", &_homeBgLarge},
                            {"home_screen_sff_bg_image", &_homeBgSmall},
                            {"promo_board_icon", &promoBoardIconUrl}};
    // An assets object here overwrites all four fields, even for keys it lacks.
    if (const Json* a = member(bundle, "assets"); a && a->is_object())
        for (const auto& asset : assets) *asset.field = ObjectUtils::toText(a->value(asset.key, Json()));
    const Json* colour = member(bundle, "navbar_arrows_color");
    navBarArrowsColor = colour ? ObjectUtils::toText(*colour) : NAVBAR_ARROWS_COLOR;

    struct Table {
        const char* key;
        Json* field;
    };
    const Table tables[] = {{HOME_PAGE_LAYOUTS, &_homeLayouts},
                            {HOME_PAGE_LAYOUTS_SMALL, &_homeLayoutsSmall},
                            {CATEGORY_PAGE_LAYOUTS, &_categoryLayouts},
                            {CATEGORY_PAGE_LAYOUTS_SMALL, &_categoryLayoutsSmall}};
    // Held in a local because member() returns pointers into it; a table it lacks keeps its field
    // as it was.
    const Json layouts = parseLayouts(bundle);
    for (const auto& t : tables)
        if (const Json* m = member(layouts, t.key)) *t.field = *m;

    if (!_specialBundleActive) return;
    if (const Json* a = member(*special, "assets"); a && a->is_object())
        for (const auto& asset : assets) {
            std::string value = ObjectUtils::toText(a->value(asset.key, Json()));
            // An empty text keeps the default bundle's image.
            if (!value.empty()) *asset.field = value;
        }
    const Json* specialColour = member(*special, "navbar_arrows_color");
    // With a default of "red", a special bundle without the key gives the built-in colour, an
    // empty text keeps "red", and "blue" gives "blue".
    if (!specialColour)
        navBarArrowsColor = NAVBAR_ARROWS_COLOR;
    else if (std::string c = ObjectUtils::toText(*specialColour); !c.empty())
        navBarArrowsColor = c;
    const Json specialLayouts = parseLayouts(*special);
    // Tables are replaced whole, not merged; unreadable layouts parse to null and leave the
    // default ones in place.
    for (const auto& t : tables)
        if (const Json* m = member(specialLayouts, t.key)) *t.field = *m;
}

}  // namespace core
