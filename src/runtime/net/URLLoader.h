#pragma once
#include <string>

#include "runtime/net/URLTransfer.h"

namespace runtime {

// Loads a reply body into memory, like the platform's URLLoader. data()
// holds the bytes (text or binary alike) once "complete" has arrived; after
// an HTTP error status it holds the error body.
class URLLoader : public URLTransfer {
public:
    URLLoader() = default;
    void load(const URLRequest& request);
    const std::string& data() const { return _data; }
    // Drops the request and the loaded bytes.
    void destroy() override;

protected:
    void received(std::string&& bytes) override;

private:
    std::string _data;
};

}  // namespace runtime
