#include "runtime/net/HttpMailbox.h"

#include <unordered_map>

#include "runtime/core/Application.h"
#include "runtime/net/HttpTransfer.h"
#include "runtime/net/URLTransfer.h"

namespace runtime {

std::shared_ptr<HttpMailbox> HttpMailbox::forApplication(Application& app) {
    // Never freed: a request asked for from an exit handler finds it still there.
    static auto& boxes = *new std::unordered_map<Application*, std::weak_ptr<HttpMailbox>>;
    if (auto it = boxes.find(&app); it != boxes.end())
        if (auto box = it->second.lock()) return box;
    std::erase_if(boxes, [](const auto& entry) { return entry.second.expired(); });
    auto box = std::make_shared<HttpMailbox>();
    box->_loop = app.postHandle();
    app.addFrameHook(FramePhase::Completions, [box] { box->drain(); }, [raw = box.get()] { return raw->pending(); });
    boxes[&app] = box;
    return box;
}

void HttpMailbox::push(std::shared_ptr<HttpTransfer> transfer, bool hurry) {
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(transfer));
    }
    if (hurry) _loop.hurry();
    else _loop.wake();
}

void HttpMailbox::hurry() { _loop.hurry(); }

bool HttpMailbox::pending() const {
    std::lock_guard lock(_mutex);
    return !_pending.empty();
}

void HttpMailbox::drain() {
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return;
        std::swap(_pending, _work);
    }
    // A loader's listener may close or destroy other loaders; each one
    // clears its transfer's client, so it is read afresh for every entry.
    for (auto& t : _work)
        if (t->client && !t->cancelled) Application::guarded("network completion", [&] { t->client->pump(t); });
    _work.clear();
}

}  // namespace runtime
