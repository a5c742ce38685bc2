#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"

namespace runtime {

// A stream's status report: info holds "code" (e.g. "NetStream.Play.Start"),
// "level" ("status" or "error") and, for some codes, "details".
class NetStatusEvent : public Event {
public:
    static constexpr const char* NET_STATUS = "netStatus";

    explicit NetStatusEvent(nlohmann::ordered_json info) : Event(NET_STATUS), info(std::move(info)) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<NetStatusEvent>(*this); }
    std::string code() const { return info.value("code", std::string()); }

    nlohmann::ordered_json info;
};

}  // namespace runtime
