#pragma once
#include <string>

namespace core {

// Hands one serialised report to the device helper, which sends it in the
// background: the Android helper service.
class ReportSender {
public:
    virtual ~ReportSender() = default;
    virtual void sendAnalytic(const std::string& request) = 0;
};

}  // namespace core
