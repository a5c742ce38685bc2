#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/core/Application.h"

namespace runtime {

class Application;
struct HttpTransfer;

// Hands finished work from the network thread to one application's loop:
// the network thread pushes transfers that have news, and a Completions
// hook of the application lets their loaders dispatch events. The hook owns
// the mailbox, so once the application is gone the network thread's weak
// reference finds nothing and posts nowhere.
class HttpMailbox {
public:
    // The mailbox of that application, made (with its hook) on first use.
    // Loop thread only.
    static std::shared_ptr<HttpMailbox> forApplication(Application& app);

    // Any thread; wakes the loop when it sleeps, and with `hurry` also
    // when it waits for its next frame.
    void push(std::shared_ptr<HttpTransfer> transfer, bool hurry = false);
    // Any thread: the loop drains before its next frame.
    void hurry();
    // Any thread: transfers wait to be drained.
    bool pending() const;
    // Loop thread: lets every waiting transfer's loader dispatch its events.
    void drain();

private:
    mutable std::mutex _mutex;
    PostHandle _loop;
    std::vector<std::shared_ptr<HttpTransfer>> _pending;
    std::vector<std::shared_ptr<HttpTransfer>> _work;
};

}  // namespace runtime
