#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Creates or upgrades the main database. Success completes one second
// later, failure at once; start-up goes on either way.
class CreateDbSI : public SequenceItem {
public:
    static constexpr const char* ID = "CREATE_DB";

    CreateDbSI();
    void start() override;
    void destroy() override;

private:
    std::shared_ptr<void> _creator;
};

}  // namespace core
