#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "mobile/data/model/IAnxHit.h"
#include "runtime/net/URLVariables.h"

namespace mobile {

// A stored analytics hit read back from `anx_queue`. It is sent like any
// other hit; it always counts as delayed.
class AnxQueueItem : public IAnxHit {
public:
    AnxQueueItem(std::string baseURL, runtime::URLVariables payload, double timestamp, std::string typeID,
                 unsigned state = 0, std::int32_t id = -1);
    // A hit as stored: the payload stays encoded until it is first read, so
    // reading back a long queue does not decode every hit at once.
    AnxQueueItem(std::string baseURL, std::string encodedPayload, double timestamp, std::string typeID, unsigned state = 0,
                 std::int32_t id = -1);

    // The payload after its stale dimensions are brought up to date, with
    // "qt" set to the milliseconds since the hit was made (when above 0).
    // Changes the stored payload in place.
    runtime::URLVariables getVars() override;
    std::string getTypeID() const override { return _typeID; }
    double getTimeStamp() const override { return _timeStamp; }
    std::string getBaseURL() const override { return _baseURL; }
    std::int32_t getID() const override { return _id; }
    bool isDelayed() const override { return true; }
    void delayed(bool) override {}

    const std::string& baseURL() const { return _baseURL; }
    void setBaseURL(std::string v) { _baseURL = std::move(v); }
    const runtime::URLVariables& payLoad() const;
    void setPayLoad(runtime::URLVariables v);
    double timeStamp() const { return _timeStamp; }
    void setTimeStamp(double v) { _timeStamp = v; }
    const std::string& typeID() const { return _typeID; }
    void setTypeID(std::string v) { _typeID = std::move(v); }
    unsigned state() const { return _state; }
    void setState(unsigned v) { _state = v; }
    std::int32_t id() const { return _id; }
    void setId(std::int32_t v) { _id = v; }

    // The connection dimension of the moment ("online" or "offline"), from
    // the analytics code; while none is set, stored dimensions stay as
    // they are.
    static void setConnectionDimension(std::function<std::string()> source);

private:
    // A stored connection dimension "cd3" that is not "online" takes the
    // current one.
    void refreshStalePayloadData();

    std::string _baseURL;
    mutable runtime::URLVariables _payLoad;
    mutable std::string _encodedPayload;  // not yet decoded into _payLoad
    mutable bool _decoded = true;
    double _timeStamp;
    std::string _typeID;
    unsigned _state;
    std::int32_t _id;
};

}  // namespace mobile
