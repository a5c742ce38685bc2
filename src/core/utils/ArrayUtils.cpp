/*
 * Seeds one shared generator from std::random_device on first use.
 */
#include "core/utils/ArrayUtils.h"

namespace core {

std::mt19937& ArrayUtils::engine() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

}  // namespace core
