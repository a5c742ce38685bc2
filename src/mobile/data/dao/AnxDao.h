#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mobile/data/model/AnxQueueState.h"
#include "mobile/data/model/IAnxHit.h"
#include "mobile/data/dao/CoreDao.h"
#include "mobile/data/model/AnxQueueItem.h"

namespace mobile {

// The analytics queue table: hits stored with their states, read back
// oldest first, marked as they are sent. Every callback is optional and is
// answered exactly once; the asynchronous operations answer false (or, for
// retrieveFromQueue, nullopt) on any failure, an empty list included.
//
// Only hits of the queued types (AnxTypes::QUEUED_TYPES) are stored; a hit of
// any other type is dropped with a log line.
//
// Long lists are split into statements of at most MAX_HITS_PER_STATEMENT
// hits, which then run in one transaction: SQLite refuses longer compound
// SELECTs and deeper OR chains, and the split must not store half a list.
class AnxDao : public CoreDao {
public:
    using HitList = std::vector<std::shared_ptr<IAnxHit>>;
    using ItemList = std::vector<std::shared_ptr<AnxQueueItem>>;
    using BoolCallback = std::function<void(bool)>;
    using RetrieveCallback = std::function<void(std::optional<ItemList>)>;

    static constexpr std::size_t MAX_HITS_PER_STATEMENT = 400;

    AnxDao();
    explicit AnxDao(IPoolController& controller);

    // Stores the hits as new IDLE rows in one synchronous IMMEDIATE
    // transaction on a connection of its own: all of them, or none.
    bool addListToQueueSynch(const HitList& hits);
    // The stored hits, oldest first: only IDLE ones when filterSentItems,
    // only those of anxType when it is given, at most numItems when above 0.
    void retrieveFromQueue(RetrieveCallback callback, int numItems = 0, bool filterSentItems = true,
                           const std::string& anxType = "");
    // Sets the state of the rows of the listed hits (hits without a row are
    // left out; a list without any answers false).
    void setState(const HitList& hits, BoolCallback callback, int state = AnxQueueState::IDLE);
    void setQueued(const HitList& hits, BoolCallback callback);
    // SENT, or SEND_FAILED when sent is false.
    void setSent(const std::shared_ptr<IAnxHit>& hit, BoolCallback callback, bool sent = true);
    // Every row that is neither SENT nor SEND_FAILED becomes IDLE.
    void resetAllUnsentItems(BoolCallback callback);
    // Deletes the rows that are neither IDLE nor QUEUED.
    void pruneAnxQueue(BoolCallback callback);
    // Stores the hits as new IDLE rows with one asynchronous statement (one
    // transaction for a long list).
    void addListToQueue(const HitList& hits, BoolCallback callback);

    // Destroys the synchronous connection factory when it exists, then
    // forgets the pool controller.
    void destroy() override;

    // The statements, for the hits [first, first + count) of a list.
    static StatementPtr constructSynchInsertStatement();
    static void bindSynchInsert(runtime::SQLStatement& statement, IAnxHit& hit);
    static StatementPtr constructRetrieveStatement(int numItems, bool filterSentItems, const std::string& anxType);
    // nullptr when no hit of the range has a row.
    static StatementPtr constructSetStateStatement(const HitList& hits, int state, std::size_t first = 0,
                                                   std::size_t count = MAX_HITS_PER_STATEMENT);
    static StatementPtr constructAddListStatement(const HitList& hits, std::size_t first = 0,
                                                  std::size_t count = MAX_HITS_PER_STATEMENT);

private:
    void runUpdate(StatementPtr statement, BoolCallback callback);
    void runChunks(std::vector<StatementPtr> statements, BoolCallback callback);
};

}  // namespace mobile
