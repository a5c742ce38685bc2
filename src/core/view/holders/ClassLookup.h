#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/view/holders/HolderClass.h"

namespace core {

// Classes by their class id text, for ids that arrive as data: the holder
// classes that parameter records and dialog definitions name, and the art
// symbols (icons, static texts) that an id stands for. The table is built on
// first use from the built-in entries and from every table registered with
// addTable(); parts of the app register theirs before their first lookup.
class ClassLookup {
public:
    ClassLookup() = delete;

    // What an id stands for: a holder class, an art symbol's linkage name,
    // or both.
    struct Entry {
        HolderClass holder;
        std::string symbol;
    };
    using Table = std::map<std::string, Entry>;

    // The entry registered under the id, or none for an id the table lacks.
    static std::optional<Entry> lookup(const std::string& classId);
    // The holder class registered under the id; the empty class otherwise.
    static HolderClass lookupHolder(const std::string& classId);

    static void registerHolder(const std::string& classId, HolderClass holder);
    static void registerSymbol(const std::string& classId, std::string symbol);
    // A builder that adds entries when the table is (re)built.
    static void addTable(std::function<void(Table&)> builder);
    // Drops the built table; the next lookup builds it again.
    static void reset();

private:
    static Table& table();
};

}  // namespace core
