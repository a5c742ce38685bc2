#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace story {

// A page variable: set by taps and components, read back into clip names,
// sound ids and text-box names.
class VarModel {
public:
    static constexpr const char* VAR_PREFIX = "VAR_";

    explicit VarModel(const nlohmann::ordered_json& data);
    VarModel(std::string name, std::string value) : _name(std::move(name)), _value(std::move(value)) {}

    const std::string& name() const { return _name; }
    const std::string& value() const { return _value; }
    void setValue(std::string v) { _value = std::move(v); }

    // "VAR_" + name + "_" + value.
    std::string getFileName() const { return VAR_PREFIX + getFileNameNoPrefix(); }
    std::string getFileNameNoPrefix() const { return _name + "_" + _value; }

private:
    std::string _name;
    std::string _value;
};

}  // namespace story
