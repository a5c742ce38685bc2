/*
 * Builds the story document from a parsed description and answers questions about its pages,
 * variables and file sizes. init() checks the reply and settles the story name, then
 * readStoryValues() fills the rest, with buildPages() creating the pages on the way. Page
 * variables are gathered while pages are built and can be changed later through addPageVar(). The
 * two size tables serve getSizeOfPage() and listedFileSize(), which treat doubtful sizes
 * differently. One shared instance holds all this until destroy() releases it.
 */
#include "story/model/StoryModel.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Attachments.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

using Json = nlohmann::ordered_json;

// Shared rather than unique ownership, so that getHandle() can give out weak pointers that notice
// the end of the document.
std::shared_ptr<StoryModel> StoryModel::_instance;

namespace {
constexpr const char* ORIGIN = "[StoryModel] init";

// A static inside the function is constructed on first use, so the resolver can be installed at
// any time, even during static initialisation. It is empty until then.
StoryModel::AssetLocationResolver& resolver() {
    static StoryModel::AssetLocationResolver r;
    return r;
}

// A base URL that file names can be appended to: exactly one trailing "/".
std::string withOneSlash(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    text.push_back('/');
    return text;
}
}  // namespace

// Must run before init() to have an effect on that story, since the stored video location is
// worked out once, during init().
void StoryModel::setAssetLocationResolver(AssetLocationResolver r) { resolver() = std::move(r); }

Json StoryModel::ServiceFailureInfo::toObject() const {
    return Json{{"error", error}, {"errorCode", errorCode}, {"country", country}, {"slug", slug}};
}

StoryModel& StoryModel::getInstance() {
    if (!_instance) {
        _instance = std::make_shared<StoryModel>(runtime::SingletonKey<StoryModel>());
        runtime::Attachments::attach(_instance.get(), "StoryModel", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

// Creates the document if there is none yet, so the handle starts out valid.
std::weak_ptr<StoryModel> StoryModel::getHandle() {
    getInstance();
    return _instance;
}

void StoryModel::destroySingleton() {
    if (_instance) _instance->destroy();
}

// Only records and logs the failure; the caller has to return by itself.
void StoryModel::fail(const std::string& message) {
    _serviceFailure = true;
    AppDebugger::getInstance().error(message, ORIGIN);
}

void StoryModel::init(const Json& description, const std::string& /*filePath*/, const std::vector<std::string>& /*modes*/) {
    // Cleared before the reply is checked, so a failed reply leaves these lists empty too. The
    // page variables must be emptied before buildPages() adds the new ones.
    _assetsLoaded.clear();
    _assetsLoadedSet.clear();
    _pageVars.clear();

    const Json* data = &description;
    // The story values may sit under "response" or directly at the top level.
    if (const auto* response = ObjectUtils::given(description, "response")) data = response;
    if (!data->is_object()) {
        fail("SERVICE ERROR: NO DATA");
        return;
    }
    if (const auto* status = ObjectUtils::given(*data, "status"); status && ObjectUtils::toText(*status) != "ok") {
        // Uses find() because operator[] on a const JSON object must not be given a missing key; a
        // missing key yields JSON null.
        auto value = [&](const char* key) {
            auto it = data->find(key);
            return it == data->end() ? Json() : *it;
        };
        _serviceFailureInfo = ServiceFailureInfo{value("error"), value("code"), value("country"), PveConfig::getInstance().slug()};
        fail("SERVICE ERROR: " + ObjectUtils::toText(value("error")));
        return;
    }

    // Settled before readStoryValues(), which passes the name to each page and builds the default
    // assets folder from it.
    _name = ObjectUtils::givenText(*data, "name", ObjectUtils::givenText(*data, "slug"));
    if (_name.empty()) {
        // The name is the story's folder; without one nothing can be stored or found.
        fail("SERVICE ERROR: the story description has neither name nor slug");
        return;
    }
    readStoryValues(*data);
}

void StoryModel::readStoryValues(const Json& data) {
    auto& log = AppDebugger::getInstance();
    _assets = ObjectUtils::givenText(data, "assets");
    _assetsDir = ObjectUtils::given(data, "assetsDir") ? withOneSlash(ObjectUtils::givenText(data, "assetsDir")) : "";

    // Starts as true and can only be switched off, first by the story's own "promptAudio" and then
    // by a page in buildPages(). Setting it after buildPages() would lose the pages' answer.
    _promptAudioActive = true;
    if (const auto* prompt = ObjectUtils::given(data, "promptAudio")) {
        const auto word = ObjectUtils::toLowerCase(ObjectUtils::toText(*prompt));
        if (word == "no" || word == "off" || word == "false") _promptAudioActive = false;
    }

    buildPages(data);

    // A story named "bear" without a folder of its own gets "assets/bear/". The partner check
    // comes afterwards, so it replaces a folder given in the description as well.
    if (_assetsDir.empty()) _assetsDir = "assets/" + _name + "/";
    if (PveConfig::getInstance().partnerId() == PartnerId::IXO) _assetsDir = IXO_ASSETS_PREFIX + _name + "/";

    // Needs the pages already built, because it looks at the first page's library.
    resolveStoredVideoLocation();

    _textStyle = ObjectUtils::givenText(data, "textStyle");
    _textAlignment = ObjectUtils::givenText(data, "textAlignment");
    if (_textAlignment == "center" || _textAlignment == "centered" || _textAlignment == "CENTER" ||
        _textAlignment == "CENTERED") {
        _textAlignment = "center";
    }
    _endScreenPageBack = ObjectUtils::givenText(data, "endScreenPageBack");
    _readToMeLastPage = ObjectUtils::givenText(data, "readToMeLastPage");
    _playAlongStartPage = ObjectUtils::givenText(data, "playAlongStartPage");

    _audio.clear();
    if (const auto* audio = ObjectUtils::given(data, "audio")) {
        if (audio->is_array()) {
            for (const auto& entry : *audio) {
                if (entry.is_object()) _audio.emplace_back(entry);
                else log.warn("skipping an audio entry that is not an object", ORIGIN);
            }
        } else {
            log.warn("audio is not an array", ORIGIN);
        }
    }

    _pveVersion = ObjectUtils::givenText(data, "pve_version", "0.00.00");
    auto version = data.find("version");
    _version = version == data.end() ? 0 : ObjectUtils::toInt32(*version);
    // Both a missing version and a listed 0 end up as 1.
    if (_version == 0) _version = 1;

    if (const auto* files = ObjectUtils::given(data, "files")) {
        if (const auto* book = ObjectUtils::given(*files, "book")) _bookFileSizes = readSizeTable(*book);
        if (const auto* misc = ObjectUtils::given(*files, "misc")) _miscFileSizes = readSizeTable(*misc);
    } else {
        log.log("files list DOES NOT exist", ORIGIN);
    }
}

void StoryModel::buildPages(const Json& data) {
    // The old pages go first, so a second init() replaces the book instead of adding to it, even
    // when the new data has no "book".
    destroyPages();
    const auto* book = ObjectUtils::given(data, "book");
    if (!book) return;
    if (!book->is_array()) {
        AppDebugger::getInstance().warn("book is not an array", ORIGIN);
        return;
    }
    _sections.reserve(book->size());
    for (const auto& element : *book) {
        if (!element.is_object()) {
            AppDebugger::getInstance().warn("skipping a page that is not an object", ORIGIN);
            continue;
        }
        // The index is the number of pages kept so far, not the position in the JSON. If the
        // second of three elements is skipped, the other two get 0 and 1, matching their places in
        // _sections.
        auto page = std::make_shared<PageModel>(element, _name, static_cast<std::int32_t>(_sections.size()));
        if (!page->promptAudioActive()) _promptAudioActive = false;
        if (page->hasSetVar()) {
            // When several pages set the same variable, the last page's value stays.
            if (auto var = page->getDefaultVarModel()) addPageVar(var->name(), var->value());
        }
        _sections.push_back(std::move(page));
    }
}

void StoryModel::resolveStoredVideoLocation() {
    _storedVideoLocation.clear();
    const bool assetsIsVideo = isVideoURL(_assets);
    // The emptiness test must come first, as front() on an empty vector is undefined.
    const bool pageIsVideo = !_sections.empty() && isVideoURL(_sections.front()->assetsLocation());
    if (!assetsIsVideo && !pageIsVideo) return;
    auto& resolve = resolver();
    if (!resolve) {
        AppDebugger::getInstance().warn("no story folder lookup for the stored video", ORIGIN);
        return;
    }
    if (assetsIsVideo) _storedVideoLocation = resolve(_name, _assets);
    // The first page's video is a file in the story's folder, never a folder of its own.
    if (pageIsVideo) _storedVideoLocation = resolve(_name, _sections.front()->assetsLocation());
}

std::optional<StoryModel::SizeTable> StoryModel::readSizeTable(const Json& list) {
    if (!list.is_array()) {
        AppDebugger::getInstance().warn("a file size list is not an array", ORIGIN);
        return std::nullopt;
    }
    SizeTable table;
    for (const auto& entry : list) {
        const auto* name = ObjectUtils::given(entry, "file_name");
        if (!name) continue;
        auto size = entry.find("file_size");
        // A name listed twice keeps its last size. A missing size is stored as null, which
        // listedSize() reports as none.
        table[ObjectUtils::toText(*name)] = size == entry.end() ? Json() : *size;
    }
    return table;
}

void StoryModel::destroyPages() {
    // Pages are shared, so one held elsewhere outlives the clear(); destroy() is therefore called
    // on each explicitly.
    for (auto& page : _sections) page->destroy();
    _sections.clear();
}

void StoryModel::destroy() {
    destroyPages();
    _audio.clear();
    _pageVars.clear();
    _assetsLoaded.clear();
    _assetsLoadedSet.clear();
    if (_instance.get() == this) {
        // Detached while the object is still alive. Moving the pointer out makes _instance null
        // before the object can be freed at the end of this block.
        runtime::Attachments::detach(this);
        // Released on return; the caller must not use this document again.
        auto self = std::move(_instance);
    }
}

// Looks for the ending anywhere in the text and minds the case: "clip.mp4?x=1" counts, "clip.MP4"
// does not.
bool StoryModel::isVideoURL(const std::string& location) {
    return location.find(".mp4") != std::string::npos || location.find(".flv") != std::string::npos;
}

// With three pages, index 3 gives "end", and getPageIndexFromPageId("end") gives 3 when no page
// has that id.
std::string StoryModel::getPageIdFromIndex(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _sections.size()) return "end";
    return _sections[static_cast<std::size_t>(index)]->id();
}

std::int32_t StoryModel::getPageIndexFromPageId(const std::string& id) const {
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        if (_sections[i]->id() == id) return static_cast<std::int32_t>(i);
    }
    if (id != "hide" && id != "end") {
        AppDebugger::getInstance().error("Page id not found: " + id, "[StoryModel] getPageIndexFromPageId");
    }
    // One past the last page, for "hide" and "end" as well as for unknown ids; check it before
    // indexing sections().
    return static_cast<std::int32_t>(_sections.size());
}

void StoryModel::addPageVar(const std::string& name, const std::string& value) {
    for (auto& var : _pageVars) {
        if (var.name() == name) {
            // Overwrites in place, so the variable keeps its position and the order of the parts
            // in getPageVarAudioName() stays the same.
            var.setValue(value);
            return;
        }
    }
    _pageVars.emplace_back(name, value);
}

std::string StoryModel::getPageVarAudioName() const {
    std::string out;
    for (std::size_t i = 0; i < _pageVars.size(); ++i) {
        // Separator between parts only: "a" and "b" give "a_b", and no variables give "".
        if (i > 0) out.push_back('_');
        out += _pageVars[i].getFileNameNoPrefix();
    }
    return out;
}

std::string StoryModel::getPageVarTextboxName() const { return VarModel::VAR_PREFIX + getPageVarAudioName(); }

std::vector<std::string> StoryModel::getListOfPageVarFileNames() const {
    std::vector<std::string> out;
    out.reserve(_pageVars.size());
    for (const auto& var : _pageVars) out.push_back(var.getFileName());
    return out;
}

bool StoryModel::addAssetToLoadedList(const std::string& fileName) {
    // The set refuses a name it already holds, so the list keeps each file once, in order of
    // arrival; true means newly added.
    if (!_assetsLoadedSet.insert(fileName).second) return false;
    _assetsLoaded.push_back(fileName);
    return true;
}

bool StoryModel::isAssetNotInLoadedList(const std::string& fileName) const { return !_assetsLoadedSet.count(fileName); }

namespace {
// A listed size as a byte count for the download progress; 0 when missing,
// 0 or no byte count (negative, not a number).
template <class Table>
double bookSize(const std::optional<Table>& table, const std::string& name) {
    if (!table) return 0;
    auto it = table->find(name);
    if (it == table->end() || !ObjectUtils::isGiven(it->second)) return 0;
    const double size = ObjectUtils::toNumber(it->second);
    return std::isfinite(size) && size > 0 ? size : 0;
}

// A listed size as the byte count a downloaded file must have; none when
// missing or no byte count (negative, not a number, beyond 2^53 where a
// double no longer names one byte count). 0 stays 0: the downloader lets
// such a file be empty.
template <class Table>
std::optional<std::uint64_t> listedSize(const std::optional<Table>& table, const std::string& name) {
    if (!table) return std::nullopt;
    auto it = table->find(name);
    if (it == table->end() || it->second.is_null() || it->second.is_boolean()) return std::nullopt;
    if (it->second.is_string() && it->second.template get_ref<const std::string&>().empty()) return std::nullopt;
    const double size = ObjectUtils::toNumber(it->second);
    // Checked before the cast, because converting a negative number of -1 or less, a NaN or a too
    // large double to an unsigned integer is undefined.
    if (!std::isfinite(size) || size < 0 || size >= 9007199254740992.0) return std::nullopt;
    // The cast drops a fraction: 12.7 becomes 12.
    return static_cast<std::uint64_t>(size);
}
}  // namespace

std::optional<std::uint64_t> StoryModel::listedFileSize(const std::string& fileName) const {
    // A 0 in the first table is a found size, so the second table is not asked.
    for (const auto* table : {&_bookFileSizes, &_miscFileSizes})
        if (auto size = listedSize(*table, fileName)) return size;
    return std::nullopt;
}

double StoryModel::getSizeOfPage(std::int32_t pageIndex) const {
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= _sections.size()) {
        AppDebugger::getInstance().warn("no page at index " + std::to_string(pageIndex), "[StoryModel] getSizeOfPage");
        return 0;
    }
    const auto& page = *_sections[static_cast<std::size_t>(pageIndex)];
    double total = 0;
    bool complete = true;
    for (const auto* list : {&page.pageSoundAssets(), &page.pageWordAssets(), &page.pageSwfAssets()}) {
        for (const auto& name : *list) {
            const double size = bookSize(_bookFileSizes, name);
            if (size <= 0) {
                // The loop goes on after a missing size so that the log names each missing file.
                complete = false;
                AppDebugger::getInstance().log("**FILE NOT PRESENT ON SERVER: " + name, "[StoryModel] getSizeOfPage");
                continue;
            }
            total += size;
        }
    }
    // Sizes of 100 and 200 plus one missing file give 0, not 300, so a partial sum is never taken
    // for the page's size.
    return complete ? total : 0;
}

}  // namespace story
