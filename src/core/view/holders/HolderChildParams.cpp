/*
 * Turns the forms a child description may take (a class, a class id, JSON, or a class with info)
 * into one holder class and an optional info object. setData() does the whole conversion, for the
 * constructor too, and looks up text ids through ClassLookup on the way.
 */
#include "core/view/holders/HolderChildParams.h"

#include "core/view/holders/ClassLookup.h"

namespace core {

HolderChildParams::HolderChildParams(std::string name, ClassOrInfo value, ClickFunc clickFunc,
                                     std::shared_ptr<GenericDataEvent> clickEvent) {
    setData(std::move(name), std::move(value), std::move(clickFunc), std::move(clickEvent));
}

void HolderChildParams::setData(std::string name_, ClassOrInfo value, ClickFunc clickFunc_,
                                std::shared_ptr<GenericDataEvent> clickEvent_) {
    name = std::move(name_);
    // Cleared first because some branches below set neither field, and a reused record would
    // otherwise keep its previous class and info.
    clss = {};
    info.reset();
    using Kind = HolderClassOrInfo::Kind;
    switch (value._kind) {
        case Kind::None:
            break;
        case Kind::Class:
            clss = std::move(value._clss);
            break;
        case Kind::ClassId:
            clss = ClassLookup::lookupHolder(value._classId);
            break;
        case Kind::ClassAndInfo:
            clss = std::move(value._clss);
            // Info that is not an object becomes an empty one, so info is always set in this case.
            info = value._value.is_object() ? std::move(value._value) : nlohmann::ordered_json::object();
            break;
        case Kind::Json:
            if (value._value.is_object() && value._value.contains("clss")) {
                // The key counts even with an empty value; only a text names a class.
                const auto& c = value._value["clss"];
                if (c.is_string()) clss = ClassLookup::lookupHolder(c.get<std::string>());
                // The move comes last because c refers into this value. The info keeps its "clss"
                // key.
                info = std::move(value._value);
            } else if (value._value.is_string()) {
                clss = ClassLookup::lookupHolder(value._value.get<std::string>());
            }
            // Any other value, an object without "clss" among them, is dropped whole.
            break;
    }
    // Runs for info from either branch above. An id with no entry, or with an empty symbol, turns
    // into null; an icon that is not text stays as it is.
    if (info && info->contains("icon") && (*info)["icon"].is_string()) {
        // An icon id becomes the linkage name of the art it stands for.
        auto entry = ClassLookup::lookup((*info)["icon"].get<std::string>());
        if (entry && !entry->symbol.empty()) (*info)["icon"] = entry->symbol;
        else (*info)["icon"] = nullptr;
    }
    clickFunc = std::move(clickFunc_);
    clickEvent = std::move(clickEvent_);
}

void HolderChildParams::reset() {
    name.clear();
    clss = {};
    info.reset();
    clickFunc = {};
    clickEvent.reset();
}

std::string HolderChildParams::toString() const {
    std::string click = clickEvent ? clickEvent->type() : (clickFunc ? "function" : "null");
    return "name: " + name + ", clickEvent type " + click + ", class " + (clss ? clss.name() : "null") +
           ", info:" + (info ? info->dump() : "null");
}

}  // namespace core
