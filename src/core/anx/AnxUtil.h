#pragma once
// The stored queue stamps its hits with the same clock.
#include "mobile/data/model/AnxUtil.h"

namespace core {
using mobile::AnxUtil;
}  // namespace core
