#pragma once
#include <string_view>

namespace runtime {

// An easing maps the share of a tween's time gone by (0..1) to the share of
// the change made; it gives exactly 0 at 0 and 1 at 1.
using EaseFunction = double (*)(double);

// The usual easing curves; "in" starts slowly, "out" ends slowly.
class Ease {
public:
    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubicIn(double t);
    static double cubicOut(double t);
    static double cubicInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    // Back overshoots by the customary 1.70158.
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    // Elastic with amplitude 1 and period 0.3 (0.45 for in-out).
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);

    // By its name here ("linear", "quadOut", "backInOut", ...); nullptr when unknown.
    static EaseFunction byName(std::string_view name);
};

}  // namespace runtime
