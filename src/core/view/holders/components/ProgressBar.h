#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/events/GenericDataEvent.h"
#include "core/events/ProgressBarEvents.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/text/TextField.h"

namespace core {

// A progress bar of weighted stages on a timeline clip (frame 1 empty, the
// last frame full; optional fields "percentText", "message" and "title").
// Work anywhere in the app advances it with UPDATE_PROGRESS counts on the
// core bus; the drawn value eases toward the true one frame by frame.
class ProgressBar : public CoreDisplayObjectContainerHolder {
public:
    static constexpr const char* UPDATE_PROGRESS = ProgressBarEvents::UPDATE_PROGRESS;
    static constexpr const char* SET_MESSAGE = ProgressBarEvents::SET_MESSAGE;
    static constexpr int CONTRIBUTION_TYPE = ProgressBarEvents::CONTRIBUTION_TYPE;
    static constexpr int TOTAL_TYPE = ProgressBarEvents::TOTAL_TYPE;
    static constexpr int COMPLETED_TYPE = ProgressBarEvents::COMPLETED_TYPE;
    static constexpr double PROG_INC_MIN = 0.002;
    // Gaps above this close by a twentieth a frame; smaller ones close at once.
    static constexpr double EASE_GAP = 0.01;

    std::string className() const override { return "ProgressBar"; }

    // Clamped to 0..1; taken only when 0 or above the current value. Reaching
    // exactly 1 draws at once.
    virtual void setProgress(double value);
    virtual double progress() const { return _progress; }
    double displayedProgress() const { return _displayedProgress; }

    // Completes every stage (a stage without a total counts as 1 of 1).
    virtual void forceComplete();
    void destroy() override;

    // The stage table (for inspection): contribution, total, completed.
    struct Stage {
        double contribution = 0;
        long long total = 0;
        long long completed = 0;
    };
    const std::vector<Stage>& progStats() const { return _progStats; }

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    virtual runtime::TextFieldPtr messageField() const;
    // Builds the stage table from the weights and shows frame 1.
    virtual void initProgStats(const std::vector<double>& weights);
    // Stores the value in the stage's column, cuts completed to a known total,
    // then recomputes.
    virtual void updateProgress(int index, int type, long long value);

private:
    enum class Trigger { Frame, Demand };
    void recompute();
    void draw(Trigger trigger);
    void onEnterFrame();
    void onUpdateProgressEvent(GenericDataEvent& e);
    void onSetMessageEvent(GenericDataEvent& e);
    runtime::TextFieldPtr field(const char* name) const;
    // Listens for frames while the bar has ground to close on the screen.
    void followFrames();
    void startFrames();
    void stopFrames();

    std::vector<Stage> _progStats;
    double _progress = 0;
    double _displayedProgress = 0;
    int _shownPercent = -1;
    bool _listeningFrames = false;
    bool _listeningBus = false;
};

}  // namespace core
