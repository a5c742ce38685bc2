#pragma once
#include <chrono>
#include <cstdint>

namespace runtime {

// Time source of the loop. Everything that schedules work reads time through
// the application's clock, so a manual clock makes frames, timers and tweens
// exact in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started.
    virtual double nowMs() const = 0;
    // Milliseconds since the Unix epoch, for dates and expiry times.
    virtual double wallMs() const = 0;
    // Waits until the clock reads at least `ms` (a manual clock just jumps).
    virtual void sleepUntil(double ms) = 0;
    virtual bool isManual() const { return false; }
    // Reads the steady clock, so the loop may wait on it itself (and be
    // woken early) rather than through sleepUntil.
    virtual bool steady() const { return false; }
    // Moves the time ahead by `ms` at once, as a device finds it on waking
    // from a long sleep.
    virtual void skipAhead(double ms) = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : _start(std::chrono::steady_clock::now()) {}
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count() + _skipped;
    }
    double wallMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() +
               _skipped;
    }
    void sleepUntil(double ms) override;
    bool steady() const override { return true; }
    void skipAhead(double ms) override {
        if (ms > 0) _skipped += ms;
    }

private:
    std::chrono::steady_clock::time_point _start;
    double _skipped = 0;
};

class ManualClock final : public Clock {
public:
    double nowMs() const override { return _now; }
    // Wall time moves with the manual time from a settable start.
    double wallMs() const override { return _wallStart + _now; }
    void setWallStart(double ms) { _wallStart = ms; }
    void sleepUntil(double ms) override { if (ms > _now) _now = ms; }
    void advance(double ms) { _now += ms; }
    void skipAhead(double ms) override {
        if (ms > 0) _now += ms;
    }
    void set(double ms) { _now = ms; }
    bool isManual() const override { return true; }

private:
    double _now = 0;
    double _wallStart = 1.7e12;
};

}  // namespace runtime
