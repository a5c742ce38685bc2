#include "mobile/data/db/AsyncConnectionFactory.h"

#include <set>

#include "mobile/data/db/DbSupport.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"

namespace mobile {

AsyncConnectionFactory* AsyncConnectionFactory::_instance = nullptr;

namespace {
// Connections whose open has not answered yet. They belong to no factory, so
// that destroying the factory (which any pool's destruction does) cannot
// drop another pool's open midway.
std::set<std::shared_ptr<runtime::SQLConnection>>& opening() {
    static std::set<std::shared_ptr<runtime::SQLConnection>> s;
    return s;
}
}  // namespace

AsyncConnectionFactory& AsyncConnectionFactory::getInstance() {
    if (!_instance) {
        _instance = new AsyncConnectionFactory(runtime::SingletonKey<AsyncConnectionFactory>());
        runtime::Attachments::attach(_instance, "AsyncConnectionFactory", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

bool AsyncConnectionFactory::isActivated() { return _instance != nullptr; }

void AsyncConnectionFactory::destroySingleton() {
    if (_instance) _instance->destroy();
}

void AsyncConnectionFactory::destroy() {
    _count = 0;
    if (_instance != this) return;
    runtime::Attachments::detach(this);
    _instance = nullptr;
    delete this;  // nothing may touch this from here on
}

void AsyncConnectionFactory::getConnection(const std::string& dbName, OpenCallback callback, const std::string& mode) {
    auto sqlMode = runtime::sqlModeFromString(mode);
    std::shared_ptr<runtime::SQLConnection> connection;
    try {
        if (!sqlMode) throw std::invalid_argument("unknown open mode '" + mode + "'");
        std::string path = DbSupport::databaseFile(dbName).nativePath();
        connection = runtime::SQLConnection::create();
        std::weak_ptr<runtime::SQLConnection> weak = connection;
        opening().insert(connection);
        // The answer may come after this factory was destroyed; the count is
        // then kept by whichever factory lives at that moment.
        connection->openAsync(path, *sqlMode,
                              runtime::SQLResponder{[weak, callback](const runtime::SQLResult&) {
                                                        auto c = weak.lock();
                                                        if (c) opening().erase(c);
                                                        if (_instance) ++_instance->_count;
                                                        callback(c);
                                                    },
                                                    [weak, dbName, mode, path, callback](const runtime::SQLError& e) {
                                                        if (auto c = weak.lock()) opening().erase(c);
                                                        // A file that is not there yet is the first start's
                                                        // normal case, answered by the null alone.
                                                        if (runtime::File(path).exists())
                                                            runtime::logLine("[ AsyncConnectionFactory ] cannot open " + dbName +
                                                                             " (" + mode + "): " + e.details());
                                                        callback(nullptr);
                                                    }});
    } catch (const std::exception& e) {
        if (connection) opening().erase(connection);
        runtime::logLine("[ AsyncConnectionFactory ] open of " + dbName + " refused: " + e.what());
        callback(nullptr);
    }
}

void AsyncConnectionFactory::releaseConnection(const std::shared_ptr<runtime::SQLConnection>& connection) {
    if (_count > 0) --_count;
    if (!connection) return;
    try {
        connection->close();
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ AsyncConnectionFactory ] close failed: ") + e.what());
    }
}

}  // namespace mobile
