#pragma once
#include <string>
#include <string_view>

namespace core {

// A media URL or file path read as the media cache names it: the file
// "NAME[-A-B-C-D].EXT" in the sub-folder named after the URL's last folder.
// The key (sub-folder, "_", name) leaves out the stamp A-B-C-D, so a newer
// file of the same media replaces the older one under the same key.
class FileUrlInfo {
public:
    static constexpr const char* BUNDLE = "bundle";
    static constexpr const char* APP_STORAGE = "appStorage";

    FileUrlInfo() = default;
    explicit FileUrlInfo(std::string_view url, std::string location = "");

    // Splits at "/": the last segment is the full name, the one before it
    // followed by "/" the path. An empty text changes nothing.
    void setUrl(std::string_view url);
    // NAME.EXT with at most one "."; a name of more than four "-" pieces
    // keeps its last four as the stamp. Anything else leaves the record not valid.
    void setFullName(std::string_view fullName);

    // name, "-" and the stamp when there is one, "." and the extension.
    std::string fullName() const;
    // path and name with every "/" as "_".
    std::string key() const;
    bool valid() const { return !name.empty(); }
    // The sub-folder's name: path without its "/".
    std::string folder() const;

    std::string name;
    std::string date;
    std::string type;
    std::string path;
    std::string location;
};

}  // namespace core
