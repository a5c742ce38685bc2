/*
 * Implements a path handle on POSIX calls and std::filesystem; an object holds just a path, so
 * answers come from the disk at the time of the call. Names from outside pass isPlainName() before
 * they are joined, and operations that change the disk first ask DeviceFolders::isReadOnly().
 * read(), write() and append() report failure by throwing through fail(), while deleting, moving
 * and creating folders answer with a bool. Errors travel as errno values, which must be saved
 * before another call can replace them.
 */
#include "runtime/fs/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/FileError.h"
#include "runtime/fs/PathError.h"
#include "runtime/net/URLVariables.h"

namespace runtime {

namespace fsys = std::filesystem;

namespace {

constexpr std::size_t MAX_NAME_BYTES = 255;

// Takes the error number as an argument because building the message could itself change errno.
[[noreturn]] void fail(const char* op, const fsys::path& p, int err) {
    throw FileError(std::string(op) + " failed for " + p.string() + ": " + std::strerror(err), err);
}

// Writes every byte, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // EINTR means nothing was written, so the same range is tried again; on other errors errno
        // is left for the caller to read.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder's own entries, so that a rename made in it survives a power loss. Best
// effort: the new content is already in place, so failures are ignored.
void syncDirectory(const fsys::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes a refused name fit for an error message: a newline shows as \x0a, and the text is cut with
// "..." once it passes 80 characters.
std::string describe(std::string_view name) {
    std::string shown;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            shown += buf;
        } else {
            shown += c;
        }
        if (shown.size() > 80) {
            shown += "...";
            break;
        }
    }
    return "\"" + shown + "\"";
}

}  // namespace

std::string File::extension() const {
    std::string n = name();
    // Unlike std::filesystem, a leading dot counts: ".profile" gives "profile", "a.tar.gz" gives
    // "gz", and "name." gives an empty string.
    auto dot = n.rfind('.');
    return dot == std::string::npos ? std::string() : n.substr(dot + 1);
}

std::string File::url() const {
    return "file://" + URLVariables::escape(fsys::absolute(_path).lexically_normal().string(), "/");
}

bool File::isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > MAX_NAME_BYTES) return false;
    for (char c : name) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

void File::checkPlainName(std::string_view name) {
    if (!isPlainName(name))
        throw PathError("refused file name " + describe(name) +
                        ": only a single plain name is allowed (no \"/\", \"\\\", \"..\", \".\", empty, NUL or "
                        "control characters, at most 255 bytes)");
}

File File::resolveName(std::string_view name) const {
    checkPlainName(name);
    // operator/ drops the left side when the right side is absolute, so the check must come first.
    return File(_path / fsys::path(std::string(name)));
}

File File::resolvePath(std::string_view relative) const {
    if (relative.empty()) checkPlainName(relative);
    File out = *this;
    std::size_t start = 0;
    // "a//b/" yields the parts "a", "", "b" and ""; the empty ones are skipped, giving a/b.
    while (start <= relative.size()) {
        auto slash = relative.find('/', start);
        auto part = relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A leading "/" would make an absolute path: refuse it.
        if (!part.empty() || start == 0) out = out.resolveName(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool File::exists() const {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return fsys::exists(fsys::symlink_status(_path, ec)) && !ec;
}

bool File::isDirectory() const {
    std::error_code ec;
    return fsys::is_directory(_path, ec);
}

bool File::isHidden() const {
    std::string n = name();
    return !n.empty() && n[0] == '.';
}

std::uint64_t File::size() const {
    std::error_code ec;
    if (!fsys::is_regular_file(_path, ec)) return 0;
    auto s = fsys::file_size(_path, ec);
    return ec ? 0 : s;
}

std::vector<File> File::getDirectoryListing() const {
    std::vector<File> out;
    std::error_code ec;
    for (fsys::directory_iterator it(_path, ec), end; !ec && it != end; it.increment(ec))
        out.emplace_back(it->path());
    std::sort(out.begin(), out.end(), [](const File& a, const File& b) { return a._path < b._path; });
    return out;
}

std::optional<std::string> File::read() const {
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("read", _path, errno);
    }
    std::string out;
    struct stat st {};
    // The size only saves regrowth; the loop reads to the end of the file whatever fstat reported.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail("read", _path, err);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

void File::requireWritable(const char* op) const {
    if (DeviceFolders::isReadOnly(_path))
        throw FileError(std::string(op) + " refused for " + _path.string() + ": the application folder is read-only",
                        EROFS);
}

void File::write(std::string_view bytes) const {
    requireWritable("write");
    fsys::path dir = _path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fsys::create_directories(dir, ec);
    if (ec) fail("write", _path, ec.value());

    // rename() works only within one file system, hence a temporary in the target's own folder.
    // mkostemp replaces the XXXXXX in this buffer, which then holds the name to rename or unlink.
    std::string tmpl = (dir / ("." + name() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) fail("write", _path, errno);
    int err = 0;
    // mkostemp creates the file with mode 0600, so 0644 is set here. The data is synced before the
    // rename, or a crash could leave the final name on incomplete content.
    if (::fchmod(fd, 0644) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmpl.c_str(), _path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmpl.c_str());
        fail("write", _path, err);
    }
    syncDirectory(dir);
}

void File::append(std::string_view bytes) const {
    requireWritable("append");
    std::error_code ec;
    if (_path.has_parent_path()) fsys::create_directories(_path.parent_path(), ec);
    int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) fail("append", _path, errno);
    int err = writeAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) fail("append", _path, err);
}

bool File::deleteFile() const {
    if (DeviceFolders::isReadOnly(_path)) return false;
    if (::unlink(_path.c_str()) == 0) return true;
    return errno == ENOENT;
}

bool File::deleteDirectory(DeleteMode mode) const {
    if (DeviceFolders::isReadOnly(_path)) return false;
    std::error_code ec;
    // The link itself is examined, so a link to a folder gives false and its target is left alone.
    auto st = fsys::symlink_status(_path, ec);
    if (!fsys::exists(st)) return true;
    if (!fsys::is_directory(st)) return false;
    if (mode == DeleteMode::WithContents) fsys::remove_all(_path, ec);
    else fsys::remove(_path, ec);
    return !ec && !exists();
}

bool File::moveTo(const File& dest, MoveMode mode) const {
    if (DeviceFolders::isReadOnly(_path) || DeviceFolders::isReadOnly(dest._path)) return false;
    if (!exists()) return false;
    std::error_code ec;
    bool destExists = dest.exists();
    if (destExists && mode == MoveMode::KeepExisting) return false;
    if (dest._path.has_parent_path()) fsys::create_directories(dest._path.parent_path(), ec);
    // A file renamed over a file is replaced atomically; a folder cannot be
    // renamed over a non-empty folder, so that one goes first.
    if (destExists && (isDirectory() || dest.isDirectory())) {
        fsys::remove_all(dest._path, ec);
        if (ec) return false;
    }
    if (::rename(_path.c_str(), dest._path.c_str()) == 0) return true;
    // EXDEV means the paths are on different file systems. The source is removed only after the
    // copy succeeded, so a failed copy leaves it in place.
    if (errno != EXDEV) return false;
    fsys::copy(_path, dest._path,
               fsys::copy_options::recursive | fsys::copy_options::overwrite_existing | fsys::copy_options::copy_symlinks,
               ec);
    if (ec) return false;
    fsys::remove_all(_path, ec);
    return !ec;
}

bool File::createDirectory() const {
    if (DeviceFolders::isReadOnly(_path)) return isDirectory();
    std::error_code ec;
    fsys::create_directories(_path, ec);
    return isDirectory();
}

std::uint64_t File::spaceAvailable() const {
    // Made absolute so that the climb can end at the root: for /data/new/x with only /data
    // present, /data is measured.
    fsys::path p = fsys::absolute(_path);
    std::error_code ec;
    while (!p.empty() && !fsys::exists(p, ec) && p != p.root_path()) p = p.parent_path();
    struct statvfs sv {};
    if (::statvfs(p.c_str(), &sv) != 0) return 0;
    // f_bavail leaves out blocks reserved for root. The cast comes first to keep the product
    // 64-bit: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
}

}  // namespace runtime
