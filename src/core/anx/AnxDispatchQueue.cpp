#include "core/anx/AnxDispatchQueue.h"

#include "core/anx/AnxDispatcher.h"
#include "core/AppRoot.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/roles/NetworkStatus.h"
#include "core/anx/AnxQueueState.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/ga/AnxCustomDimUtil.h"
#include "mobile/data/dao/AnxDao.h"
#include "mobile/data/db/AnxDbCreator.h"
#include "mobile/data/model/AnxQueueItem.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Timer.h"
#include "runtime/events/TimerEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"

namespace core {

bool AnxDispatchQueue::_forceQueue = true;

void AnxDispatchQueue::setForceQueue(bool hold) {
    _forceQueue = hold;
    if (!hold && instantiated()) slot()->resume();
}

std::unique_ptr<AnxDispatchQueue>& AnxDispatchQueue::slot() {
    static std::unique_ptr<AnxDispatchQueue> instance;
    return instance;
}

AnxDispatchQueue::AnxDispatchQueue(SingletonKey<AnxDispatchQueue>) {}

AnxDispatchQueue::~AnxDispatchQueue() {
    listen(false);
    stopTimer();
    if (_creator) _creator->destroy();
}

AnxDispatchQueue& AnxDispatchQueue::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AnxDispatchQueue>(SingletonKey<AnxDispatchQueue>());
        s->start();
        runtime::Attachments::attach(s.get(), "AnalyticsQueue", destroySingleton);
    }
    return *s;
}

bool AnxDispatchQueue::instantiated() { return slot() != nullptr; }

void AnxDispatchQueue::destroySingleton() {
    auto& s = slot();
    if (!s) return;
    runtime::Attachments::detach(s.get());
    auto queue = std::move(s);
    if (queue->_dbReady) {
        queue->archive();
        if (!queue->_failedWhileLoading.empty()) mobile::AnxDao().addListToQueueSynch(queue->_failedWhileLoading);
    }
    queue->_failedWhileLoading.clear();
    queue->_list.clear();
    queue->stopTimer();
}

void AnxDispatchQueue::listen(bool on) {
    if (on == _listening) return;
    // Every probe's answer comes on the core bus, or on the story bus while a
    // story fills the screen.
    if (on) {
        if (CoreEventDispatcher::initialized())
            CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS,
                                                  runtime::Listener::member(this, &AnxDispatchQueue::onNetworkStatus));
        _storyBus = story::CentralEventDispatcher::handle();
        story::CentralEventDispatcher::getInstance().addEventListener(
            story::StoryEvent::NETWORK_STATUS, runtime::Listener::member(this, &AnxDispatchQueue::onNetworkStatus));
    } else {
        if (CoreEventDispatcher::initialized()) CoreEventDispatcher::removeEventListenersOf(this);
        if (auto bus = _storyBus.lock()) bus->removeEventListenersOf(this);
        _storyBus.reset();
    }
    _listening = on;
}

void AnxDispatchQueue::onNetworkStatus() { resume(); }

void AnxDispatchQueue::start() {
    listen(true);
    mobile::AnxQueueItem::setConnectionDimension([] { return AnxCustomDimUtil::online(); });
    _creator = std::make_unique<mobile::AnxDbCreator>();
    auto alive = _alive.watch();
    _creator->createDatabase([this, alive](bool ok) {
        if (alive.lock()) onDatabase(ok);
    });
}

void AnxDispatchQueue::onDatabase(bool ok) {
    if (!ok) return;  // this queue keeps its hits in memory and sends nothing
    _dbReady = true;
    archive();
    resume();
    _loadingUnsent = true;
    auto alive = _alive.watch();
    // Rows already sent (or given up) are of no further use: the table would
    // otherwise grow with every hit the app ever sent.
    mobile::AnxDao().pruneAnxQueue([this, alive](bool) {
        if (alive.lock()) loadUnsent();
    });
}

void AnxDispatchQueue::loadUnsent() {
    auto alive = _alive.watch();
    mobile::AnxDao().resetAllUnsentItems([this, alive](bool) {
        if (!alive.lock()) return;
        mobile::AnxDao().retrieveFromQueue(
            [this, alive](std::optional<mobile::AnxDao::ItemList> items) {
                if (!alive.lock()) return;
                if (items && !items->empty()) {
                    std::vector<std::shared_ptr<IAnxHit>> hits(items->begin(), items->end());
                    addToList(hits);
                    mobile::AnxDao().setState(hits, nullptr, AnxQueueState::QUEUED);
                }
                loadEnded();
            },
            0, true);
    });
}

void AnxDispatchQueue::archive() {
    std::vector<std::shared_ptr<IAnxHit>> fresh;
    std::deque<std::shared_ptr<IAnxHit>> kept;
    for (auto& hit : _list) {
        if (hit->getID() == -1)
            fresh.push_back(hit);
        else
            kept.push_back(hit);
    }
    if (fresh.empty()) return;
    _list = std::move(kept);
    // A failed transaction rolls back; those hits are lost.
    mobile::AnxDao().addListToQueueSynch(fresh);
}

bool AnxDispatchQueue::sendingAllowed() const { return _dbReady && !_forceQueue && isOnline(); }

void AnxDispatchQueue::resume() {
    if (!_list.empty() && sendingAllowed()) startTimer();
}

void AnxDispatchQueue::send(const std::shared_ptr<IAnxHit>& hit) {
    if (!hit) return;
    _mode = sendingAllowed() && _list.empty() ? AnxDispatchMode::NORMAL : AnxDispatchMode::QUEUED;
    if (_mode == AnxDispatchMode::NORMAL) {
        dispatch(hit);
        return;
    }
    if (_list.size() >= MAX_OFFLINE_ITEMS) _list.pop_front();
    _list.push_back(hit);
    hit->delayed(true);
    resume();
}

void AnxDispatchQueue::addToList(const std::vector<std::shared_ptr<IAnxHit>>& hits) {
    if (hits.empty()) return;
    for (auto& h : hits)
        if (h) _list.push_back(h);
    resume();
}

void AnxDispatchQueue::loadEnded() {
    _loadingUnsent = false;
    auto failed = std::move(_failedWhileLoading);
    _failedWhileLoading.clear();
    if (!failed.empty()) mobile::AnxDao().addListToQueueSynch(failed);
}

void AnxDispatchQueue::storeFailed(const std::shared_ptr<IAnxHit>& hit) {
    if (!_dbReady) return;
    if (_loadingUnsent) {
        _failedWhileLoading.push_back(hit);
        return;
    }
    // Stored as the archive stores: a failed transaction loses it.
    mobile::AnxDao().addListToQueueSynch({hit});
}

bool AnxDispatchQueue::timerRunning() const { return _timer && _timer->running(); }

void AnxDispatchQueue::startTimer() {
    if (!_timer) {
        _timer = std::make_unique<runtime::Timer>(TICK_MS);
        _timer->addEventListener(runtime::TimerEvent::TIMER, runtime::Listener::member(this, &AnxDispatchQueue::onTick));
    }
    _timer->start();
}

void AnxDispatchQueue::stopTimer() {
    if (!_timer) return;
    _timer->stop();
    _timer.reset();
}

void AnxDispatchQueue::onTick() {
    // Held: the tick sleeps until what holds the hits changes (only stopped,
    // as the timer is the one calling).
    if (!sendingAllowed()) {
        _timer->stop();
        return;
    }
    if (!_list.empty()) {
        auto hit = _list.front();
        _list.pop_front();
        dispatch(hit);
        return;
    }
    // Only stopped: the timer is the one calling.
    _timer->stop();
    _mode = AnxDispatchMode::NORMAL;
}

void AnxDispatchQueue::dispatch(const std::shared_ptr<IAnxHit>& hit) {
    auto alive = _alive.watch();
    auto done = [this, alive, hit](bool ok) {
        if (ok) {
            if (hit->getID() != -1) mobile::AnxDao().setSent(hit, nullptr);
            return;
        }
        // A failed stored hit stays QUEUED and returns at the next queue
        // start; one with no row would be lost, so it is stored to return
        // there too.
        if (hit->getID() == -1 && alive.lock()) storeFailed(hit);
    };
    // No web-analytics extension exists on this platform: every hit goes
    // over HTTP.
    AnxDispatcher::send(hit, done);
}

}  // namespace core
