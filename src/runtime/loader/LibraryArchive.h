#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loader/LibraryLimits.h"

namespace runtime {

// The files of a clip library: a zip file, an unpacked folder, or (for tests
// and tools) files held in memory. Paths inside are relative, with "/"
// between plain names; nothing else is looked up, so data can never reach
// outside the library.
class LibraryArchive {
public:
    virtual ~LibraryArchive() = default;

    // A folder, or else a zip file; throws LibraryError when neither opens.
    static std::unique_ptr<LibraryArchive> open(const std::string& path, const LibraryLimits& limits = {});
    static std::unique_ptr<LibraryArchive> fromZipBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                        const LibraryLimits& limits = {});
    static std::unique_ptr<LibraryArchive> fromFiles(std::map<std::string, std::string> files, std::string name);

    // Relative, made of plain names joined by "/": no "..", ".", empty part,
    // backslash, colon, control character or leading "/".
    static bool isSafePath(std::string_view path);

    const std::string& name() const { return _name; }
    // The size of a file, or -1 when the library has none at that path.
    virtual std::int64_t size(const std::string& path) const = 0;
    bool contains(const std::string& path) const { return size(path) >= 0; }
    // The whole file; throws LibraryError when it is missing, larger than
    // maxBytes, or unreadable.
    virtual std::vector<std::uint8_t> read(const std::string& path, std::uint64_t maxBytes) = 0;

protected:
    explicit LibraryArchive(std::string name) : _name(std::move(name)) {}
    [[noreturn]] void fail(const std::string& path, const std::string& problem) const;

private:
    std::string _name;
};

}  // namespace runtime
