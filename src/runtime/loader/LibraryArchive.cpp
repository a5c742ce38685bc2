/*
 * Gives the files of a clip library one interface over three backings: a folder on disk, a zip
 * read through libzip, and a map in memory. The static functions at the end pick the backing, hold
 * zips to the archive limits and hand back the object; callers then work through size() and
 * read(). Each read() asks size() first, so a path that is refused or missing, or a file over the
 * caller's limit, becomes a LibraryError before a buffer is allocated for it.
 */
#include "runtime/loader/LibraryArchive.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/loader/LibraryError.h"

namespace runtime {

namespace fs = std::filesystem;

// Symbol and JSON path stay empty because an archive knows neither, so the text reads like
// "ui.clip: art/a.png: cannot be read". It always throws, which lets callers go on using a size or
// handle straight after their check.
void LibraryArchive::fail(const std::string& path, const std::string& problem) const {
    throw LibraryError(_name, "", "", path.empty() ? problem : path + ": " + problem);
}

bool LibraryArchive::isSafePath(std::string_view path) {
    if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
    std::size_t start = 0;
    // The <= gives a trailing slash a pass of its own: for "a/" start becomes 2, equal to the
    // size, and the empty part is refused. For "a/b" the parts are "a" and "b", then start is 4
    // and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // Unsigned, so that UTF-8 bytes above 0x7f do not compare as negative and get refused as
        // control characters.
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
        start = end + 1;
    }
    return true;
}

namespace {

class FolderArchive final : public LibraryArchive {
public:
    FolderArchive(fs::path root, std::string name) : LibraryArchive(std::move(name)), _root(std::move(root)) {}

    std::int64_t size(const std::string& path) const override {
        auto p = resolve(path);
        std::error_code ec;
        // resolve() answers a refused path with an empty one, reported here just like a missing
        // file.
        if (p.empty() || !fs::is_regular_file(p, ec)) return -1;
        auto n = fs::file_size(p, ec);
        return ec ? -1 : static_cast<std::int64_t>(n);
    }

    std::vector<std::uint8_t> read(const std::string& path, std::uint64_t maxBytes) override {
        std::int64_t n = size(path);
        if (n < 0) fail(path, "no such file in the library");
        if (static_cast<std::uint64_t>(n) > maxBytes)
            fail(path, "file of " + std::to_string(n) + " bytes is larger than the limit of " + std::to_string(maxBytes));
        std::ifstream in(resolve(path), std::ios::binary);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        if (n > 0) in.read(reinterpret_cast<char*>(bytes.data()), n);
        // An empty file skips the read, so for it this catches only a failed open. Otherwise the
        // count also catches a file that became shorter after size() looked.
        if (!in || in.gcount() != n) fail(path, "cannot be read");
        return bytes;
    }

private:
    // The file's path, or empty when it lies outside the folder (a link out).
    fs::path resolve(const std::string& path) const {
        if (!isSafePath(path)) return {};
        std::error_code ec;
        // Follows symbolic links, so the comparison below sees the real location. With root /lib,
        // a link that leads to /tmp/x gives "../tmp/x", whose first part is "..". This relies on
        // _root being canonical too, as open() makes it.
        fs::path p = fs::weakly_canonical(_root / fs::path(path), ec);
        if (ec) return {};
        auto rel = p.lexically_relative(_root);
        if (rel.empty() || *rel.begin() == "..") return {};
        return p;
    }
    fs::path _root;
};

class ZipArchive final : public LibraryArchive {
public:
    ZipArchive(zip_t* zip, std::vector<std::uint8_t> bytes, std::string name)
        : LibraryArchive(std::move(name)), _zip(zip), _bytes(std::move(bytes)) {}
    ~ZipArchive() override {
        // Closes without writing anything back. It runs before _bytes is destroyed, so a zip
        // opened from memory never outlives the buffer it reads.
        if (_zip) zip_discard(_zip);
    }

    std::int64_t size(const std::string& path) const override {
        if (!isSafePath(path)) return -1;
        zip_int64_t i = zip_name_locate(_zip, path.c_str(), 0);
        if (i < 0) return -1;
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip flags which fields it filled in; without the size flag the number means nothing,
        // and the entry counts as missing.
        if (zip_stat_index(_zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
        return static_cast<std::int64_t>(st.size);
    }

    std::vector<std::uint8_t> read(const std::string& path, std::uint64_t maxBytes) override {
        std::int64_t n = size(path);
        if (n < 0) fail(path, "no such file in the library");
        if (static_cast<std::uint64_t>(n) > maxBytes)
            fail(path, "file of " + std::to_string(n) + " bytes is larger than the limit of " + std::to_string(maxBytes));
        zip_file_t* f = zip_fopen(_zip, path.c_str(), 0);
        if (!f) fail(path, std::string("cannot be opened: ") + zip_strerror(_zip));
        // One byte more than announced shows a size that lies.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) + 1);
        std::size_t got = 0;
        // One call may deliver less than asked for, so reading goes on until the buffer is full or
        // the entry ends.
        while (got < bytes.size()) {
            zip_int64_t r = zip_fread(f, bytes.data() + got, bytes.size() - got);
            if (r < 0) {
                // The text belongs to the file handle, so it is copied before the handle is
                // closed.
                std::string why = zip_file_strerror(f);
                zip_fclose(f);
                fail(path, "cannot be read: " + why);
            }
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        zip_fclose(f);
        // With 100 bytes announced the buffer holds 101. A longer entry stops at 101 and a shorter
        // one stays below 100, so both fail here, and memory use stays bound to the announced
        // size.
        if (got != static_cast<std::size_t>(n)) fail(path, "is damaged (its size does not match the zip directory)");
        bytes.resize(got);
        return bytes;
    }

private:
    zip_t* _zip;
    std::vector<std::uint8_t> _bytes;  // the zip itself when opened from memory
};

class MemoryArchive final : public LibraryArchive {
public:
    MemoryArchive(std::map<std::string, std::string> files, std::string name)
        : LibraryArchive(std::move(name)), _files(std::move(files)) {}
    std::int64_t size(const std::string& path) const override {
        auto it = _files.find(path);
        // The path rule holds here as well: a file stored under a name such as "../a" is reported
        // as missing.
        return it == _files.end() || !isSafePath(path) ? -1 : static_cast<std::int64_t>(it->second.size());
    }
    std::vector<std::uint8_t> read(const std::string& path, std::uint64_t maxBytes) override {
        std::int64_t n = size(path);
        if (n < 0) fail(path, "no such file in the library");
        if (static_cast<std::uint64_t>(n) > maxBytes)
            fail(path, "file of " + std::to_string(n) + " bytes is larger than the limit of " + std::to_string(maxBytes));
        auto& s = _files.at(path);
        return {s.begin(), s.end()};
    }

private:
    std::map<std::string, std::string> _files;
};

// Takes over src whatever happens. If opening fails, src still has to be freed here; once it
// succeeds the zip owns it, and zip_discard releases both.
std::unique_ptr<LibraryArchive> openZip(zip_source_t* src, std::vector<std::uint8_t> bytes, const std::string& name,
                                        const LibraryLimits& limits) {
    zip_error_t err;
    zip_error_init(&err);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
        std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        zip_source_free(src);
        throw LibraryError(name, "", "", "not a folder or a readable zip file (" + why + ")");
    }
    zip_error_fini(&err);
    zip_int64_t entries = zip_get_num_entries(z, 0);
    // Checked before the archive object exists, so the zip has to be discarded by hand on this
    // path.
    if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.maxEntries) {
        zip_discard(z);
        throw LibraryError(name, "", "", "the zip holds " + std::to_string(entries) + " files, more than the limit of " +
                                             std::to_string(limits.maxEntries));
    }
    return std::make_unique<ZipArchive>(z, std::move(bytes), name);
}

}  // namespace

std::unique_ptr<LibraryArchive> LibraryArchive::open(const std::string& path, const LibraryLimits& limits) {
    std::error_code ec;
    fs::path p(path);
    if (fs::is_directory(p, ec)) {
        // The canonical root is what FolderArchive compares resolved paths with, while error texts
        // keep the path as the caller wrote it.
        fs::path root = fs::weakly_canonical(p, ec);
        if (ec) throw LibraryError(path, "", "", "cannot open the folder: " + ec.message());
        return std::make_unique<FolderArchive>(root, path);
    }
    if (!fs::is_regular_file(p, ec)) throw LibraryError(path, "", "", "no such file or folder");
    auto n = fs::file_size(p, ec);
    if (ec) throw LibraryError(path, "", "", "cannot be read: " + ec.message());
    if (n > limits.maxArchiveBytes)
        throw LibraryError(path, "", "", "file of " + std::to_string(n) + " bytes is larger than the limit of " +
                                             std::to_string(limits.maxArchiveBytes));
    zip_error_t err;
    zip_error_init(&err);
    // Start 0 and length -1 mean the whole file.
    zip_source_t* src = zip_source_file_create(path.c_str(), 0, -1, &err);
    zip_error_fini(&err);
    if (!src) throw LibraryError(path, "", "", "cannot be opened");
    // No bytes to keep: libzip reads from the file itself.
    return openZip(src, {}, path, limits);
}

std::unique_ptr<LibraryArchive> LibraryArchive::fromZipBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                             const LibraryLimits& limits) {
    if (bytes.size() > limits.maxArchiveBytes)
        throw LibraryError(name, "", "", "file of " + std::to_string(bytes.size()) + " bytes is larger than the limit of " +
                                             std::to_string(limits.maxArchiveBytes));
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves ownership of the buffer with this code; libzip neither copies nor frees it, so
    // the bytes must live as long as the zip.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    zip_error_fini(&err);
    if (!src) throw LibraryError(name, "", "", "cannot be opened");
    // Moving a vector hands over its heap block, so the address given to src stays valid all the
    // way into ZipArchive.
    return openZip(src, std::move(bytes), name, limits);
}

std::unique_ptr<LibraryArchive> LibraryArchive::fromFiles(std::map<std::string, std::string> files, std::string name) {
    return std::make_unique<MemoryArchive>(std::move(files), std::move(name));
}

}  // namespace runtime
