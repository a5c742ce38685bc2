#pragma once
// The queue and its database store hits of this one interface.
#include "mobile/data/model/IAnxHit.h"

namespace core {
using mobile::IAnxHit;
}  // namespace core
