#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

// Base of the app's data-object records. A record names its properties in
// propList(); from that list alone it fills itself from a plain object
// (setData) and turns itself back into one (getObject). Without reflection,
// each record also declares its properties (declareProperties), binding each
// name to a field; propList() may only name declared properties.
class BaseDO {
public:
    BaseDO() = default;
    virtual ~BaseDO() = default;
    BaseDO(const BaseDO&) = default;
    BaseDO& operator=(const BaseDO&) = default;

    // Fills the record from a plain object (see the .cpp for the rules).
    // Throws std::runtime_error for a propList name that is not declared.
    virtual void setData(const nlohmann::ordered_json& source);
    // One key per propList name, in list order.
    virtual nlohmann::ordered_json getObject() const;

protected:
    // The declared properties of a record, bound to one object's fields.
    class Properties {
    public:
        template <class T>
        void add(const std::string& name, T& field) {
            Property p;
            p.name = name;
            if constexpr (std::is_base_of_v<BaseDO, T>) {
                p.nested = &field;
            } else {
                p.get = [&field] { return nlohmann::ordered_json(field); };
                p.set = [&field](const nlohmann::ordered_json& v) { assign(field, v); };
            }
            _list.push_back(std::move(p));
        }

    private:
        friend class BaseDO;
        struct Property {
            std::string name;
            std::function<nlohmann::ordered_json()> get;
            std::function<void(const nlohmann::ordered_json&)> set;
            BaseDO* nested = nullptr;
        };
        const Property* find(const std::string& name) const {
            for (auto& p : _list)
                if (p.name == name) return &p;
            return nullptr;
        }
        // Converts as the platform converts on assignment; a value that does
        // not convert leaves the field as it was.
        template <class T>
        static void assign(T& field, const nlohmann::ordered_json& v) {
            if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
                field = v;
            } else if constexpr (std::is_same_v<T, bool>) {
                field = v.is_boolean() ? v.get<bool>() : v.is_number() ? v.get<double>() != 0
                                                       : v.is_string() ? !v.get<std::string>().empty()
                                                                       : !v.is_null();
            } else if constexpr (std::is_integral_v<T>) {
                if (v.is_number()) field = static_cast<T>(v.get<double>());  // a fraction is dropped
                else if (v.is_boolean()) field = v.get<bool>() ? 1 : 0;
            } else if constexpr (std::is_floating_point_v<T>) {
                if (v.is_number()) field = v.get<T>();
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (v.is_string()) field = v.get<std::string>();
                else if (v.is_null()) field.clear();
                else field = v.dump();
            } else {
                field = v.get<T>();
            }
        }
        std::vector<Property> _list;
    };

    // The names of the record's properties: a base's names first.
    virtual std::vector<std::string> propList() const { return {}; }
    // Binds every property the record declares, its bases' included.
    virtual void declareProperties(Properties& props) {}

private:
    Properties properties() const;
};

}  // namespace core
