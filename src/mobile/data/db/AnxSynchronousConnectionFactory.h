#pragma once
#include <memory>
#include <string>

#include "runtime/core/Singleton.h"
#include "mobile/data/db/ConnectionStruct.h"

namespace mobile {

// One-off synchronous connections to the analytics database, outside the
// pools, for the batch insert. Counts the connections it opened and not yet
// released; the release that brings the count to 0 destroys the factory.
class AnxSynchronousConnectionFactory {
public:
    static constexpr const char* DB_NAME = "data/anxDb.sqlite";

    explicit AnxSynchronousConnectionFactory(runtime::SingletonKey<AnxSynchronousConnectionFactory>) {}
    static AnxSynchronousConnectionFactory& getInstance();
    static bool instantiated();
    static void destroySingleton();

    // A new struct (flag not set) on an open synchronous connection, or
    // nullptr when the file cannot be opened in that mode.
    std::shared_ptr<ConnectionStruct> getConnection(const std::string& mode = "read");
    // Closes the connection; may destroy this factory, so nothing may use it
    // after the call.
    void releaseConnection(const std::shared_ptr<ConnectionStruct>& connection);
    // Sets the count to 0 and clears the singleton.
    void destroy();

    int openCount() const { return _count; }

private:
    int _count = 0;
    // A plain pointer: pools closed by static destructors at exit may still
    // reach it, whatever order those run in.
    static AnxSynchronousConnectionFactory* _instance;
};

}  // namespace mobile
