#pragma once
// The analytics database keeps a type row for some of these names.
#include "mobile/data/model/AnxTypes.h"

namespace core {
using mobile::AnxTypes;
}  // namespace core
