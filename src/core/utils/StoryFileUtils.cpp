/*
 * Scans the stories folder for entries that hold a manifest and fills the request that opens a
 * story. getStoryRequestVO copies the story's fields and takes the manifest address from
 * getStoryManifestLocation, which gives a file URL for a saved story and a service URL otherwise.
 * A slug is joined to a folder only through resolveName, and a PathError from that join is treated
 * as having no folder.
 */
#include "core/utils/StoryFileUtils.h"

#include "core/models/data/Story.h"
#include "core/models/services/CoreService.h"
#include "core/settings/AppConfig.h"
#include "runtime/core/Log.h"
#include "runtime/fs/PathError.h"
#include "story/utils/FileUtils.h"
#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
void log(const std::string& line) { runtime::logLine("[ StoryFileUtils ] " + line); }
}  // namespace

void StoryFileUtils::getStoryList(const ListCallback& callback, CleanUp cleanUp) {
    runtime::File dir = story::FileUtils::getStoriesDir();
    if (!dir.isDirectory()) {
        if (callback) callback(nullptr);
        return;
    }
    std::vector<std::string> result;
    for (const runtime::File& entry : dir.getDirectoryListing()) {
        // The try sits inside the loop, so an entry that throws is logged and skipped while the
        // rest are still listed.
        try {
            if (!entry.exists()) continue;
            // Plain files, hidden folders and folders without a manifest all count as unsaved, so
            // DeleteUnsaved removes them, folders with their contents.
            const bool saved = entry.isDirectory() && !entry.isHidden() &&
                               entry.resolveName(STORY_MANIFEST_FILENAME).exists();
            if (saved) {
                result.push_back(entry.name());
            } else if (cleanUp == CleanUp::DeleteUnsaved) {
                const bool gone = entry.isDirectory() ? entry.deleteDirectory(runtime::DeleteMode::WithContents)
                                                      : entry.deleteFile();
                if (!gone) log("Could not delete " + entry.name());
            }
        } catch (const std::exception& e) {
            log("Skipped " + entry.name() + ": " + e.what());
        }
    }
    // The list is a local of this call, so a callback that needs the names later must copy them.
    if (callback) callback(&result);
}

std::optional<runtime::File> StoryFileUtils::storyFolder(const std::string& slug) {
    try {
        return story::FileUtils::getStoriesDir().resolveName(slug);
    } catch (const runtime::PathError&) {
        log("Refused story name \"" + slug + "\"");
        return std::nullopt;
    }
}

story::StoryRequestVO StoryFileUtils::getStoryRequestVO(const Story& s) {
    story::StoryRequestVO vo;
    vo.slug = s.slug;
    vo.saved = s.saved;
    vo.storyType = s.storyType;
    vo.title = s.title;
    vo.bgColor = s.bgColor.empty() ? 0 : story::ObjectUtils::textToNumber(s.bgColor);
    // Only NaN differs from itself, so a colour text that parses to NaN becomes 0, as an empty one
    // does.
    if (vo.bgColor != vo.bgColor) vo.bgColor = 0;
    vo.storyIcon = s.storyIcon;
    vo.licensedProperty = s.licensedProperty;
    vo.byline = s.byline;
    vo.modes = s.modes;
    vo.pveVersion = s.pveVersion;
    vo.version = s.version;
    vo.dataLocation = getStoryManifestLocation(s);
    vo.partnerId = AppConfig::PARTNER_ID;
    vo.isNewVersion = false;
    return vo;
}

std::string StoryFileUtils::getStoryManifestLocation(const Story& s, bool forceRemote) {
    if (s.saved && !forceRemote) {
        std::optional<runtime::File> folder = storyFolder(s.slug);
        // The folder in the stories directory wins; the bundled one is tried only when that is not
        // a directory. A refused slug skips the bundle too and gives "".
        if (folder && !folder->isDirectory()) {
            if (auto bundled = story::FileUtils::getBundleDir(story::FileUtils::STORIES_DIR)) {
                try {
                    folder = bundled->resolveName(s.slug);
                } catch (const runtime::PathError&) {
                    folder.reset();
                }
            }
        }
        if (!folder) return "";
        runtime::File manifest = folder->resolveName(STORY_MANIFEST_FILENAME);
        return manifest.exists() ? manifest.url() : "";
    }
    // The partner is appended with "&", so the service URL must already have a query. An id of 7
    // adds "&partnerId=7", while 0 adds nothing.
    return getStoryManifestUrlFromSlug(s.slug) +
           (AppConfig::PARTNER_ID > 0 ? "&partnerId=" + std::to_string(AppConfig::PARTNER_ID) : "");
}

std::string StoryFileUtils::getStoryManifestUrlFromSlug(const std::string& slug) {
    return CoreService::getStoryManifestURL(slug);
}

}  // namespace core
