#pragma once
#include <memory>

#include "runtime/core/Singleton.h"

namespace story {

// Measures how long a story or a video was actually watched, in whole
// seconds: the time since startTimer() less the time it stood paused and,
// when asked, less the time the app spent in the background. Times are the
// loop clock's milliseconds.
class DurationUtil {
public:
    explicit DurationUtil(runtime::SingletonKey<DurationUtil>) {}
    static DurationUtil& getInstance();
    static void destroySingleton();

    void startTimer();
    void pauseTimer();
    void resumeTimer();
    void onGoToBackground();
    void onReturnFromBackground();

    enum class Background { Excluded, Included };
    // Whole seconds, the fraction cut; a reading a second or more below zero
    // gives -1.
    int getDuration(Background background = Background::Excluded) const;

private:
    static double now();

    double _startTime = 0;
    double _totalBackgroundTime = 0;
    double _backgroundStart = 0;
    double _totalPauseTime = 0;
    double _pauseStart = 0;
    // A resume without a pause, or a return without a departure, adds
    // nothing; background time spent paused is not taken off twice.
    bool _paused = false;
    bool _inBackground = false;
    static std::unique_ptr<DurationUtil> _instance;
};

}  // namespace story
