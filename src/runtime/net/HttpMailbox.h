#pragma once
#include <memory>
#include <mutex>
#include <vector>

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

    // Any thread.
    void push(std::shared_ptr<HttpTransfer> transfer);
    // Loop thread: lets every waiting transfer's loader dispatch its events.
    void drain();

private:
    std::mutex _mutex;
    std::vector<std::shared_ptr<HttpTransfer>> _pending;
    std::vector<std::shared_ptr<HttpTransfer>> _work;
};

}  // namespace runtime
