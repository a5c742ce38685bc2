#pragma once
#include <string>
#include <vector>

#include "core/models/data/BaseDO.h"

namespace core {

// The child's reported age ("2" to "7") and gender ("girl" or "boy") as the
// kid-info dialog collects them.
class KidInfo : public BaseDO {
public:
    KidInfo() = default;
    explicit KidInfo(const nlohmann::ordered_json& source) { setData(source); }
    KidInfo(std::string age, std::string gender) : child_reported_age(std::move(age)), child_gender(std::move(gender)) {}

    std::string child_reported_age;
    std::string child_gender;

protected:
    std::vector<std::string> propList() const override { return {"child_reported_age", "child_gender"}; }
    void declareProperties(Properties& props) override {
        props.add("child_reported_age", child_reported_age);
        props.add("child_gender", child_gender);
    }
};

}  // namespace core
