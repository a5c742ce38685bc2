#include "mobile/data/db/DbFileCheck.h"

#include <sqlite3.h>

#include <filesystem>

#include "mobile/data/db/DbSupport.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLStatement.h"

namespace mobile {

namespace {

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void ownerOnly(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto perms = fs::status(path, ec).permissions();
    if (ec) return;
    constexpr auto others = fs::perms::group_all | fs::perms::others_all;
    if ((perms & others) != fs::perms::none) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, ec);
}

// The text of quick_check's first row: "ok" for a sound file.
std::string quickCheck(const std::string& path) {
    auto connection = runtime::SQLConnection::create();
    connection->open(path, runtime::SQLMode::Update);
    auto statement = runtime::SQLStatement::create(connection, "PRAGMA quick_check");
    statement->execute();
    auto result = statement->getResult();
    std::string verdict = result && !result->data.empty() && result->data[0].at(0).type() == runtime::SQLType::Text
                              ? result->data[0].at(0).asText()
                              : "no answer";
    statement->setSqlConnection(nullptr);
    connection->close();
    return verdict;
}

}  // namespace

DbFileCheck::Outcome DbFileCheck::check(const std::string& dbName, const std::string& origin) {
    runtime::File file;
    try {
        file = DbSupport::databaseFile(dbName);
    } catch (const std::exception& e) {
        runtime::logLine("[ " + origin + " ] bad database name " + dbName + ": " + e.what());
        return Outcome::Unusable;
    }
    if (!file.exists()) return Outcome::Missing;
    std::string path = file.nativePath();
    std::string problem;
    try {
        std::string verdict = quickCheck(path);
        if (verdict == "ok") {
            ownerOnly(file.path());
            return Outcome::Sound;
        }
        problem = "integrity check: " + verdict;
    } catch (const runtime::SQLError& e) {
        if (!isDamage(e.errorID())) {
            runtime::logLine("[ " + origin + " ] cannot check " + dbName + ": " + e.message() + " (" + e.details() + ")");
            return Outcome::Unusable;
        }
        problem = e.message() + " (" + e.details() + ")";
    } catch (const std::exception& e) {
        runtime::logLine("[ " + origin + " ] cannot check " + dbName + ": " + e.what());
        return Outcome::Unusable;
    }
    runtime::File aside(file.path().string() + DAMAGED_SUFFIX);
    bool moved = file.moveTo(aside, runtime::MoveMode::Replace);
    // A journal left beside the old file must not be played into the new one.
    for (const char* extra : {"-journal", "-wal", "-shm"}) {
        runtime::File companion(file.path().string() + extra);
        if (companion.exists()) companion.moveTo(runtime::File(aside.path().string() + extra), runtime::MoveMode::Replace);
    }
    if (!moved) {
        runtime::logLine("[ " + origin + " ] the database " + dbName + " is damaged or not a database (" + problem +
                         ") and could not be moved aside");
        return Outcome::Unusable;
    }
    // What is left of it may still hold the user's tokens.
    ownerOnly(aside.path());
    runtime::logLine("[ " + origin + " ] the database " + dbName + " is damaged or not a database (" + problem +
                     "); moved aside to " + aside.name() + ", starting with a fresh one");
    return Outcome::Replaced;
}

}  // namespace mobile
