#pragma once
#include <memory>

namespace runtime {

// Gives an object the lifetime token that Listener::member watches, so its
// listeners are skipped once it is gone, also by a dispatch already under
// way. For objects that are no event dispatcher (which has one) and that
// register before anything owns them through a shared pointer. A copy gets
// a token of its own.
class LifeToken {
public:
    std::weak_ptr<void> aliveToken() const { return _alive; }

protected:
    LifeToken() = default;
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() = default;

private:
    std::shared_ptr<void> _alive = std::make_shared<char>(0);
};

}  // namespace runtime
