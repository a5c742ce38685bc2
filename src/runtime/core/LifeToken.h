#pragma once
#include <memory>
#include <utility>

namespace runtime {

// Tells a callback, a delayed call, a tween or a listener whether the object
// it belongs to is still there, without keeping that object alive. The
// object holds a LifeToken (as a member, or as a base so that
// Listener::member finds it); what must not run after it captures a watch()
// and checks alive(). renew() ends every watch taken so far while the object
// lives on, which cancels the work still pending on them; end() does so for
// good, for an object that has been disposed of before it is destroyed.
//
// A copy of an owner is another object, so it gets a token of its own, and
// so does the target of a move: watches stay with the object they were taken
// from.
class LifeToken {
public:
    class Watch {
    public:
        // Watches nothing: never alive.
        Watch() = default;
        // Watches an object that is shared-owned, until its last owner lets it go.
        explicit Watch(std::weak_ptr<const void> owner) : _token(std::move(owner)) {}

        bool alive() const { return !_token.expired(); }
        bool expired() const { return _token.expired(); }
        // Holds the token (or the shared owner) for as long as a call runs.
        std::shared_ptr<const void> lock() const { return _token.lock(); }

    private:
        std::weak_ptr<const void> _token;
    };

    LifeToken() : _token(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() = default;

    Watch watch() const { return Watch(_token); }
    // Ends every earlier watch; later ones watch the object as before.
    void renew() { _token = std::make_shared<char>(0); }
    // Ends every watch, and the ones taken later are never alive, until renew().
    void end() { _token.reset(); }
    bool ended() const { return !_token; }

private:
    std::shared_ptr<const void> _token;
};

}  // namespace runtime
