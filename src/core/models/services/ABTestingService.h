#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/models/data/abtest/EndScreenTest.h"
#include "core/models/data/abtest/OnboardingTest.h"
#include "core/models/services/CoreService.h"
#include "core/utils/Singleton.h"

namespace core {

// Downloads the server's A/B experiment definitions at start-up and builds
// the experiments the app takes part in (onboarding screens, end screen),
// each with its variation for this installation. When all are ready it
// reports the launch to analytics and calls start-up back, exactly once per
// init(), also when the download fails.
class ABTestingService : public CoreService {
public:
    static constexpr const char* PLATFORM = "and";

    explicit ABTestingService(SingletonKey<ABTestingService>);
    ~ABTestingService() override;

    static ABTestingService& getInstance();
    static bool instantiated();
    static void destroySingleton();

    void init(std::function<void()> callback);

    // None when the server defined no such experiment (or nothing arrived yet).
    const std::shared_ptr<OnboardingTest>& onboardingTest() const { return _onboardingTest; }
    const std::shared_ptr<EndScreenTest>& endScreenTest() const { return _endScreenTest; }

    void destroy() override;

private:
    static std::unique_ptr<ABTestingService>& instanceSlot();
    void onReply(const Json* envelope);
    void onExperimentReady();
    void finish();

    std::function<void()> _callback;
    int _pending = 0;
    std::shared_ptr<OnboardingTest> _onboardingTest;
    std::shared_ptr<EndScreenTest> _endScreenTest;
    // Every experiment of the run, replaced ones too, until the next init:
    // each still reports ready.
    std::vector<std::shared_ptr<ABExperiment>> _experiments;
};

}  // namespace core
