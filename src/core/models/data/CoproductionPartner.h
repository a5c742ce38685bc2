#pragma once
#include "core/models/data/Licensor.h"

namespace core {

// A co-production partner: the same three fields as a licensor.
class CoproductionPartner : public Licensor {
public:
    using Licensor::Licensor;
};

}  // namespace core
