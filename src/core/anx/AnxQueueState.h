#pragma once
// The stored states belong to the analytics database.
#include "mobile/data/model/AnxQueueState.h"

namespace core {
using mobile::AnxQueueState;
}  // namespace core
