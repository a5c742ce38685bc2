/*
 * Settles which variation of an experiment this installation gets. chooseVariation() tries a
 * forced setting, then the saved choice, then a random draw, and the first that applies wins. The
 * subclass hooks supply the storage and the analytics, so the base alone remembers nothing between
 * launches. loadData() needs a variation and therefore comes after the choice.
 */
#include "core/models/data/abtest/ABExperiment.h"

#include <cmath>
#include <random>

#include "core/models/services/enum/Methods.h"
#include "core/settings/Settings.h"
#include "runtime/core/Log.h"
#include "runtime/store/SharedObject.h"

namespace core {

// One source shared by all experiments; while it is empty, chooseVariation() uses its own engine.
ABExperiment::Random& ABExperiment::random() {
    static Random r;
    return r;
}

void ABExperiment::setRandom(Random r) { random() = std::move(r); }

// The choice is left to start(): during construction a virtual call would reach the empty base
// hooks, not the subclass's storage.
ABExperiment::ABExperiment(ABExperimentDO definition, ReadyFunc ready)
    : _definition(std::move(definition)), _ready(std::move(ready)) {
    init();
}

ABExperiment::~ABExperiment() = default;

// The base does not call ready(); a subclass that has to report must do so in its own start().
void ABExperiment::start() { chooseVariation(); }

std::optional<std::string> ABExperiment::alias() const {
    if (!_variation) return std::nullopt;
    return _variation->alias;
}

// For r in [0, 1) spread runs from 100000 to 999999. With r = 0.5 and n = 3 it is 550000, the
// remainder is 1 and the result 2. No variations give 0, which setVariation() ignores.
int ABExperiment::drawVariation(double r, int n) {
    if (n <= 0) return 0;
    const long long spread = static_cast<long long>(std::floor(r * 900000)) + 100000;
    return static_cast<int>(spread % n) + 1;
}

void ABExperiment::chooseVariation() {
    // A setting "abtest.<var_name>" (a variation's alias or number) fixes the
    // arm, for trying each arm by hand and in the end-to-end runs.
    if (const std::string forced = Settings::get(FORCE_SETTING_PREFIX + _definition.var_name, ""); !forced.empty()) {
        const int n = _definition.numVariations();
        for (int i = 1; i <= n; ++i) {
            if ((*_definition.variations)[static_cast<std::size_t>(i - 1)] == forced || std::to_string(i) == forced) {
                // The forced arm is stored like a drawn one, so it stays the saved choice after
                // the setting is removed.
                setVariation(i);
                return;
            }
        }
        // An unknown name is only logged, and the usual choice follows.
        runtime::logLine("[ ABExperiment ] no variation \"" + forced + "\" in " + _definition.var_name);
    }
    if (auto saved = settingsObject();
        saved && saved->experiment_name == _definition.experiment_name && saved->platform == _definition.platform) {
        // A kept choice stays in force even when the definition now has fewer variations.
        _variation = saved;
        // setVariation() would not do here: it refuses a saved number 4 once only 3 variations are
        // left.
        registerSuperProperties(saved->variationID);
        return;
    }
    const int n = _definition.numVariations();
    // Without variations nothing is chosen: alias() stays empty and variationID() is 0.
    if (n == 0) return;
    double r;
    if (random()) {
        r = random()();
    } else {
        static std::mt19937_64 engine{std::random_device{}()};
        r = std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }
    setVariation(drawVariation(r, n));
}

// A number out of range leaves the earlier choice untouched. _variation is set before the hooks
// run, so they can already read it.
void ABExperiment::setVariation(int number) {
    const int n = _definition.numVariations();
    if (number < 1 || number > n) return;
    ABVariationDO v;
    v.experiment_name = _definition.experiment_name;
    v.platform = _definition.platform;
    v.variationID = number;
    v.numVariations = n;
    v.slug = v.alias = (*_definition.variations)[static_cast<std::size_t>(number - 1)];
    _variation = v;
    setSettingsObject(v);
    registerSuperProperties(number);
}

void ABExperiment::loadData(DataCallback callback) {
    if (!_variation) {
        if (callback) callback(nullptr);
        return;
    }
    _loadCallback = std::move(callback);
    getData(
        [this](const DataPtr& data) {
            processResponse(data);
            // The member is emptied before the call, so a callback that starts another loadData()
            // does not lose the new callback.
            if (auto cb = std::exchange(_loadCallback, nullptr)) cb(data);
        },
        Methods::GET_ONBOARDING_CONFIG, true, _variation->alias, ALIAS_SUBTYPE);
}

void ABExperiment::ready() {
    // Calls a copy, so the function object outlives the experiment should the callback destroy it.
    if (auto fn = _ready) fn();
}

std::optional<ABVariationDO> ABExperiment::readSaved(const std::string& key) {
    auto store = runtime::SharedObject::getLocal(SETTINGS_STORE);
    // Text takes precedence: when it does not parse, the result is nullopt and the object form is
    // not tried.
    if (auto text = store->getText(key)) return ABVariationDO::fromJsonText(*text);
    if (auto object = store->getJson(key); object && object->is_object()) {
        ABVariationDO v;
        v.setDataByObject(*object);
        return v;
    }
    return std::nullopt;
}

void ABExperiment::writeSaved(const std::string& key, const ABVariationDO& variation) {
    auto store = runtime::SharedObject::getLocal(SETTINGS_STORE);
    store->set(key, variation.toJsonText());
    if (!store->flush()) runtime::logLine("[ ABExperiment ] the choice of " + variation.experiment_name + " was not written");
}

}  // namespace core
