#pragma once
// The shell's singletons use the same passkey as the story engine's.
#include "runtime/core/Singleton.h"

namespace core {
using runtime::SingletonError;
using runtime::SingletonKey;
using runtime::singletonErrorText;
}  // namespace core
