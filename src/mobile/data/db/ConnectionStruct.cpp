#include "mobile/data/db/ConnectionStruct.h"

#include <chrono>
#include <random>
#include <sstream>

#include "runtime/crypto/Digest.h"
#include "runtime/sql/SQLConnection.h"

namespace mobile {

ConnectionStruct::ConnectionStruct(std::shared_ptr<runtime::SQLConnection> c, std::string m)
    : id(makeId(m)), connection(std::move(c)), mode(std::move(m)) {}

std::string ConnectionStruct::makeId(const std::string& mode) {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::ostringstream text;
    text.precision(17);
    text << unit(rng) << mode << ms;
    return runtime::Digest::md5Hex(text.str());
}

void ConnectionStruct::destroy() {
    connection.reset();
    id.clear();
    mode.clear();
    _enabled = false;
}

}  // namespace mobile
