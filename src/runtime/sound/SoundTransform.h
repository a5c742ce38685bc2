#pragma once
#include <algorithm>

namespace runtime {

// Loudness and left-right balance of a channel or of the whole mixer.
struct SoundTransform {
    double volume = 1;  // 0 (silent) to 1 (full)
    double pan = 0;     // -1 (left only) to 1 (right only)

    SoundTransform() = default;
    SoundTransform(double v, double p = 0) : volume(v), pan(p) {}

    // The same with both values brought into their ranges.
    SoundTransform clamped() const { return {std::clamp(volume, 0.0, 1.0), std::clamp(pan, -1.0, 1.0)}; }
    bool operator==(const SoundTransform&) const = default;
};

}  // namespace runtime
