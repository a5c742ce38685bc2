/*
 * Brings the analytics database to the current schema each time createDatabase() is called. The
 * folder and the file are dealt with first, then the stored version is read from the meta table,
 * and its answer decides whether the two analytics tables are dropped before the create steps. The
 * steps run as one sequence, each waiting for the previous one, so a table precedes its indexes
 * and rows.
 */
#include "mobile/data/db/AnxDbCreator.h"

#include <sys/stat.h>

#include "mobile/data/model/AnxTypes.h"
#include "mobile/data/db/AnxAsynchPoolController.h"
#include "mobile/data/db/DbSupport.h"
#include "mobile/data/model/DBAnxQueueTableDO.h"
#include "mobile/data/model/DBAnxTypeTableDO.h"
#include "mobile/data/model/DBMetaDataDO.h"
#include "runtime/core/Log.h"
#include "story/utils/SystemUtils.h"
#include "runtime/sql/SQLStatement.h"

namespace mobile {

namespace {

CoreDao::StatementPtr statement(const std::string& text) { return runtime::SQLStatement::create(nullptr, text); }

// The folder of the database ("data") must exist before the first open in
// create mode; it holds analytics state only, so it is the owner's alone.
void ensureFolder(const std::string& dbName) {
    try {
        runtime::File folder = DbSupport::databaseFile(dbName).parent();
        if (folder.isDirectory()) return;
        // The mode is set just for a folder made here; one that already exists keeps its
        // permissions.
        if (folder.createDirectory()) ::chmod(folder.nativePath().c_str(), S_IRWXU);
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ AnxDbCreator ] cannot make the database folder: ") + e.what());
    }
}

}  // namespace

AnxDbCreator::AnxDbCreator() : AnxDbCreator(AnxAsynchPoolController::getInstance()) {}

AnxDbCreator::AnxDbCreator(IPoolController& controller) : CoreDao(controller) {}

// Each inner select looks up the type_id already stored under a name and yields NULL when there is
// none. A name stored with type_id 2 is therefore written back as 2, so references to that id stay
// valid. :name1 and :name2 each appear twice in the text but are bound once.
CoreDao::StatementPtr AnxDbCreator::constructTypeRowsStatement() {
    auto s = statement(
        "INSERT OR REPLACE INTO anx_type "
        "SELECT (SELECT type_id from anx_type where name = :name1) as type_id, :name1 as name "
        "UNION SELECT (SELECT type_id from anx_type where name = :name2), :name2");
    s->setParameter(":name1", AnxTypes::QUEUED_TYPES[0]);
    s->setParameter(":name2", AnxTypes::QUEUED_TYPES[1]);
    return s;
}

void AnxDbCreator::createDatabase(std::function<void(bool)> callback) {
    // After destroy() controller() is null, so this has to come before the calls on it below.
    if (destroyed()) {
        if (callback) callback(false);
        return;
    }
    ensureFolder(controller()->dbName());
    _fileCheck = DbFileCheck::check(controller()->dbName(), "AnxDbCreator");
    // Connections still held by the pools were opened before the file was replaced, so they are
    // closed before the version is read.
    if (_fileCheck == DbFileCheck::Outcome::Replaced) controller()->closeAll();

    auto meta = std::make_shared<DBMetaDataDO>();
    auto alive = lifeWatch();
    auto afterRead = [this, alive, meta, callback](bool read) {
        if (alive.expired()) return;
        // A failed read or an empty version counts as the current one, so a new database skips the
        // drops. With "0.9.0" stored, the comparison with "1.0.0" is not 0 and both tables go; a
        // stored version newer than this one has the same effect.
        std::string stored = read && DbSupport::isPopulated(meta->schema_version) ? meta->schema_version : DB_SCHEMA_VERSION;
        std::vector<Step> steps;
        if (story::SystemUtils::compareVersionStrings(DB_SCHEMA_VERSION, stored) != 0) {
            runtime::logLine("[ AnxDbCreator ] upgrading the analytics database from schema " + stored + " to " +
                             DB_SCHEMA_VERSION + "; stored hits are dropped");
            // Marked as allowed to fail, because the table may not exist; the sequence then
            // carries on.
            steps.push_back({constructDropStatement(DBAnxTypeTableDO::s_tableName), IPoolController::UPDATE, true});
            steps.push_back({constructDropStatement(DBAnxQueueTableDO::s_tableName), IPoolController::UPDATE, true});
        }
        DBMetaDataDO version(DB_SCHEMA_VERSION);
        DBAnxTypeTableDO types;
        DBAnxQueueTableDO queue;
        steps.push_back({constructCreateStatement(version), IPoolController::CREATE});
        steps.push_back({constructInsertStatement(version), IPoolController::UPDATE});
        steps.push_back({constructCreateStatement(types), IPoolController::CREATE});
        // Placed before the type rows, so that INSERT OR REPLACE also meets a conflict on the name
        // and cannot leave two rows for one type.
        steps.push_back({statement("CREATE UNIQUE INDEX IF NOT EXISTS anx_type_idx_name ON anx_type(name)"), IPoolController::UPDATE});
        steps.push_back({constructTypeRowsStatement(), IPoolController::UPDATE});
        steps.push_back({constructCreateStatement(queue), IPoolController::CREATE});
        steps.push_back({statement("CREATE INDEX IF NOT EXISTS anx_queue_idx_timestamp ON anx_queue (timestamp)"),
                         IPoolController::UPDATE});
        steps.push_back({statement("CREATE INDEX IF NOT EXISTS anx_queue_idx_state ON anx_queue (state)"), IPoolController::UPDATE});
        executeSequence(std::move(steps), callback);
    };
    // Both answers lead to the same continuation; a missing meta table is an ordinary case here
    // and does not end the run.
    getLastInfoObject(
        meta, [afterRead](const runtime::SQLResult&) { afterRead(true); }, [afterRead](const runtime::SQLError&) { afterRead(false); });
}

}  // namespace mobile
