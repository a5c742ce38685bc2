/*
 * Feeds a fuzz target from seed files and from random changes to them. loadFuzzSeeds reads the
 * seeds, and runFuzzTarget passes each one unchanged, then asks a FuzzMutator for variants. The
 * mutator edits raw bytes, joins two seeds, or edits a parsed tree through its FuzzCodec, and
 * draws every choice from one generator through pick.
 */
#include "support/FuzzDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "story/utils/ObjectUtils.h"

namespace testsupport {

namespace {

// Lists the node itself before its children, so the root is always there to pick. The pointers
// hold only until the tree is changed.
void collect(nlohmann::ordered_json& node, std::vector<nlohmann::ordered_json*>& out) {
    out.push_back(&node);
    if (node.is_structured()) {
        for (auto& child : node) collect(child, out);
    }
}

}  // namespace

// The replace handler matters: byte edits can leave invalid UTF-8 in a string, on which a strict
// dump would throw.
FuzzCodec FuzzCodec::jsonText() {
    return {[](const std::string& text) { return story::ObjectUtils::parseJson(text); },
            [](const nlohmann::ordered_json& doc) {
                return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            }};
}

// read never yields a document, so mutateTree falls back to byte edits and write is not reached.
FuzzCodec FuzzCodec::bytesOnly() {
    return {[](const std::string&) { return std::optional<nlohmann::ordered_json>(); },
            [](const nlohmann::ordered_json&) { return std::string(); }};
}

FuzzMutator::FuzzMutator(std::uint64_t seed, FuzzCodec codec, std::vector<Json> values, std::string bytePool)
    : _rng(seed), _codec(std::move(codec)), _values(std::move(values)), _bytePool(std::move(bytePool)) {}

// Gives 0 to n - 1, and 0 for an empty range without using up a random number.
std::size_t FuzzMutator::pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(_rng() % n); }

// Needs at least one seed. Bytes and splice get one case in four each, the tree edit the other
// two.
std::string FuzzMutator::mutate(const std::vector<std::string>& seeds) {
    const std::string& seed = seeds[pick(seeds.size())];
    switch (pick(4)) {
        case 0: return mutateBytes(seed);
        case 1: return splice(seed, seeds[pick(seeds.size())]);
        default: return mutateTree(seed);
    }
}

// Makes one to four edits, stopping early if an erase empties the text, as the next edit needs a
// position in it.
std::string FuzzMutator::mutateBytes(std::string s) {
    for (std::size_t n = 1 + pick(4); n > 0 && !s.empty(); --n) {
        const std::size_t at = pick(s.size());
        switch (pick(4)) {
            case 0: s[at] = static_cast<char>(s[at] ^ (1 << pick(8))); break;
            case 1: s.insert(at, 1, _bytePool.empty() ? '\0' : _bytePool[pick(_bytePool.size())]); break;
            // Near the end this removes only what is left.
            case 2: s.erase(at, 1 + pick(16)); break;
            default: s.insert(at, s.substr(pick(s.size()), pick(32))); break;
        }
    }
    return s;
}

// The + 1 lets either cut fall at the very end, so a part may be whole or empty.
std::string FuzzMutator::splice(const std::string& a, const std::string& b) {
    return a.substr(0, pick(a.size() + 1)) + b.substr(pick(b.size() + 1));
}

std::string FuzzMutator::mutateTree(const std::string& seed) {
    auto doc = _codec.read(seed);
    if (!doc) return mutateBytes(seed);
    for (std::size_t n = 1 + pick(3); n > 0; --n) {
        std::vector<Json*> nodes;
        // Collected anew each round, since the previous edit may have freed nodes.
        collect(*doc, nodes);
        Json* node = nodes[pick(nodes.size())];
        switch (pick(5)) {
            case 0:
            case 1: *node = _values.empty() ? Json() : _values[pick(_values.size())]; break;
            case 2:  // remove one key or element
                if (node->is_object() && !node->empty()) node->erase(std::next(node->begin(), static_cast<long>(pick(node->size()))));
                else if (node->is_array() && !node->empty()) node->erase(pick(node->size()));
                break;
            case 3:  // repeat elements, so lists hold the same names twice
                if (node->is_array() && !node->empty()) node->push_back((*node)[pick(node->size())]);
                break;
            default:  // the same content in the other container kind
                // {"a":1,"b":2} becomes [1,2], and [1,2] becomes {"k0":1,"k1":2}. The new
                // container is filled first because assigning to the node destroys its old
                // children.
                if (node->is_object()) {
                    Json list = Json::array();
                    for (auto& [key, value] : node->items()) list.push_back(value);
                    *node = list;
                } else if (node->is_array()) {
                    Json map = Json::object();
                    for (std::size_t i = 0; i < node->size(); ++i) map["k" + std::to_string(i)] = (*node)[i];
                    *node = map;
                }
        }
    }
    return _codec.write(*doc);
}

std::vector<std::string> loadFuzzSeeds(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps seed positions, and so the picks, the same
    // between runs.
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    return seeds;
}

void runFuzzTarget(FuzzTarget target, const std::vector<std::string>& seeds, FuzzMutator& mutator, int mutations) {
    for (const auto& seed : seeds) target(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    for (int i = 0; i < mutations; ++i) {
        const std::string input = mutator.mutate(seeds);
        target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}

}  // namespace testsupport
