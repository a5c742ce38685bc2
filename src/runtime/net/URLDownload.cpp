/*
 * Stores the target, then begins a transfer into its native path.
 */
#include "runtime/net/URLDownload.h"

namespace runtime {

void URLDownload::load(const URLRequest& request, const File& target) {
    _target = target;
    begin(request, BodySink::File, target.nativePath());
}

}  // namespace runtime
