// sample-media: turns the readable sample library into what the local
// content service serves, and the tutorial sources into the app package's
// copy of the tutorial story:
//
//   sample-media --library content/sample --onboard content/onboard
//                --out build/content --package build/assets/Library/Caches/stories/onboard
//                --clip-render build/clip-render
//
// - every page library folder is checked and packed into a .clip file;
// - narration, word and character sounds are spoken with espeak-ng and
//   encoded to mp3 with lame; a narration is spoken word by word and joined,
//   so the word times written into the description are where each word
//   really starts;
// - the video story's film is drawn frame by frame from its clip library with
//   clip-render and encoded with ffmpeg, its song sung by espeak-ng;
// - covers, icons and backgrounds are rendered to PNG with clip-render.
// A missing program skips its part with a message; the rest still runs.
// The finished descriptions (word times, file sizes) go beside the files.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/loader/LibraryPacker.h"

extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct Options {
    fs::path library, onboard, out, package, clipRender, voices, voicesOut;
};

// Runs a program with arguments (no shell); true when it exits with 0.
bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

Json readJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Json::parse(in);
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    const fs::path tmp = path.string() + ".partial";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    fs::rename(tmp, path);
}

// --- speech ----------------------------------------------------------------

struct Pcm {
    int rate = 22050;
    std::vector<std::int16_t> samples;
};

Pcm readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error(path.string() + ": not a WAV file");
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    Pcm pcm;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = u32(at + 4);
        if (id == "fmt ") pcm.rate = static_cast<int>(u32(at + 12));
        if (id == "data") {
            size = std::min(size, bytes.size() - at - 8);  // a streamed header may give no length
            pcm.samples.resize(size / 2);
            std::memcpy(pcm.samples.data(), bytes.data() + at + 8, pcm.samples.size() * 2);
            return pcm;
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error(path.string() + ": no sound data");
}

void writeWav(const fs::path& path, const Pcm& pcm) {
    std::string out = "RIFF";
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto put16 = [&](std::uint16_t v) { out += static_cast<char>(v & 0xff); out += static_cast<char>(v >> 8); };
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16); put16(1); put16(1);
    put32(static_cast<std::uint32_t>(pcm.rate)); put32(static_cast<std::uint32_t>(pcm.rate * 2)); put16(2); put16(16);
    out += "data";
    put32(dataBytes);
    out.append(reinterpret_cast<const char*>(pcm.samples.data()), dataBytes);
    writeText(path, out);
}

// Leading and trailing near-silence, so joined words follow closely.
void trim(Pcm& pcm) {
    auto loud = [](std::int16_t s) { return s > 300 || s < -300; };
    std::size_t a = 0, b = pcm.samples.size();
    while (a < b && !loud(pcm.samples[a])) ++a;
    while (b > a && !loud(pcm.samples[b - 1])) --b;
    pcm.samples = std::vector<std::int16_t>(pcm.samples.begin() + static_cast<long>(a), pcm.samples.begin() + static_cast<long>(b));
}

class Speech {
public:
    Speech(std::string voice, fs::path work) : _voice(std::move(voice)), _work(std::move(work)) {}

    Pcm say(const std::string& text) {
        const fs::path wav = _work / ("say" + std::to_string(_n++) + ".wav");
        if (!run({"espeak-ng", "-v", _voice, "-s", "140", "-w", wav.string(), "--", text}))
            throw std::runtime_error("espeak-ng failed on \"" + text + "\"");
        Pcm pcm = readWav(wav);
        fs::remove(wav);
        return pcm;
    }
    void mp3(const Pcm& pcm, const fs::path& out) {
        const fs::path wav = _work / "encode.wav";
        writeWav(wav, pcm);
        fs::create_directories(out.parent_path());
        if (!run({"lame", "--quiet", "-b", "64", wav.string(), out.string()}))
            throw std::runtime_error("lame failed on " + out.string());
        fs::remove(wav);
    }

private:
    std::string _voice;
    fs::path _work;
    int _n = 0;
};

std::string wordFile(const std::string& word) {
    std::string name;
    for (unsigned char c : word)
        if (std::isalnum(c)) name += static_cast<char>(std::tolower(c));
    return name + ".mp3";
}

// Speaks one story's sounds into `folder`; answers the narration times by page id.
std::map<std::string, std::string> speak(const Json& speech, const fs::path& folder, const fs::path& work) {
    Speech voice(speech.value("voice", "en-gb"), work);
    std::map<std::string, std::string> times;
    for (const auto& [page, sounds] : speech["pages"].items()) {
        for (const auto& [id, text] : sounds.items()) {
            const std::string line = text.get<std::string>();
            if (id.find("_NAR_") == std::string::npos) {
                voice.mp3(voice.say(line), folder / (id + ".mp3"));
                continue;
            }
            // Word by word: each word's start is known exactly.
            Pcm whole;
            std::string offsets;
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                Pcm spoken = voice.say(word);
                trim(spoken);
                whole.rate = spoken.rate;
                const long ms = static_cast<long>(whole.samples.size() * 1000 / static_cast<std::size_t>(spoken.rate));
                offsets += (offsets.empty() ? "" : ",") + std::to_string(ms);
                const fs::path wordOut = folder / wordFile(word);
                if (!fs::exists(wordOut)) voice.mp3(spoken, wordOut);
                whole.samples.insert(whole.samples.end(), spoken.samples.begin(), spoken.samples.end());
                whole.samples.insert(whole.samples.end(), static_cast<std::size_t>(spoken.rate * 12 / 100), 0);
            }
            voice.mp3(whole, folder / (id + ".mp3"));
            times[page] = offsets;
        }
    }
    return times;
}

// The description with the real word times and the sizes of the files made.
Json finish(Json description, const std::map<std::string, std::string>& times, const fs::path& folder) {
    if (description.contains("book"))
        for (auto& page : description["book"]) {
            auto t = times.find(page.value("id", ""));
            if (t != times.end() && page.contains("narration")) page["narration"]["times"] = t->second;
        }
    if (description.contains("files"))
        for (auto& [group, list] : description["files"].items())
            for (auto& file : list) {
                const fs::path made = folder / file.value("file_name", "");
                if (fs::is_regular_file(made)) file["file_size"] = fs::file_size(made);
            }
    return description;
}

void packPages(const fs::path& pages, const fs::path& folder) {
    if (!fs::is_directory(pages)) return;
    for (const auto& entry : fs::directory_iterator(pages)) {
        if (!entry.is_directory()) continue;
        fs::create_directories(folder);
        runtime::LibraryPacker::pack(entry.path().string(), (folder / (entry.path().filename().string() + ".clip")).string());
    }
}

struct Tools {
    bool speech = onPath("espeak-ng") && onPath("lame");
    bool video = onPath("ffmpeg");
    fs::path clipRender;
    fs::path library;  // the sample library, for the film's frames
};

// The film of a folder's film.json, as FOLDER/NAME.mp4 with NAME the source
// folder's name.
void film(const fs::path& source, const fs::path& folder, const Tools& tools, const fs::path& work) {
    const Json film = readJson(source / "film.json");
    // The film's numbers go into a filter graph, so they must be numbers.
    const int length = film.value("seconds", 10);
    const std::string size = film.value("size", "640x360");
    if (length < 1 || length > 600 || !std::regex_match(size, std::regex("[1-9][0-9]{1,3}x[1-9][0-9]{1,3}")))
        throw std::runtime_error((source / "film.json").string() + ": seconds or size out of range");
    const std::string seconds = std::to_string(length);
    const std::string slug = source.filename().string();
    if (!std::regex_match(slug, std::regex("[a-z0-9-]+"))) throw std::runtime_error("bad film folder name " + slug);
    const fs::path filmFile = folder / (slug + ".mp4");
    const fs::path song = work / "song.wav";
    const std::string lyrics = film.value("lyrics", "");
    const bool sung = tools.speech && !lyrics.empty() && run({"espeak-ng", "-v", "en-gb", "-s", "120", "-p", "70", "-w", song.string(), "--",
                                           lyrics});
    // Frames drawn from the film's clip library, 12 a second, when it has one.
    const std::string framesLibrary = film.value("frames", "");
    const fs::path frameDir = work / "frames";
    bool drawn = false;
    if (!framesLibrary.empty() && !tools.clipRender.empty()) {
        if (!std::regex_match(framesLibrary, std::regex("[a-z0-9-]+"))) throw std::runtime_error("bad film library name");
        const fs::path library = tools.library / "art" / framesLibrary;
        fs::create_directories(frameDir);
        drawn = true;
        for (int i = 0; i < length * 12 && drawn; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%04d.png", i);
            drawn = run({tools.clipRender.string(), library.string(), "Film", (frameDir / name).string(), "--frame",
                         std::to_string(1 + i * 2), "--scale", "0.4"});
        }
    }
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y"};
    if (drawn) args.insert(args.end(), {"-framerate", "12", "-i", (frameDir / "f%04d.png").string()});
    else args.insert(args.end(), {"-f", "lavfi", "-i", "color=c=0x3A8FD6:s=" + size + ":d=" + seconds + ":r=24"});
    if (sung) args.insert(args.end(), {"-i", song.string()});
    args.insert(args.end(), {"-vf", "scale=" + std::regex_replace(size, std::regex("x"), ":") + ",format=yuv420p",
                             "-c:v", "libx264", "-r", "24", "-t", seconds});
    // The index goes first, so the film plays while it downloads.
    args.insert(args.end(), {"-movflags", "+faststart"});
    if (sung) args.insert(args.end(), {"-c:a", "aac"});
    args.push_back(filmFile.string());
    fs::create_directories(folder);
    if (!run(args)) std::fprintf(stderr, "sample-media: ffmpeg could not make %s\n", filmFile.c_str());
    fs::remove(song);
    fs::remove_all(frameDir);
}

void story(const fs::path& source, const fs::path& folder, const Tools& tools, const fs::path& work,
           const std::function<void(Json)>& writeDescription) {
    packPages(source / "pages", folder);
    std::map<std::string, std::string> times;
    if (tools.speech && fs::exists(source / "speech.json")) times = speak(readJson(source / "speech.json"), folder, work);
    // Each film is named after its story's folder, as its description names it.
    if (tools.video && fs::exists(source / "film.json")) film(source, folder, tools, work);
    writeDescription(finish(readJson(source / "story.json"), times, folder));
}

void render(const Tools& tools, const fs::path& library, const std::string& symbol, const fs::path& out, double scale,
            const std::string& frame = "") {
    if (tools.clipRender.empty()) return;
    fs::create_directories(out.parent_path());
    std::vector<std::string> args = {tools.clipRender.string(), library.string(), symbol, out.string(), "--scale",
                                     std::to_string(scale)};
    if (!frame.empty()) args.insert(args.end(), {"--frame", frame});
    if (!run(args))
        std::fprintf(stderr, "sample-media: clip-render could not draw %s\n", out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--library") o.library = argv[i + 1];
        else if (a == "--onboard") o.onboard = argv[i + 1];
        else if (a == "--out") o.out = argv[i + 1];
        else if (a == "--package") o.package = argv[i + 1];
        else if (a == "--clip-render") o.clipRender = argv[i + 1];
        else if (a == "--voices") o.voices = argv[i + 1];
        else if (a == "--voices-out") o.voicesOut = argv[i + 1];
        else {
            std::fprintf(stderr, "sample-media: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.library.empty() || o.out.empty()) {
        std::fprintf(stderr, "usage: sample-media --library DIR --out DIR [--onboard DIR --package DIR] [--clip-render PATH] [--voices FILE --voices-out DIR]\n");
        return 2;
    }
    try {
        Tools tools;
        tools.clipRender = o.clipRender;
        tools.library = o.library;
        if (!tools.speech) std::printf("sample-media: espeak-ng or lame not found, narration and word audio skipped\n");
        if (!tools.video) std::printf("sample-media: ffmpeg not found, the video story's film skipped\n");
        const fs::path work = o.out / ".work";
        fs::create_directories(work);

        const Json library = readJson(o.library / "library.json");
        for (const auto& slugValue : library["stories"]) {
            const std::string slug = slugValue.get<std::string>();
            if (!std::regex_match(slug, std::regex("[a-z0-9-]+"))) throw std::runtime_error("bad story slug " + slug);
            const fs::path folder = o.out / "stories" / slug;
            story(o.library / "stories" / slug, folder, tools, work,
                  [&](Json d) { writeText(folder / "story.json", d.dump(1) + "\n"); });
            // The title page's voice: the story's title, read out.
            const Json record = readJson(o.library / "stories" / slug / "record.json");
            if (tools.speech && record.contains("storyTitleAudio")) {
                Speech voice("en-gb", work);
                voice.mp3(voice.say(record.value("title", slug)), o.out / "media/titles" / (slug + ".mp3"));
            }
            render(tools, o.library / "art" / ("cover-" + slug), "Page", o.out / "media/covers" / (slug + ".png"), 0.25);
            render(tools, o.library / "art" / ("cover-" + slug), "TitleBackground", o.out / "media/covers" / (slug + "-title.png"), 1);
            // Half the page: the picture an onboarding screen shows between its words and its button.
            render(tools, o.library / "art" / ("cover-" + slug), "Page", o.out / "media/pictures" / (slug + ".png"), 0.5);
            std::printf("sample-media: %s\n", slug.c_str());
        }
        for (const auto& entry : fs::directory_iterator(o.library / "art")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("icon-", 0) == 0 || name == "billboard") {
                fs::create_directories(o.out / "media/icons");
                // Packed clip libraries under the name the app's media cache preloads.
                runtime::LibraryPacker::pack(entry.path().string(), (o.out / "media/icons" / (name + ".swf")).string());
                // The icon at rest, as its idle loop shows it.
                // The icon at rest, as its idle loop shows it; pictures go to
                // their own folder, since the media cache keys leave the extension out.
                if (name != "billboard") render(tools, entry.path(), "Icon", o.out / "media/badges" / (name + ".png"), 1, "idle");
            } else if (name.rfind("promo-", 0) == 0) {
                // The billboard's pictures, at twice the size the board shows them.
                render(tools, entry.path(), "Page", o.out / "media/promos" / (name.substr(6) + ".png"), 1);
            } else if (name.rfind("background-", 0) == 0) {
                render(tools, entry.path(), "Page", o.out / "media/backgrounds" / (name + ".png"), 1);
            }
        }
        render(tools, o.library / "art/background", "Page", o.out / "media/backgrounds/background.png", 1);
        // The billboard's film promotions.
        if (tools.video && fs::is_directory(o.library / "films"))
            for (const auto& entry : fs::directory_iterator(o.library / "films"))
                if (entry.is_directory()) {
                    film(entry.path(), o.out / "media/films", tools, work);
                    std::printf("sample-media: film %s\n", entry.path().filename().c_str());
                }

        if (!o.onboard.empty() && !o.package.empty()) {
            story(o.onboard, o.package, tools, work, [&](Json d) {
                Json reply = {{"response", {{"status", "ok"}}}};
                for (auto& [k, v] : d.items()) reply["response"][k] = v;
                writeText(o.package / "storyManifest.json", reply.dump());
            });
            std::printf("sample-media: tutorial story in %s\n", o.package.c_str());
        }
        // The app package's title-page voices, kept in the repository once spoken.
        if (!o.voices.empty() && !o.voicesOut.empty() && tools.speech) {
            const Json voices = readJson(o.voices);
            Speech voice(voices.value("voice", "en-gb"), work);
            for (const auto& [name, text] : voices["sounds"].items()) {
                if (!std::regex_match(name, std::regex("[A-Za-z0-9]+"))) throw std::runtime_error("bad voice name " + name);
                const fs::path out = o.voicesOut / (name + ".mp3");
                if (!fs::exists(out)) voice.mp3(voice.say(text.get<std::string>()), out);
            }
            std::printf("sample-media: title-page voices in %s\n", o.voicesOut.c_str());
        }
        fs::remove_all(work);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample-media: %s\n", e.what());
        return 1;
    }
}
