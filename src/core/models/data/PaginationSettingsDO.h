#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/models/data/BaseDO.h"

namespace core {

// How page dots look: size and spacing at scale 1, the large form factor's
// scale, the opacities of the current and the other dots, and their colour.
class PaginationSettingsDO : public BaseDO {
public:
    PaginationSettingsDO() = default;
    explicit PaginationSettingsDO(const nlohmann::ordered_json& source) { setData(source); }

    double lffScale = 0.7;
    double sffSpacer = 32;
    double sffRadius = 10;
    double activeAlpha = 1;
    double inactiveAlpha = 0.3;
    // The book's dark purple: white dots vanish on the pale page colours.
    std::uint32_t color = 0x4B2A7B;

protected:
    std::vector<std::string> propList() const override {
        return {"lffScale", "sffSpacer", "sffRadius", "activeAlpha", "inactiveAlpha", "color"};
    }
    void declareProperties(Properties& props) override {
        props.add("lffScale", lffScale);
        props.add("sffSpacer", sffSpacer);
        props.add("sffRadius", sffRadius);
        props.add("activeAlpha", activeAlpha);
        props.add("inactiveAlpha", inactiveAlpha);
        props.add("color", color);
    }
};

}  // namespace core
