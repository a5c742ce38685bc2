/*
 * Loads a whole sample library in the constructor and then answers lookups from memory; only the
 * search for served files still goes to disk. The list of stories in library.json drives the
 * loading: each slug leads to a record and a description, and a missing or malformed one ends
 * construction with an exception. The list of file roots has to be filled before the stories are
 * read, because both the choice of description and the file sizes written into records search it.
 */
#include "SampleLibrary.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "runtime/fs/PathError.h"
#include "story/utils/ObjectUtils.h"

namespace contentservice {

namespace fs = std::filesystem;

namespace {

const char* const kServedFolders[] = {"stories", "media"};

// A value of another type counts as missing, so a number under the key also gives the fallback.
std::string text(const nlohmann::ordered_json& object, const char* key, const std::string& fallback = "") {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// True when `inside`, with every link followed, is `folder` or lies below it.
bool staysInside(const fs::path& folder, const fs::path& inside) {
    std::error_code ec;
    fs::path base = fs::canonical(folder, ec);
    if (ec) return false;
    fs::path target = fs::canonical(inside, ec);
    if (ec) return false;
    // Compares path components, not characters, so /lib/media2/a.png is not taken to be inside
    // /lib/media. Both paths are canonical by now, which needs them to exist; a path that cannot
    // be resolved has already given false.
    auto mismatch = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return mismatch.first == base.end();
}

}  // namespace

SampleLibrary::Json SampleLibrary::readJson(const runtime::File& file) {
    if (!file.exists()) throw std::runtime_error(file.nativePath() + ": missing");
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > MAX_FILE_BYTES) throw std::runtime_error(file.nativePath() + ": larger than the limit");
    auto bytes = file.read();
    // A failed read is passed on as empty text, which ends in the same exception as malformed
    // JSON.
    auto parsed = story::ObjectUtils::parseJson(bytes ? *bytes : "", {MAX_FILE_BYTES, MAX_DEPTH});
    if (!parsed || !parsed->is_object()) throw std::runtime_error(file.nativePath() + ": not a JSON object");
    return *parsed;
}

void SampleLibrary::readJsonFolder(const runtime::File& folder, std::map<std::string, Json>& into) {
    for (const auto& entry : folder.getDirectoryListing()) {
        if (entry.isHidden() || entry.extension() != "json") continue;
        std::string name = entry.name();
        // Drops the five characters of ".json": "help.json" is stored under "help".
        into[name.substr(0, name.size() - 5)] = readJson(entry);
    }
}

SampleLibrary::SampleLibrary(const std::string& root, std::vector<std::string> mediaRoots)
    : _root(fs::absolute(root)) {
    if (!_root.isDirectory()) throw std::runtime_error(root + ": not a folder");
    // The library comes first in the list, so index 0 is the library and the media roots follow
    // from index 1. Both the description loop and the file search depend on this order.
    _fileRoots.push_back(_root);
    for (const auto& media : mediaRoots) _fileRoots.emplace_back(fs::absolute(media));

    const Json library = readJson(_root.resolveName("library.json"));
    // A missing or non-integer timestamp leaves the member at 0, which the next check rejects.
    if (auto t = library.find("timestamp"); t != library.end() && t->is_number_integer()) _timestamp = t->get<std::int64_t>();
    if (_timestamp <= 0) throw std::runtime_error("library.json: timestamp must be a positive number");
    _country = text(library, "country", "US");
    if (auto accounts = library.find("accounts"); accounts != library.end() && accounts->is_array())
        for (const auto& a : *accounts) {
            if (!a.is_object()) continue;
            Account account;
            account.email = text(a, "email");
            account.password = text(a, "password");
            account.firstName = text(a, "first_name");
            account.lastName = text(a, "last_name");
            account.role = text(a, "role", "Parent");
            // An account without an email or password is skipped silently, unlike a bad story
            // entry, which stops the loading.
            if (!account.email.empty() && !account.password.empty()) _accounts.push_back(std::move(account));
        }

    _appConfig = readJson(_root.resolveName("appconfig.json"));
    _categories = readJson(_root.resolveName("categories.json"));
    _experiments = readJson(_root.resolveName("experiments.json"));
    readJsonFolder(_root.resolveName("generic"), _generic);
    readJsonFolder(_root.resolveName("onboarding"), _onboarding);

    // Slugs come from the library's own list, so each still goes through
    // the checked join before it names a folder.
    auto order = library.find("stories");
    if (order == library.end() || !order->is_array()) throw std::runtime_error("library.json: no stories list");
    const runtime::File storiesFolder = _root.resolveName("stories");
    for (const auto& slugValue : *order) {
        if (!slugValue.is_string()) throw std::runtime_error("library.json: a story slug is not a text");
        const std::string slug = slugValue.get<std::string>();
        runtime::File folder;
        try {
            folder = storiesFolder.resolveName(slug);
        } catch (const runtime::PathError&) {
            throw std::runtime_error("library.json: story slug \"" + slug + "\" is not a plain name");
        }
        Json record = readJson(folder.resolveName("record.json"));
        // Ties the record to its folder, since lookups go by the folder's slug while relatedSlugs
        // reads the slug inside the record.
        if (text(record, "slug") != slug) throw std::runtime_error(slug + "/record.json: slug differs from its folder");
        // The build writes a finished description (word times of the audio
        // it made, file sizes) beside the files it generated.
        runtime::File description = folder.resolveName("story.json");
        // Walks the media roots from last to first, so the earliest one holding a description is
        // assigned last and wins. With three roots, i takes the values 2 and 1; the test before
        // the decrement keeps it from reaching 0, the library, whose own description is the
        // starting value.
        for (std::size_t i = _fileRoots.size(); i-- > 1;) {
            runtime::File built = _fileRoots[i].resolveName("stories").resolveName(slug).resolveName("story.json");
            if (built.exists()) description = built;
        }
        _descriptions[slug] = readJson(description);
        // Must come before the record is stored, as the map and the catalogue list each receive
        // their own copy.
        withServedSizes(record);
        _records[slug] = record;
        _stories.push_back(std::move(record));
    }
}

// The pointer refers into a map filled only during construction, so it stays usable as long as the
// library lives. The three lookups below work the same way.
const SampleLibrary::Json* SampleLibrary::genericPage(const std::string& slug) const {
    auto it = _generic.find(slug);
    return it == _generic.end() ? nullptr : &it->second;
}

const SampleLibrary::Json* SampleLibrary::onboarding(const std::string& alias) const {
    // Only an empty alias means "default"; an unknown alias gives nullptr rather than the default
    // configuration.
    auto it = _onboarding.find(alias.empty() ? "default" : alias);
    return it == _onboarding.end() ? nullptr : &it->second;
}

const SampleLibrary::Json* SampleLibrary::storyDescription(const std::string& slug) const {
    auto it = _descriptions.find(slug);
    return it == _descriptions.end() ? nullptr : &it->second;
}

const SampleLibrary::Json* SampleLibrary::storyRecord(const std::string& slug) const {
    auto it = _records.find(slug);
    return it == _records.end() ? nullptr : &it->second;
}

std::vector<std::string> SampleLibrary::relatedSlugs(const std::string& slug) const {
    std::vector<std::string> mine;
    // Adds the other slugs of every category in the list that contains the given slug. Checking
    // the output first keeps a story that shares several categories from being added twice.
    auto categoriesOf = [&](const Json& list, std::vector<std::string>& out) {
        if (!list.is_array()) return;
        for (const auto& c : list) {
            auto slugs = c.find("story_slugs");
            if (!c.is_object() || slugs == c.end() || !slugs->is_array()) continue;
            if (std::find(slugs->begin(), slugs->end(), Json(slug)) == slugs->end()) continue;
            for (const auto& s : *slugs)
                if (s.is_string() && s != slug && std::find(out.begin(), out.end(), s.get<std::string>()) == out.end())
                    out.push_back(s.get<std::string>());
        }
    };
    // Accepts the groups either under "categories" or directly at the top level. Of these groups
    // only on_book and in_navbar count as shared categories.
    const Json& groups = _categories.contains("categories") ? _categories["categories"] : _categories;
    if (groups.is_object()) {
        if (groups.contains("on_book")) categoriesOf(groups["on_book"], mine);
        if (groups.contains("in_navbar")) categoriesOf(groups["in_navbar"], mine);
    }
    // Catalogue order, not category order.
    std::vector<std::string> ordered;
    // Filtering the catalogue gives its order and drops slugs that have no record. With catalogue
    // a, b, c and a category listing c, a, b, asking for b collects c, a and returns a, c.
    for (const auto& record : _stories) {
        std::string s = text(record, "slug");
        if (std::find(mine.begin(), mine.end(), s) != mine.end()) ordered.push_back(s);
    }
    return ordered;
}

void SampleLibrary::withServedSizes(Json& record) const {
    // The app keeps a downloaded file only when its size is the one the record
    // names, so a record says the size of the file the service really serves.
    static const std::string prefix = "${BASE}/assets/";
    for (const char* key : {"titleScreenBGImage", "storyTitleAudio"}) {
        auto entry = record.find(key);
        if (entry == record.end() || !entry->is_object()) continue;
        const std::string url = text(*entry, "url");
        // Only addresses on this service are measured. "${BASE}/assets/media/a.png" becomes
        // "media/a.png" for the search; for other addresses, or when no file is found, the record
        // keeps the size it had.
        if (url.rfind(prefix, 0) != 0) continue;
        if (auto file = servedFile(url.substr(prefix.size()))) (*entry)["file_size"] = fs::file_size(file->path());
    }
}

std::optional<runtime::File> SampleLibrary::servedFile(const std::string& relative) const {
    const auto slash = relative.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string top = relative.substr(0, slash);
    // The first path component has to equal a served folder's name exactly, so library.json and
    // the other files at the root, including the accounts, cannot be requested.
    if (std::none_of(std::begin(kServedFolders), std::end(kServedFolders), [&](const char* f) { return top == f; }))
        return std::nullopt;
    // The first root with the file wins, so here the library goes before the media roots, the
    // reverse of the rule for descriptions.
    for (const auto& root : _fileRoots) {
        runtime::File candidate;
        try {
            candidate = root.resolvePath(relative);
        } catch (const runtime::PathError&) {
            return std::nullopt;
        }
        // Only a missing file or a folder moves the search on to the next root; a malformed path
        // or a link leading outside ends it with nullopt.
        if (!candidate.exists() || candidate.isDirectory()) continue;
        // A link in a served folder must not lead out of it.
        if (!staysInside(root.resolveName(top).path(), candidate.path())) return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

}  // namespace contentservice
