#pragma once
#include <functional>
#include <string>

#include "mobile/data/dao/CoreDao.h"
#include "mobile/data/db/DbFileCheck.h"

namespace mobile {

// Creates or upgrades the analytics database "data/anxDb.sqlite": `meta`,
// `anx_type` with its two type rows, and `anx_queue` with its indexes. An
// upgrade of the schema version drops the two analytics tables, and with
// them every stored hit.
class AnxDbCreator : public CoreDao {
public:
    static constexpr const char* DB_SCHEMA_VERSION = "1.0.0";

    AnxDbCreator();
    explicit AnxDbCreator(IPoolController& controller);

    // Calls back once: true when done, false as soon as a step fails.
    // Nothing is called after destroy().
    void createDatabase(std::function<void(bool)> callback);

    DbFileCheck::Outcome fileCheck() const { return _fileCheck; }

    // The statement that writes both type rows, keeping the type_id of a row
    // that exists.
    static StatementPtr constructTypeRowsStatement();

private:
    DbFileCheck::Outcome _fileCheck = DbFileCheck::Outcome::Missing;
};

}  // namespace mobile
