/*
 * Turns a library folder into a zip by loading it in full with Library, then copying library.json
 * and the files the loaded library lists into a new archive. The same limits govern the load and
 * the copying. The contents are gathered in memory first, and the zip is built under a temporary
 * name that is changed to the final one as the last step.
 */
#include "runtime/loader/LibraryPacker.h"

#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryArchive.h"

namespace runtime {

namespace {
// Pictures and compressed sounds gain nothing from deflate.
bool storedAsIs(const std::string& path) {
    // The extension is compared in lower case, so "Hero.PNG" counts as "png"; a path without a dot
    // is deflated.
    auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "mp3" || ext == "ogg" || ext == "m4a";
}
}  // namespace

LibraryPacker::Result LibraryPacker::pack(const std::string& folder, const std::string& out, const LibraryLimits& limits) {
    auto archive = LibraryArchive::open(folder, limits);
    Library::LoadOptions options;
    options.limits = limits;
    auto lib = Library::fromArchive(*archive, options);

    std::vector<std::string> names{"library.json"};
    names.insert(names.end(), lib->files().begin(), lib->files().end());
    // libzip reads the buffers when the archive is closed, so they stay here until then.
    std::vector<std::vector<std::uint8_t>> contents;
    contents.reserve(names.size());
    Result result;
    for (auto& n : names) {
        contents.push_back(archive->read(n, n == "library.json" ? limits.maxJsonBytes : limits.maxEntryBytes));
        result.bytes += contents.back().size();
    }

    std::string tmp = out + ".partial";
    int err = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot write " + tmp);
    // The reason arrives as a std::string, made before zip_discard() frees the archive that owns
    // the text of zip_strerror().
    auto abandon = [&](const std::string& why) {
        zip_discard(z);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot write " + out + ": " + why);
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        zip_source_t* src = zip_source_buffer(z, contents[i].data(), contents[i].size(), 0);
        if (!src) abandon(zip_strerror(z));
        zip_int64_t idx = zip_file_add(z, names[i].c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // The archive takes over the source only when zip_file_add() succeeds, so a refused
            // one is freed here.
            zip_source_free(src);
            abandon(zip_strerror(z));
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), storedAsIs(names[i]) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // zip_close() does the actual writing; when it fails the archive stays open, so abandon() can
    // still discard it.
    if (zip_close(z) != 0) abandon(zip_strerror(z));
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot write " + out + ": " + ec.message());
    }
    result.files = names.size();
    result.symbols = lib->symbolCount();
    return result;
}

}  // namespace runtime
