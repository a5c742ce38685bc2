#include "mobile/data/model/AnxQueueItem.h"

#include <cmath>

#include "mobile/data/model/AnxUtil.h"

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

AnxQueueItem::AnxQueueItem(std::string baseURL, std::string encodedPayload, double timestamp, std::string typeID,
                           unsigned state, std::int32_t id)
    : _baseURL(std::move(baseURL)),
      _encodedPayload(std::move(encodedPayload)),
      _decoded(false),
      _timeStamp(timestamp),
      _typeID(std::move(typeID)),
      _state(state),
      _id(id) {}

const runtime::URLVariables& AnxQueueItem::payLoad() const {
    if (!_decoded) {
        _payLoad.decode(_encodedPayload);
        _encodedPayload = std::string();
        _decoded = true;
    }
    return _payLoad;
}

void AnxQueueItem::setPayLoad(runtime::URLVariables v) {
    _payLoad = std::move(v);
    _encodedPayload = std::string();
    _decoded = true;
}

void AnxQueueItem::setConnectionDimension(std::function<std::string()> source) { connectionDimension() = std::move(source); }

void AnxQueueItem::refreshStalePayloadData() {
    auto& source = connectionDimension();
    if (!source) return;
    auto stored = payLoad().get("cd3");
    // A hit kind without the dimension does not gain one.
    if (stored && *stored != "online") _payLoad.set("cd3", source());
}

runtime::URLVariables AnxQueueItem::getVars() {
    payLoad();
    refreshStalePayloadData();
    double qt = AnxUtil::getQTDelta(_timeStamp);
    if (qt != 0) _payLoad.set("qt", std::to_string(static_cast<long long>(std::floor(qt))));
    return _payLoad;
}

}  // namespace mobile
