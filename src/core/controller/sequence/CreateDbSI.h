#pragma once
#include <functional>
#include <memory>

#include "core/AppRoot.h"

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Creates or upgrades the main database. Success completes one second
// later, failure at once; start-up goes on either way.
class CreateDbSI : public SequenceItem {
public:
    static constexpr const char* ID = "CREATE_DB";

    // Starts the creation and hands back the creator, which the step keeps
    // until the sequence ends.
    using Maker = std::function<std::shared_ptr<void>(std::function<void(bool ok)> done)>;
    explicit CreateDbSI(Maker make = AppRoot::buildDatabase);
    void start() override;
    void destroy() override;

private:
    Maker _make;
    std::shared_ptr<void> _creator;
};

}  // namespace core
