/*
 * Turns lists of hits into SQL on anx_queue and runs it by two routes. The synchronous insert
 * takes a connection from its own factory and handles the transaction itself; the other operations
 * build statements without a connection and pass them to the base class, which finds one and
 * answers later. Lists to be stored go through storable() first on both routes. Long lists are cut
 * into chunks, built in full before the first one runs.
 */
#include "mobile/data/dao/AnxDao.h"

#include <algorithm>
#include <optional>

#include "mobile/data/db/AnxAsynchPoolController.h"
#include "mobile/data/db/AnxSynchronousConnectionFactory.h"
#include "mobile/data/db/DbSupport.h"
#include "mobile/data/model/AnxTypes.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLStatement.h"

namespace mobile {

namespace {

// An open fragment: the user appends the parameter name and the closing parenthesis. A name
// without a row makes the subquery NULL, which the join in constructRetrieveStatement cannot
// match.
const char* TYPE_ID_OF = "(select type_id from anx_type where name = ";

void answer(const AnxDao::BoolCallback& callback, bool ok) {
    if (callback) callback(ok);
}

// The hits that can be stored: a hit of a type the queue has no row for
// would be kept for ever and never read back, so it is dropped here.
AnxDao::HitList storable(const AnxDao::HitList& hits, const char* operation) {
    AnxDao::HitList kept;
    kept.reserve(hits.size());
    for (const auto& hit : hits) {
        // A null hit is kept on purpose: the insert code further on refuses the whole list for it,
        // where dropping it here would silently shorten the list.
        if (hit && !AnxTypes::isQueued(hit->getTypeID())) {
            runtime::logLine(std::string("[ AnxDao ] ") + operation + ": dropped a hit of type \"" + hit->getTypeID() +
                             "\", which the queue does not keep");
            continue;
        }
        kept.push_back(hit);
    }
    return kept;
}

// Where each column of the queue's rows sits, found once per result rather
// than by name on every row.
struct QueueColumns {
    std::optional<std::size_t> id, timestamp, baseURL, payload, state, typeID;

    // Takes the names from the first row, so it needs a result with at least one row. A column
    // that is not there stays nullopt and itemFromRow puts a default in its place.
    explicit QueueColumns(const runtime::SQLRow& first) {
        const auto& names = first.columns();
        auto find = [&](const char* name) -> std::optional<std::size_t> {
            auto it = std::find(names.begin(), names.end(), name);
            if (it == names.end()) return std::nullopt;
            return static_cast<std::size_t>(it - names.begin());
        };
        id = find("id");
        timestamp = find("timestamp");
        baseURL = find("base_url");
        payload = find("payload");
        state = find("state");
        typeID = find("typeID");
    }
};

// Missing columns become an empty text, 0 for a number and -1 for the id, the value that
// constructSetStateStatement treats as "no row".
std::shared_ptr<AnxQueueItem> itemFromRow(const runtime::SQLRow& row, const QueueColumns& at) {
    auto text = [&](const std::optional<std::size_t>& i) { return i ? DBTableDO::toText(row.at(*i)) : std::string(); };
    auto number = [&](const std::optional<std::size_t>& i) { return i ? row.at(*i).toNumber() : 0.0; };
    // Converting a negative double to unsigned is undefined, so the state is raised to 0 first.
    // NaN gives 0 as well, because 0.0 < NaN is false and std::max then returns its first
    // argument.
    return std::make_shared<AnxQueueItem>(text(at.baseURL), text(at.payload), number(at.timestamp), text(at.typeID),
                                          static_cast<unsigned>(std::max(0.0, number(at.state))),
                                          at.id ? DBTableDO::toInt32(row.at(*at.id)) : -1);
}

}  // namespace

AnxDao::AnxDao() : AnxDao(AnxAsynchPoolController::getInstance()) {}

AnxDao::AnxDao(IPoolController& controller) : CoreDao(controller) {}

void AnxDao::destroy() {
    AnxSynchronousConnectionFactory::destroySingleton();
    CoreDao::destroy();
}

CoreDao::StatementPtr AnxDao::constructSynchInsertStatement() {
    return runtime::SQLStatement::create(
        nullptr, std::string("INSERT OR REPLACE INTO anx_queue (timestamp, payload, state, anx_type_id, base_url)") +
                     " VALUES(:timestamp, :payload, :state, " + TYPE_ID_OF + ":anxType), :baseURL)");
}

// Sets every parameter of the insert again, so one statement can serve the whole list without
// keeping a value of the hit before.
void AnxDao::bindSynchInsert(runtime::SQLStatement& statement, IAnxHit& hit) {
    statement.setParameter(":anxType", hit.getTypeID());
    statement.setParameter(":payload", hit.getVars().toString());
    statement.setParameter(":timestamp", DBTableDO::fromReal(hit.getTimeStamp()));
    statement.setParameter(":baseURL", hit.getBaseURL());
    statement.setParameter(":state", AnxQueueState::IDLE);
}

bool AnxDao::addListToQueueSynch(const HitList& given) {
    if (given.empty()) return false;
    const HitList hits = storable(given, "addListToQueueSynch");
    if (hits.empty()) return true;  // nothing left to store, and nothing failed
    auto connection = AnxSynchronousConnectionFactory::getInstance().getConnection(IPoolController::UPDATE);
    if (!connection) return false;
    // Has to run on each way out from here on, after a failed begin as well as at the end.
    auto giveBack = [&connection] { AnxSynchronousConnectionFactory::getInstance().releaseConnection(connection); };
    auto& sql = connection->connection;
    try {
        // An immediate transaction takes SQLite's write lock at once, so a locked database shows
        // up here and not halfway through the inserts.
        sql->begin(runtime::SQLTransactionLockType::Immediate);
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ AnxDao ] addListToQueueSynch cannot begin: ") + e.what());
        giveBack();
        return false;
    }
    bool ok = true;
    auto statement = constructSynchInsertStatement();
    statement->setSqlConnection(sql);
    try {
        for (const auto& hit : hits) {
            // Joins the path of an SQL error: for the list A, null, B the insert of A is rolled
            // back too.
            if (!hit) throw std::invalid_argument("a missing hit in the list");
            bindSynchInsert(*statement, *hit);
            statement->execute();
            statement->getResult();  // nobody reads it; do not let results pile up
        }
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ AnxDao ] addListToQueueSynch insert failed, nothing stored: ") + e.what());
        ok = false;
    }
    if (ok) {
        try {
            sql->commit();
        } catch (const std::exception& e) {
            runtime::logLine(std::string("[ AnxDao ] addListToQueueSynch commit failed, nothing stored: ") + e.what());
            ok = false;
        }
    }
    if (!ok) {
        try {
            // After some errors SQLite has already ended the transaction itself, and a rollback
            // outside a transaction is an error of its own.
            if (sql->inTransaction()) sql->rollback();
        } catch (const std::exception&) {
            // Closing the connection below rolls back all the same.
        }
    }
    // The statement lets go of the connection before the factory gets it back.
    statement->setSqlConnection(nullptr);
    giveBack();
    return ok;
}

// For numItems 10, filterSentItems true and a type, the text ends in "AND state = 0 AND
// t.name=:anxType ORDER BY q.timestamp ASC LIMIT :limit". Optional parameters are set only
// together with the clause that names them.
CoreDao::StatementPtr AnxDao::constructRetrieveStatement(int numItems, bool filterSentItems, const std::string& anxType) {
    auto statement = runtime::SQLStatement::create();
    std::string text =
        "SELECT q.id, q.timestamp, q.base_url, q.payload, q.state, t.name as typeID FROM anx_queue q, anx_type t"
        " WHERE q.anx_type_id=t.type_id";
    // The literal has to stay equal to AnxQueueState::IDLE. QUEUED rows are left out by it too,
    // not just the sent ones.
    if (filterSentItems) text += " AND state = 0";
    if (DbSupport::isPopulated(anxType)) {
        text += " AND t.name=:anxType";
        statement->setParameter(":anxType", anxType);
    }
    text += " ORDER BY q.timestamp ASC";
    if (numItems > 0) {
        text += " LIMIT :limit";
        statement->setParameter(":limit", numItems);
    }
    statement->setText(text);
    return statement;
}

void AnxDao::retrieveFromQueue(RetrieveCallback callback, int numItems, bool filterSentItems, const std::string& anxType) {
    // A read has no effect besides its answer, so without a callback no query is run.
    if (!callback) return;
    executeSQL(
        constructRetrieveStatement(numItems, filterSentItems, anxType),
        [callback](const runtime::SQLResult& result) {
            ItemList items;
            items.reserve(result.data.size());
            // An empty queue is a success and is answered with an empty list; nullopt is kept for
            // failures. The check also guards front().
            if (!result.data.empty()) {
                QueueColumns at(result.data.front());
                for (const auto& row : result.data) items.push_back(itemFromRow(row, at));
            }
            callback(std::move(items));
        },
        [callback](const runtime::SQLError& e) {
            runtime::logLine("[ AnxDao ] retrieveFromQueue failed: " + e.message() + " (" + e.operation() + ")");
            callback(std::nullopt);
        },
        IPoolController::READ);
}

CoreDao::StatementPtr AnxDao::constructSetStateStatement(const HitList& hits, int state, std::size_t first, std::size_t count) {
    auto statement = runtime::SQLStatement::create();
    std::string conditions;
    // Taking the smaller of count and the list size first keeps a huge count from overflowing the
    // sum. With 1000 hits, first 800 and count 400, end is 1000.
    std::size_t end = std::min(hits.size(), first + std::min(count, hits.size()));
    for (std::size_t i = first; i < end; ++i) {
        if (!hits[i] || hits[i]->getID() == -1) continue;
        if (!conditions.empty()) conditions += " OR";
        // Names follow the index in the list, so they are unique within the statement. Ids 7, -1
        // and 9 give " id = :id0 OR id = :id2".
        std::string name = ":id" + std::to_string(i);
        conditions += " id = " + name;
        statement->setParameter(name, hits[i]->getID());
    }
    // Without a condition the WHERE would have nothing after it.
    if (conditions.empty()) return nullptr;
    statement->setParameter(":state", state);
    statement->setText("UPDATE anx_queue SET state = :state WHERE" + conditions);
    return statement;
}

void AnxDao::setState(const HitList& hits, BoolCallback callback, int state) {
    std::vector<StatementPtr> statements;
    // 900 hits give chunks starting at 0, 400 and 800. A chunk in which no hit has a row yields
    // nullptr and is skipped; the others still run.
    for (std::size_t first = 0; first < hits.size(); first += MAX_HITS_PER_STATEMENT)
        if (auto s = constructSetStateStatement(hits, state, first, MAX_HITS_PER_STATEMENT)) statements.push_back(std::move(s));
    if (statements.empty()) {
        answer(callback, false);
        return;
    }
    runChunks(std::move(statements), std::move(callback));
}

void AnxDao::setQueued(const HitList& hits, BoolCallback callback) { setState(hits, std::move(callback), AnxQueueState::QUEUED); }

void AnxDao::setSent(const std::shared_ptr<IAnxHit>& hit, BoolCallback callback, bool sent) {
    if (!hit) {
        answer(callback, false);
        return;
    }
    // An id that matches no row changes nothing and is still answered with true, since runUpdate
    // reports only whether the statement ran.
    auto statement = runtime::SQLStatement::create(nullptr, "UPDATE anx_queue SET state = :state WHERE id = :id");
    statement->setParameter(":id", hit->getID());
    statement->setParameter(":state", sent ? AnxQueueState::SENT : AnxQueueState::SEND_FAILED);
    runUpdate(std::move(statement), std::move(callback));
}

// Brings QUEUED rows back to IDLE, so that a retrieval with filterSentItems finds them again.
void AnxDao::resetAllUnsentItems(BoolCallback callback) {
    auto statement = runtime::SQLStatement::create(
        nullptr, "UPDATE anx_queue SET state = :state WHERE state != :sent AND state != :failed");
    statement->setParameter(":state", AnxQueueState::IDLE);
    statement->setParameter(":sent", AnxQueueState::SENT);
    statement->setParameter(":failed", AnxQueueState::SEND_FAILED);
    runUpdate(std::move(statement), std::move(callback));
}

// QUEUED rows stay because their sending has no recorded outcome yet; what goes is SENT and
// SEND_FAILED.
void AnxDao::pruneAnxQueue(BoolCallback callback) {
    auto statement = runtime::SQLStatement::create(nullptr, "DELETE FROM anx_queue WHERE state != :idle AND state != :queued");
    statement->setParameter(":idle", AnxQueueState::IDLE);
    statement->setParameter(":queued", AnxQueueState::QUEUED);
    runUpdate(std::move(statement), std::move(callback));
}

CoreDao::StatementPtr AnxDao::constructAddListStatement(const HitList& hits, std::size_t first, std::size_t count) {
    std::size_t end = std::min(hits.size(), first + std::min(count, hits.size()));
    if (first >= end) return nullptr;
    auto statement = runtime::SQLStatement::create();
    // The INSERT lists no columns, so the values are placed by position and the "as" names do not
    // steer them. The order of the SELECT has to be the column order of the table.
    std::string text = "INSERT OR REPLACE INTO anx_queue";
    for (std::size_t i = first; i < end; ++i) {
        // One missing hit refuses the chunk, and addListToQueue then refuses the whole list.
        if (!hits[i]) return nullptr;
        // Numbered from the start of the chunk: hit 400 of a list is :timestamp0 of the second
        // statement.
        std::string n = std::to_string(i - first);
        if (i == first) {
            text += " SELECT NULL as id, :timestamp" + n + " as timestamp, :payload" + n + " as payload, :state as state, " +
                    TYPE_ID_OF + ":anxType" + n + ") as anx_type_id, :baseURL" + n + " as base_url";
        } else {
            // UNION ALL: two equal hits are still two hits.
            text += " UNION ALL SELECT NULL, :timestamp" + n + ",:payload" + n + ",:state," + TYPE_ID_OF + ":anxType" + n +
                    "),:baseURL" + n;
        }
        statement->setParameter(":timestamp" + n, DBTableDO::fromReal(hits[i]->getTimeStamp()));
        statement->setParameter(":payload" + n, hits[i]->getVars().toString());
        statement->setParameter(":anxType" + n, hits[i]->getTypeID());
        statement->setParameter(":baseURL" + n, hits[i]->getBaseURL());
    }
    // One :state parameter serves every row of the compound SELECT.
    statement->setParameter(":state", AnxQueueState::IDLE);
    statement->setText(text);
    return statement;
}

void AnxDao::addListToQueue(const HitList& given, BoolCallback callback) {
    if (given.empty()) {
        answer(callback, false);
        return;
    }
    const HitList hits = storable(given, "addListToQueue");
    // Dropping everything counts as success here, while an empty list from the caller is answered
    // with false.
    if (hits.empty()) {
        answer(callback, true);
        return;
    }
    std::vector<StatementPtr> statements;
    for (std::size_t first = 0; first < hits.size(); first += MAX_HITS_PER_STATEMENT) {
        auto s = constructAddListStatement(hits, first, MAX_HITS_PER_STATEMENT);
        // Nothing has been run yet at this point, so giving up stores no part of the list.
        if (!s) {
            answer(callback, false);
            return;
        }
        statements.push_back(std::move(s));
    }
    if (statements.empty()) {
        answer(callback, false);
        return;
    }
    runChunks(std::move(statements), std::move(callback));
}

// The callback is captured by both answers, of which one arrives. True means that the statement
// ran, whatever number of rows it touched.
void AnxDao::runUpdate(StatementPtr statement, BoolCallback callback) {
    executeSQL(
        std::move(statement), [callback](const runtime::SQLResult&) { answer(callback, true); },
        [callback](const runtime::SQLError& e) {
            runtime::logLine("[ AnxDao ] statement failed: " + e.message() + " (" + e.operation() + ")");
            answer(callback, false);
        },
        IPoolController::UPDATE);
}

void AnxDao::runChunks(std::vector<StatementPtr> statements, BoolCallback callback) {
    // A single statement is atomic by itself in SQLite and needs no transaction around it; several
    // do, or a failure in the second would leave the first one's rows behind.
    if (statements.size() == 1) {
        runUpdate(std::move(statements.front()), std::move(callback));
        return;
    }
    std::vector<Step> steps;
    for (auto& s : statements) steps.push_back({std::move(s)});
    executeBatch(
        std::move(steps), [callback](const runtime::SQLResult&) { answer(callback, true); },
        [callback](const runtime::SQLError& e) {
            runtime::logLine("[ AnxDao ] batch failed, nothing changed: " + e.message() + " (" + e.operation() + ")");
            answer(callback, false);
        });
}

}  // namespace mobile
