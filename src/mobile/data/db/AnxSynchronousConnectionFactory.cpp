/*
 * Opens and closes single synchronous connections to the analytics database and keeps count of
 * those in use. The factory lives on the heap from the first getInstance() until the count returns
 * to 0 or destroy() is called, and a later getInstance() builds a new one.
 */
#include "mobile/data/db/AnxSynchronousConnectionFactory.h"

#include "mobile/data/db/DbSupport.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"

namespace mobile {

AnxSynchronousConnectionFactory* AnxSynchronousConnectionFactory::_instance = nullptr;

AnxSynchronousConnectionFactory& AnxSynchronousConnectionFactory::getInstance() {
    if (!_instance) {
        _instance = new AnxSynchronousConnectionFactory(runtime::SingletonKey<AnxSynchronousConnectionFactory>());
        runtime::Attachments::attach(_instance, "AnxSynchronousConnectionFactory", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

bool AnxSynchronousConnectionFactory::instantiated() { return _instance != nullptr; }

void AnxSynchronousConnectionFactory::destroySingleton() {
    if (_instance) _instance->destroy();
}

void AnxSynchronousConnectionFactory::destroy() {
    _count = 0;
    if (_instance != this) return;
    // Detached before the delete, so the attachment does not outlive the object it points to.
    runtime::Attachments::detach(this);
    _instance = nullptr;
    delete this;  // nothing may touch this from here on
}

std::shared_ptr<ConnectionStruct> AnxSynchronousConnectionFactory::getConnection(const std::string& mode) {
    auto sqlMode = runtime::sqlModeFromString(mode);
    // An unknown mode is turned away before anything is opened or counted.
    if (!sqlMode) return nullptr;
    std::shared_ptr<runtime::SQLConnection> connection;
    try {
        connection = runtime::SQLConnection::create();
        connection->open(DbSupport::databaseFile(DB_NAME).nativePath(), *sqlMode);
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ AnxSynchronousConnectionFactory ] cannot open ") + DB_NAME + " (" + mode + "): " + e.what());
        // The open failure is already logged, so an error from this cleanup is swallowed and the
        // caller just gets nullptr.
        if (connection) {
            try {
                connection->close();
            } catch (const std::exception&) {
            }
        }
        return nullptr;
    }
    // Counted after a successful open, so a nullptr answer owes no release.
    ++_count;
    return std::make_shared<ConnectionStruct>(std::move(connection), mode);
}

void AnxSynchronousConnectionFactory::releaseConnection(const std::shared_ptr<ConnectionStruct>& connection) {
    if (_count > 0) --_count;
    if (connection) {
        // Held separately so that the connection can still be closed once the struct has been
        // destroyed.
        auto sql = connection->connection;
        connection->destroy();
        if (sql) {
            try {
                sql->close();
            } catch (const std::exception& e) {
                runtime::logLine(std::string("[ AnxSynchronousConnectionFactory ] close failed: ") + e.what());
            }
        }
    }
    // Has to be the last statement, as destroy() deletes this. With two connections open, the
    // first release leaves 1 and the factory stays; the second reaches 0 and ends it.
    if (_count == 0) destroy();
}

}  // namespace mobile
