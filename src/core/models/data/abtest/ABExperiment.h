#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/models/data/abtest/ABExperimentDO.h"
#include "core/models/data/abtest/ABVariationDO.h"
#include "core/models/services/CacheDataService.h"

namespace core {

// One A/B experiment the app takes part in. It gives this installation one
// variation of the definition, kept across launches in the "settings"
// store, and registers it with product analytics. Subclasses say where the
// choice is kept, what is registered and what data the variation brings.
class ABExperiment : public CacheDataService {
public:
    using ReadyFunc = std::function<void()>;
    // Draws r from [0, 1); replaceable for tests.
    using Random = std::function<double()>;

    static constexpr const char* SETTINGS_STORE = "settings";
    static constexpr const char* FORCE_SETTING_PREFIX = "abtest.";

    ABExperiment(ABExperimentDO definition, ReadyFunc ready);
    ~ABExperiment() override;

    // Chooses the variation and gets the experiment ready; call once, right
    // after construction.
    virtual void start();

    int variationID() const { return _variation ? _variation->variationID : 0; }
    std::optional<std::string> alias() const;
    const ABExperimentDO& definition() const { return _definition; }
    const std::optional<ABVariationDO>& variation() const { return _variation; }

    // Fetches the data of the chosen variation; the callback gets it or nullptr.
    void loadData(DataCallback callback);
    // Chooses, stores and registers the variation when 1 <= number <= N.
    void setVariation(int number);

    // The variation number a draw r gives among n variations.
    static int drawVariation(double r, int n);
    static void setRandom(Random random);

protected:
    // The saved choice (read) and storing one (write); the base keeps none.
    virtual std::optional<ABVariationDO> settingsObject() const { return std::nullopt; }
    virtual void setSettingsObject(const ABVariationDO& variation) {}
    virtual void registerSuperProperties(int variationID) {}
    virtual void processResponse(const DataPtr& data) {}

    // The saved choice under a key of the settings store.
    static std::optional<ABVariationDO> readSaved(const std::string& key);
    static void writeSaved(const std::string& key, const ABVariationDO& variation);

    void chooseVariation();
    void ready();

    ABExperimentDO _definition;
    std::optional<ABVariationDO> _variation;

private:
    ReadyFunc _ready;
    DataCallback _loadCallback;
    static Random& random();
};

}  // namespace core
