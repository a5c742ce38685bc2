/*
 * Posts one hit over HTTP and tells its completion how that ended. A shared set holds the strong
 * reference that keeps a loader alive between send and its answer, while the handlers hold only
 * weak ones, so a loader never keeps itself alive through its own callbacks.
 */
#include "core/anx/AnxDispatcher.h"

#include <set>

#include "core/view/loaders/URLLoaderExt.h"

namespace core {

namespace {
std::set<std::shared_ptr<URLLoaderExt>>& loaders() {
    static std::set<std::shared_ptr<URLLoaderExt>> inFlight;
    return inFlight;
}

void finish(const std::shared_ptr<URLLoaderExt>& loader, const AnxDispatcher::Completion& completion, bool ok) {
    // Keep the loader alive until its own handler has returned.
    auto keep = loader;
    // Erased before the completion runs, so a completion that asks for inFlight no longer counts
    // this request.
    loaders().erase(loader);
    if (completion) completion(ok);
}
}  // namespace

void AnxDispatcher::send(const std::shared_ptr<IAnxHit>& hit, Completion completion) {
    if (!hit) {
        if (completion) completion(false);
        return;
    }
    runtime::URLRequest request(hit->getBaseURL());
    request.method = runtime::URLRequestMethod::POST;
    request.data = hit->getVars();
    auto loader = std::make_shared<URLLoaderExt>();
    loaders().insert(loader);
    std::weak_ptr<URLLoaderExt> weak = loader;
    loader->loadExt(
        request,
        [weak, completion](runtime::Event&) {
            if (auto l = weak.lock()) finish(l, completion, true);
        },
        [weak, completion](runtime::Event&) {
            if (auto l = weak.lock()) finish(l, completion, false);
        },
        POST_TIMEOUT, false);
}

void AnxDispatcher::cancelAll() {
    // The loop walks a local set, so a change to the shared one during destroy can't invalidate
    // its iterator.
    auto all = std::move(loaders());
    loaders().clear();
    for (auto& l : all) l->destroy();
}

std::size_t AnxDispatcher::inFlight() { return loaders().size(); }

}  // namespace core
