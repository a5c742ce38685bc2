/*
 * Moves values between JSON and a record's fields through a table of name-to-field bindings. Both
 * directions walk propList(), so its order decides the order of reading and writing.
 */
#include "core/models/data/BaseDO.h"

#include <stdexcept>

namespace core {

BaseDO::Properties BaseDO::properties() const {
    Properties props;
    // Binding needs the fields themselves; reading does not change them.
    const_cast<BaseDO*>(this)->declareProperties(props);
    // The bindings refer to this object's own fields, so they are built afresh for each call and
    // must not outlive it.
    return props;
}

void BaseDO::setData(const nlohmann::ordered_json& source) {
    const auto names = propList();
    const auto props = properties();
    for (const auto& name : names) {
        const auto* p = props.find(name);
        if (!p) {
            std::string joined;
            for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? "," : "") + names[i];
            throw std::runtime_error("property in propList is not a property of this object: [" + joined + "] \"" +
                                     name + "\"");
        }
        // Checked after the name lookup, so an undeclared name throws even for a null source. A
        // missing key leaves its field unchanged.
        if (!source.is_object()) continue;
        auto it = source.find(name);
        if (it == source.end()) continue;
        if (p->nested) p->nested->setData(*it);
        else p->set(*it);
    }
}

nlohmann::ordered_json BaseDO::getObject() const {
    auto out = nlohmann::ordered_json::object();
    const auto props = properties();
    for (const auto& name : propList()) {
        const auto* p = props.find(name);
        if (!p) continue;
        out[name] = p->nested ? p->nested->getObject() : p->get();
    }
    return out;
}

}  // namespace core
