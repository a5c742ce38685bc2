#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/events/GenericDataEvent.h"
#include "core/view/holders/ClickFunc.h"
#include "core/view/holders/HolderClass.h"

namespace core {

class HolderChildParams;

// The one optional value of HolderChildParams: a holder class, a class id
// text, or an info object that names its class under "clss".
class HolderClassOrInfo {
public:
    HolderClassOrInfo() = default;
    HolderClassOrInfo(HolderClass clss) : _clss(std::move(clss)), _kind(Kind::Class) {}
    HolderClassOrInfo(std::string classId) : _classId(std::move(classId)), _kind(Kind::ClassId) {}
    HolderClassOrInfo(const char* classId) : HolderClassOrInfo(std::string(classId)) {}
    HolderClassOrInfo(nlohmann::ordered_json value) : _value(std::move(value)), _kind(Kind::Json) {}
    // An info object whose "clss" is a holder class rather than a text.
    HolderClassOrInfo(HolderClass clss, nlohmann::ordered_json info)
        : _clss(std::move(clss)), _value(std::move(info)), _kind(Kind::ClassAndInfo) {}

private:
    friend class HolderChildParams;
    enum class Kind { None, Class, ClassId, Json, ClassAndInfo };
    HolderClass _clss;
    std::string _classId;
    nlohmann::ordered_json _value;
    Kind _kind = Kind::None;
};

// The description of one child holder that a container builds: the child's
// instance name, the holder class (none: the container picks a default), the
// info object for the holder's setInfo, and how its clicks are routed.
class HolderChildParams {
public:
    using ClassOrInfo = HolderClassOrInfo;

    HolderChildParams() = default;
    explicit HolderChildParams(std::string name, ClassOrInfo value = {}, ClickFunc clickFunc = {},
                               std::shared_ptr<GenericDataEvent> clickEvent = nullptr);

    void setData(std::string name, ClassOrInfo value = {}, ClickFunc clickFunc = {},
                 std::shared_ptr<GenericDataEvent> clickEvent = nullptr);
    // Every field back to none: a record serves one build only.
    void reset();
    std::string toString() const;

    std::string name;
    HolderClass clss;
    // None (not given) or an object.
    std::optional<nlohmann::ordered_json> info;
    ClickFunc clickFunc;
    std::shared_ptr<GenericDataEvent> clickEvent;
};

}  // namespace core
