#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class DeleteMode { EmptyOnly, WithContents };
enum class MoveMode { KeepExisting, Replace };

// A path handle on the local file system, in the manner of the platform's
// File: it may name something that does not exist yet. Mutating operations
// refuse anything inside the read-only application folder.
//
// Names that come from outside (story names, slugs, file names from
// descriptions) join a folder only through resolveName(), the one checked
// join: it accepts a single plain name and throws PathError for anything
// else. resolvePath() is the same check applied to each "/"-separated part.
class File {
public:
    File() = default;
    explicit File(std::filesystem::path path) : _path(std::move(path)) {}

    const std::filesystem::path& path() const { return _path; }
    std::string nativePath() const { return _path.string(); }
    // The last path component.
    std::string name() const { return _path.filename().string(); }
    // The text after the last "." of the name, without the dot.
    std::string extension() const;
    // "file://" followed by the percent-encoded absolute path.
    std::string url() const;
    File parent() const { return File(_path.parent_path()); }

    // The checked join: `name` must be a single plain name (not empty, not
    // "." or "..", no "/", "\\", NUL or control characters, at most 255
    // bytes). Throws PathError otherwise.
    File resolveName(std::string_view name) const;
    // Each non-empty "/"-separated part goes through resolveName(), so a
    // relative path can never leave this folder.
    File resolvePath(std::string_view relative) const;
    static bool isPlainName(std::string_view name);
    static void checkPlainName(std::string_view name);

    bool exists() const;
    bool isDirectory() const;
    // Hidden by the Unix convention: the name begins with ".".
    bool isHidden() const;
    // Bytes of a regular file; 0 when missing or not a file.
    std::uint64_t size() const;
    // The folder's entries sorted by name; empty when it is not a folder.
    std::vector<File> getDirectoryListing() const;

    // The whole content; nullopt when the file does not exist. A file that
    // exists but cannot be read throws FileError.
    std::optional<std::string> read() const;
    // Replaces the whole content atomically: a temporary file in the same
    // folder is written, flushed to disk and renamed over the target, so a
    // crash leaves either the old or the new content. Creates missing
    // parent folders. Throws FileError.
    void write(std::string_view bytes) const;
    // Appends to the file, creating it (and its parents) when missing.
    void append(std::string_view bytes) const;

    // These answer true when nothing is left at the path afterwards
    // (missing counts as done) and false when the file system refuses.
    bool deleteFile() const;
    bool deleteDirectory(DeleteMode mode = DeleteMode::EmptyOnly) const;
    // Renames this file or folder to dest. With Replace an existing dest is
    // removed first (a file is replaced atomically). Falls back to copying
    // across file systems. False when dest exists under KeepExisting, when
    // this does not exist, or on failure.
    bool moveTo(const File& dest, MoveMode mode = MoveMode::KeepExisting) const;
    // Creates the folder and any missing parent; true when it exists after.
    bool createDirectory() const;
    // Free bytes on the file system holding this path (or its nearest
    // existing parent); 0 when unknown.
    std::uint64_t spaceAvailable() const;

    bool operator==(const File& o) const { return _path == o._path; }

private:
    void requireWritable(const char* op) const;

    std::filesystem::path _path;
};

}  // namespace runtime
