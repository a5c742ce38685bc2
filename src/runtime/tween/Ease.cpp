/*
 * Turns the elapsed share of a tween's time into the share of its change, using functions that
 * keep no state. Each curve hands its formula to pinned(), which answers at and beyond the ends
 * itself and otherwise calls the formula. The elastic curves are built on wave() and the bounce
 * curves on bounce(), while the in-out curves join two halves at 0.5. byName() turns a text name
 * into a pointer to one of these functions.
 */
#include "runtime/tween/Ease.h"

#include <cmath>
#include <utility>

namespace runtime {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

// Every curve is pinned to 0 and 1 at its ends, so a finished tween lands on
// its end value exactly.
template <class F>
double pinned(double t, F f) {
    // Some formulas miss their ends: the one of elasticOut would give about 1.0005 at t = 1.
    // Between the ends a result may still leave 0..1, as the back and elastic curves do.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return f(t);
}

// The decaying wave of the elastic curves around u (0 at the wave's start).
double wave(double u, double period, double decay) {
    // At u = 0 the power is 1 and the sine is -1, so the wave is -1 there. A positive decay goes
    // with u below 0 and a negative one with u above 0, so that the swing shrinks with distance
    // from u = 0.
    return std::pow(2, decay * u) * std::sin((u - period / 4) * 2 * kPi / period);
}

// Four parabolas of equal steepness (7.5625 is 2.75 squared) that meet at 1. Each later arc shifts
// t to its own lowest point: t = 0.5 falls in the second, becomes about -0.045 and gives 0.765625.
double bounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

}  // namespace

double Ease::linear(double t) { return pinned(t, [](double x) { return x; }); }
double Ease::quadIn(double t) { return pinned(t, [](double x) { return x * x; }); }
double Ease::quadOut(double t) { return pinned(t, [](double x) { return x * (2 - x); }); }
double Ease::quadInOut(double t) {
    return pinned(t, [](double x) { return x < 0.5 ? 2 * x * x : -1 + (4 - 2 * x) * x; });
}
double Ease::cubicIn(double t) { return pinned(t, [](double x) { return x * x * x; }); }
double Ease::cubicOut(double t) { return pinned(t, [](double x) { x -= 1; return x * x * x + 1; }); }
double Ease::cubicInOut(double t) {
    return pinned(t, [](double x) { return x < 0.5 ? 4 * x * x * x : (x - 1) * (2 * x - 2) * (2 * x - 2) + 1; });
}
double Ease::sineIn(double t) { return pinned(t, [](double x) { return 1 - std::cos(x * kPi / 2); }); }
double Ease::sineOut(double t) { return pinned(t, [](double x) { return std::sin(x * kPi / 2); }); }
double Ease::sineInOut(double t) { return pinned(t, [](double x) { return -(std::cos(kPi * x) - 1) / 2; }); }
// Dips below 0 before rising: x = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
double Ease::backIn(double t) { return pinned(t, [](double x) { return x * x * ((kBack + 1) * x - kBack); }); }
double Ease::backOut(double t) {
    return pinned(t, [](double x) { x -= 1; return x * x * ((kBack + 1) * x + kBack) + 1; });
}
double Ease::backInOut(double t) {
    return pinned(t, [](double x) {
        // Each half is scaled by 0.5, so a larger factor is used to keep the overshoot visible,
        // about -0.1 at x = 0.25. Both branches give 0.5 in the middle.
        double s = kBack * 1.525;
        x *= 2;
        if (x < 1) return 0.5 * (x * x * ((s + 1) * x - s));
        x -= 2;
        return 0.5 * (x * x * ((s + 1) * x + s) + 2);
    });
}
double Ease::elasticIn(double t) { return pinned(t, [](double x) { return -wave(x - 1, 0.3, 10); }); }
double Ease::elasticOut(double t) { return pinned(t, [](double x) { return wave(x, 0.3, -10) + 1; }); }
double Ease::elasticInOut(double t) {
    return pinned(t, [](double x) {
        x *= 2;
        return x < 1 ? -0.5 * wave(x - 1, 0.45, 10) : 0.5 * wave(x - 1, 0.45, -10) + 1;
    });
}
double Ease::bounceIn(double t) { return pinned(t, [](double x) { return 1 - bounce(1 - x); }); }
double Ease::bounceOut(double t) { return pinned(t, [](double x) { return bounce(x); }); }
double Ease::bounceInOut(double t) {
    // Each half is a whole bounce at half size: x = 0.25 gives (1 - bounce(0.5)) / 2 = 0.1171875.
    return pinned(t, [](double x) { return x < 0.5 ? (1 - bounce(1 - 2 * x)) / 2 : (1 + bounce(2 * x - 1)) / 2; });
}

// The match is exact and case-sensitive. A nullptr passed on to TweenVars::ease() selects quadOut.
EaseFunction Ease::byName(std::string_view name) {
    static const std::pair<std::string_view, EaseFunction> table[] = {
        {"linear", linear},         {"quadIn", quadIn},       {"quadOut", quadOut},       {"quadInOut", quadInOut},
        {"cubicIn", cubicIn},       {"cubicOut", cubicOut},   {"cubicInOut", cubicInOut}, {"sineIn", sineIn},
        {"sineOut", sineOut},       {"sineInOut", sineInOut}, {"backIn", backIn},         {"backOut", backOut},
        {"backInOut", backInOut},   {"elasticIn", elasticIn}, {"elasticOut", elasticOut}, {"elasticInOut", elasticInOut},
        {"bounceIn", bounceIn},     {"bounceOut", bounceOut}, {"bounceInOut", bounceInOut},
    };
    for (auto& [n, f] : table)
        if (n == name) return f;
    return nullptr;
}

}  // namespace runtime
