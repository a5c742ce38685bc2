/*
 * Maps class id text to holder classes and art symbols through one table built at the first lookup
 * or registration. Building enters the built-in classes first and then runs the added builders in
 * the order they came, so a builder can replace a built-in entry. Entries registered by hand go
 * straight into the built table and are lost on reset, while builders are kept and run again on
 * the next build.
 */
#include "core/view/holders/ClassLookup.h"

#include <memory>
#include <vector>

#include "runtime/core/ClassState.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/CoreDisplayObjectHolder.h"
#include "core/view/holders/SpriteHolder.h"
#include "core/view/holders/components/CoreButton.h"
#include "core/view/holders/components/MCButton.h"
#include "core/view/holders/components/PreferencesButton.h"
#include "core/view/holders/components/StoryView.h"
#include "core/view/holders/modals/ModalController.h"
#include "core/view/BackgroundView.h"

namespace core {

namespace {

// The builders outlive the table: a reset drops only the table.
struct State {
    std::vector<std::function<void(ClassLookup::Table&)>> builders;
    std::unique_ptr<ClassLookup::Table> table;
};

// A function-local static is made on first call, so addTable() works even from another file's
// static initialiser.
State& state() {
    static State s;
    return s;
}

// What is registered by hand, beyond the tables' builders; a test's root
// drops it, and the next lookup builds the tables again.
runtime::ClassState registered{"ClassLookup registrations", &ClassLookup::reset};

void addBuiltIns(ClassLookup::Table& t) {
    t["CoreDisplayObjectHolder"].holder = HolderClass::of<CoreDisplayObjectHolder>("CoreDisplayObjectHolder");
    t["CoreDisplayObjectContainerHolder"].holder =
        HolderClass::of<CoreDisplayObjectContainerHolder>("CoreDisplayObjectContainerHolder");
    t["SpriteHolder"].holder = HolderClass::of<SpriteHolder>("SpriteHolder");
    t["CoreButton"].holder = HolderClass::of<CoreButton>("CoreButton");
    t["MCButton"].holder = HolderClass::of<MCButton>("MCButton");
    // The page switcher makes the story screen by this name on entering story mode.
    t["StoryView"].holder = HolderClass::of<StoryView>("StoryView");
    // The screen manager's own parts: its background layer, the dialog
    // controller of its dialog layer and the grown-ups' button.
    t["BackgroundView"].holder = HolderClass::of<BackgroundView>("BackgroundView");
    t["ModalController"].holder = HolderClass::of<ModalController>("ModalController");
    t["PreferencesButton"].holder = HolderClass::of<PreferencesButton>("PreferencesButton");
}

}  // namespace

ClassLookup::Table& ClassLookup::table() {
    auto& s = state();
    if (!s.table) {
        // The table is in place before the builders run, so a builder that looks up an id sees the
        // entries made so far instead of starting a second build.
        s.table = std::make_unique<Table>();
        addBuiltIns(*s.table);
        for (auto& build : s.builders) build(*s.table);
    }
    return *s.table;
}

// Returns a copy, which stays valid after a reset.
std::optional<ClassLookup::Entry> ClassLookup::lookup(const std::string& classId) {
    auto& t = table();
    auto it = t.find(classId);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

// An id that has only a symbol also gives the empty class.
HolderClass ClassLookup::lookupHolder(const std::string& classId) {
    auto entry = lookup(classId);
    return entry ? entry->holder : HolderClass();
}

// Sets only the holder; a symbol already under the id stays.
void ClassLookup::registerHolder(const std::string& classId, HolderClass holder) {
    registered.set();
    table()[classId].holder = std::move(holder);
}

void ClassLookup::registerSymbol(const std::string& classId, std::string symbol) {
    registered.set();
    table()[classId].symbol = std::move(symbol);
}

void ClassLookup::addTable(std::function<void(Table&)> builder) {
    auto& s = state();
    // A table already built gets the entries at once; the builder is stored as well, for later
    // rebuilds.
    if (s.table) builder(*s.table);
    s.builders.push_back(std::move(builder));
}

void ClassLookup::reset() {
    registered.cleared();
    state().table.reset();
}

}  // namespace core
