#pragma once
#include "runtime/fs/File.h"
#include "runtime/net/URLTransfer.h"

namespace runtime {

// Streams a reply body straight into a file on the network thread, chunk by
// chunk, so a download of any size holds one chunk in memory and runs at
// the network's speed whatever the frame rate. The file is truncated when
// the load starts and holds what arrived so far when it fails. A chunk that
// cannot be written (full disk, missing folder, read-only place) ends the
// load with an "ioError" of kind Write and the errno value as its id; an
// error status writes no body into the file.
class URLDownload : public URLTransfer {
public:
    URLDownload() = default;
    void load(const URLRequest& request, const File& target);
    const File& target() const { return _target; }

private:
    File _target;
};

}  // namespace runtime
