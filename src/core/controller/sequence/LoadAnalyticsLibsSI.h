#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Initialises the social-network extension on a phone or tablet that is
// online; completes within its start.
class LoadAnalyticsLibsSI : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_ANALYTICS_ANES";

    LoadAnalyticsLibsSI();
    void start() override;
    void destroy() override;
};

}  // namespace core
