#pragma once
#include <cstdint>
#include <deque>
#include <vector>
#include <memory>

#include "core/anx/AnxDispatchMode.h"
#include "core/anx/IAnxHit.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace runtime {
class Timer;
}
namespace mobile {
class AnxDbCreator;
}
namespace story {
class CentralEventDispatcher;
}

namespace core {

// Decides for every hit whether it leaves now or waits. Waiting hits drain
// one per 250 ms tick once sending is allowed (database ready, force-queue
// clear, online). The tick runs only while hits wait and sending is allowed:
// held hits cost the loop no wake-ups, and whatever allows sending again (the
// database answering, the force-queue flag cleared, an online status) starts
// it. At teardown the hits that live only in memory are written to the
// analytics database, and every queue start loads the rows not yet sent, so
// hits survive offline periods and restarts. A send that fails is not tried
// again by the same queue: the hit waits in the table for the next start.
class AnxDispatchQueue : public runtime::LifeToken {
public:
    static constexpr std::uint32_t MAX_OFFLINE_ITEMS = 1000;
    static constexpr double TICK_MS = 250;

    explicit AnxDispatchQueue(SingletonKey<AnxDispatchQueue>);
    ~AnxDispatchQueue();
    AnxDispatchQueue(const AnxDispatchQueue&) = delete;
    AnxDispatchQueue& operator=(const AnxDispatchQueue&) = delete;

    // Made on the first call, which starts the database.
    static AnxDispatchQueue& getInstance();
    static bool instantiated();
    // Archives the hits only in memory (when the database is ready) and drops the queue.
    static void destroySingleton();

    // While set nothing is sent; it outlives the queue. Clearing it lets the
    // waiting hits go.
    static void setForceQueue(bool hold);
    static bool forceQueued() { return _forceQueue; }

    void send(const std::shared_ptr<IAnxHit>& hit);
    void addToList(const std::vector<std::shared_ptr<IAnxHit>>& hits);

    bool databaseReady() const { return _dbReady; }
    std::size_t size() const { return _list.size(); }
    int mode() const { return _mode; }
    bool timerRunning() const;

private:
    void start();
    void onDatabase(bool ok);
    void loadUnsent();
    // A hit with no row whose send failed goes to the table for the next
    // queue start; sent again at once it would fail at every tick while it
    // held back every hit behind it.
    void storeFailed(const std::shared_ptr<IAnxHit>& hit);
    void onTick();
    bool sendingAllowed() const;
    // Starts the tick when hits wait and sending is allowed.
    void resume();
    void onNetworkStatus();
    void listen(bool on);
    void dispatch(const std::shared_ptr<IAnxHit>& hit);
    // Stores the hits without a row and takes them out of the list.
    void archive();
    // The start's load of earlier rows is over: what failed meanwhile is stored.
    void loadEnded();
    void startTimer();
    void stopTimer();

    static std::unique_ptr<AnxDispatchQueue>& slot();
    static bool _forceQueue;

    bool _dbReady = false;
    // While the start loads the rows of earlier runs, a hit that fails now
    // waits here: stored at once, the load would take it into this run.
    bool _loadingUnsent = false;
    std::vector<std::shared_ptr<IAnxHit>> _failedWhileLoading;
    std::deque<std::shared_ptr<IAnxHit>> _list;
    std::unique_ptr<runtime::Timer> _timer;
    int _mode = AnxDispatchMode::NORMAL;
    std::unique_ptr<mobile::AnxDbCreator> _creator;
    std::weak_ptr<story::CentralEventDispatcher> _storyBus;
    bool _listening = false;
    // Database answers that come after the teardown find it expired.
    runtime::LifeToken _alive;
};

}  // namespace core
