/*
 * Keeps the one PageServices object the program shares, made on first access; use() destroys the
 * old one, ending references taken from get().
 */
#include "story/view/PageServices.h"

namespace story {

namespace {
std::unique_ptr<PageServices>& installed() {
    static std::unique_ptr<PageServices> services = std::make_unique<PageServices>();
    return services;
}
}  // namespace

PageServices& PageServices::get() { return *installed(); }

void PageServices::use(std::unique_ptr<PageServices> services) {
    installed() = services ? std::move(services) : std::make_unique<PageServices>();
}

}  // namespace story
