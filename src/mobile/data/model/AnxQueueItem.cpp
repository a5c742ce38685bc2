#include "mobile/data/model/AnxQueueItem.h"

#include <cmath>

#include "core/anx/AnxUtil.h"

namespace mobile {

namespace {
std::function<std::string()>& connectionDimension() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

AnxQueueItem::AnxQueueItem(std::string baseURL, runtime::URLVariables payload, double timestamp, std::string typeID,
                           unsigned state, std::int32_t id)
    : _baseURL(std::move(baseURL)),
      _payLoad(std::move(payload)),
      _timeStamp(timestamp),
      _typeID(std::move(typeID)),
      _state(state),
      _id(id) {}

void AnxQueueItem::setConnectionDimension(std::function<std::string()> source) { connectionDimension() = std::move(source); }

void AnxQueueItem::refreshStalePayloadData() {
    auto& source = connectionDimension();
    if (!source) return;
    auto stored = _payLoad.get("cd3");
    // A hit kind without the dimension does not gain one.
    if (stored && *stored != "online") _payLoad.set("cd3", source());
}

runtime::URLVariables AnxQueueItem::getVars() {
    refreshStalePayloadData();
    double qt = core::AnxUtil::getQTDelta(_timeStamp);
    if (qt != 0) _payLoad.set("qt", std::to_string(static_cast<long long>(std::floor(qt))));
    return _payLoad;
}

}  // namespace mobile
