#pragma once
// What a test makes that attaches itself under a role (the app's singletons
// among them) goes again when the guard does, newest first, each through its
// own destroy: no hand resets of the ones made on the way.
#include <vector>

#include "runtime/core/Attachments.h"

namespace testsupport {

class AttachedSince {
public:
    AttachedSince() : _before(runtime::Attachments::entries()) {}
    ~AttachedSince() { tearDown(); }
    // For a fixture whose other resets must come after: tears down now what
    // was made so far; what is made later still goes with the guard.
    void tearDown() { runtime::Attachments::tearDownSince(_before); }
    AttachedSince(const AttachedSince&) = delete;
    AttachedSince& operator=(const AttachedSince&) = delete;

private:
    std::vector<runtime::Attachments::Entry> _before;
};

}  // namespace testsupport
