/*
 * Takes a media URL or path apart into sub-folder, name, stamp and extension, and builds the file
 * name and cache key back from those fields. setUrl cuts at the slashes and passes the last
 * segment to setFullName, which leaves the name empty when it cannot read the segment; valid() and
 * fullName() both rest on that.
 */
#include "core/view/loaders/FileUrlInfo.h"

#include <vector>

#include "runtime/net/URLVariables.h"

namespace core {

namespace {

// The result has at least one part, even for empty text, so callers may use back(). The parts are
// views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string join(const std::vector<std::string_view>& parts, std::size_t from, std::size_t to, char sep) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace

FileUrlInfo::FileUrlInfo(std::string_view url, std::string location) : location(std::move(location)) { setUrl(url); }

void FileUrlInfo::setUrl(std::string_view url) {
    if (url.empty()) return;
    // A local copy's own URL names its file percent-encoded.
    std::string decoded;
    if (url.rfind("file://", 0) == 0) {
        decoded = runtime::URLVariables::unescape(url);
        url = decoded;
    }
    auto segments = split(url, '/');
    setFullName(segments.back());
    if (segments.size() > 1) path = std::string(segments[segments.size() - 2]) + "/";
}

void FileUrlInfo::setFullName(std::string_view fullName) {
    name.clear();
    date.clear();
    auto parts = split(fullName, '.');
    if (parts.size() != 2) return;
    type = parts[1];
    auto pieces = split(parts[0], '-');
    // Five pieces are the minimum, so one is left for the name: "my-cover-1-2-3-4" gives
    // "my-cover" and "1-2-3-4", while "1-2-3-4" is all name.
    if (pieces.size() > 4) {
        date = join(pieces, pieces.size() - 4, pieces.size(), '-');
        name = join(pieces, 0, pieces.size() - 4, '-');
    } else {
        name = parts[0];
    }
}

std::string FileUrlInfo::fullName() const {
    if (name.empty() || type.empty()) return "";
    return name + (date.empty() ? "" : "-" + date) + "." + type;
}

std::string FileUrlInfo::key() const {
    // The path already ends in "/", which becomes the separator: "books/" and "cover" give
    // "books_cover".
    std::string k = path + name;
    for (char& c : k)
        if (c == '/') c = '_';
    return k;
}

std::string FileUrlInfo::folder() const {
    return path.empty() ? "" : path.substr(0, path.size() - 1);
}

}  // namespace core
